// What the history keeps of one side of a file: whether it exists, its size and a
// hash of its bytes; and the compression of what is stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovik::history {

struct ContentId {
  bool present = false;
  std::uint64_t size = 0;
  std::string hash;  // 64 lower-case hex digits (BLAKE2b-256); empty when absent
  bool operator==(const ContentId&) const = default;
};

ContentId IdOf(std::string_view bytes);
// IdOf(a) and IdOf(b) of two texts that begin with the same `common_head` bytes, the
// head hashed once.
void IdsOf(std::string_view a, std::string_view b, size_t common_head, ContentId& id_a,
           ContentId& id_b);
inline ContentId Absent() { return {}; }
ContentId IdOfFile(const std::optional<std::string>& bytes);

std::string Compress(std::string_view bytes);
// nullopt when `compressed` is no whole zstd frame or would grow past `limit` bytes.
std::optional<std::string> Decompress(std::string_view compressed, std::uint64_t limit);

// `bytes` compressed against `reference` (zstd with the reference as its prefix): small
// when the two are much alike. Empty on failure.
std::string CompressAgainst(std::string_view bytes, std::string_view reference);
std::optional<std::string> DecompressAgainst(std::string_view compressed,
                                             std::string_view reference, std::uint64_t limit);

// A regular file's bytes, read without following a link at `path`; nullopt when there is
// no plain file there (absent, a link, a directory...) or it cannot be read.
std::optional<std::string> ReadPlainFile(const std::string& path);

// Whether `bytes` is text for the line diff (no NUL).
bool IsText(std::string_view bytes);

}  // namespace tovik::history
