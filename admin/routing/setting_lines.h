// The setting lines of a configuration file, collected once so that the list readers
// can pair indexed keys in one pass instead of rescanning the file for every entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "admin/core/config_syntax.h"

namespace tovik {

struct SettingLine {
  std::string key;    // trimmed
  std::string value;  // trimmed
};

// Every line that the standard reading loop hands on (first character not a space,
// '#', ';' or '['; an '='; key and value non-empty before trimming), trimmed, in file
// order. Reading ends where the loop ends; `status.cut_short` tells of an over-long line.
std::vector<SettingLine> CollectSettingLines(std::string_view bytes, ReadStatus& status);

// The form in which index texts are compared: 'A'..'Z' folded onto 'a'..'z'.
std::string FoldIndex(std::string_view text);

// True when `key` begins with `stem` (compared without regard to case) and has at least
// one more character; `index` then receives the rest of the key in folded form.
bool MatchIndexedKey(std::string_view key, std::string_view stem, std::string& index);

// Reads `name` from the configuration directory (a text ending with the separator),
// found without regard to case. False, with `bytes` empty, when there is no such file.
bool ReadConfigDirFile(const std::string& config_dir, std::string_view name, std::string& bytes);

// Replaces `name` in the configuration directory atomically: an existing file is found
// without regard to case and keeps its own name; a new one gets `name`. False, with the
// reason in `error`, when the file could not be written; the old file then stays.
bool WriteConfigDirFile(const std::string& config_dir, std::string_view name,
                        std::string_view bytes, std::string* error);

}  // namespace tovik
