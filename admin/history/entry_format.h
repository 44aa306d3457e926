// The bytes of an entry's files in History/ (see store.h for the layout):
//
//   "entry":  "TovikHistoryEntry 1\n" then "id ...", "time ...", "user ...",
//             "admin ...", "program ..." lines
//   "items":  one after another, each "TovikHistoryItem 1\n" then "kind file|directory|mailbox", "path ...",
//             "before -|SIZE HASH", "after -|SIZE HASH", "form none|diff|whole|against-after",
//             "payload SIZE" lines, an empty line and SIZE bytes of zstd
//
// Values are escaped: '%' and bytes below 0x20 or 0x7f as "%XX".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "admin/history/entry.h"

namespace tovik::history {

std::string FormatHeader(const Entry& entry);
// False, with the reason in `problem`, when the bytes are no entry header.
bool ParseHeader(std::string_view bytes, Entry& entry, std::string& problem);

std::string FormatItem(const Item& item);
// Takes one item off the front of `bytes`. `with_payload` false leaves the payload
// compressed away (listing needs only paths). An item cut short says "cut short".
bool ParseItem(std::string_view& bytes, Item& item, std::string& problem, bool with_payload);

}  // namespace tovik::history
