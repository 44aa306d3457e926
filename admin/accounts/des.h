// The Data Encryption Standard, encryption direction only, in electronic-codebook mode:
// the one primitive under both stored password forms.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tovik {

using DesKey = std::array<unsigned char, 8>;

// Encrypts every 8-byte block of `data` on its own under `key`. The key bytes are used
// exactly as they are: their lowest (parity) bits play no part, nothing is checked and
// no weak key is refused. `data` should be a multiple of 8 bytes long; a shorter last
// block is taken as if padded with zero bytes.
std::string DesEncryptEcb(const DesKey& key, std::string_view data);

}  // namespace tovik
