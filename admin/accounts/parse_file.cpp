/*
 * Converts between the rule file's text and two lists of rules. Reading goes from the loaded bytes
 * through ParseParseFile, writing from FormatParseFile to SaveConfigFile, and both keep the order
 * of the rules within each list.
 */
#include "admin/accounts/parse_file.h"

#include "admin/core/config_syntax.h"
#include "admin/core/config_writer.h"

namespace tovik {

ParseRules ParseParseFile(std::string_view bytes) {
  ParseRules out;
  out.opened = true;
  ReadStatus status;
  // The key alone decides the list: a From line goes to the source rules wherever it stands, and
  // lines with other keys are dropped, so a later write does not bring them back.
  ForEachSetting(bytes, status, [&](const std::string& key, const std::string& value) {
    if (KeyEquals(key, "To")) out.destination.push_back(value);
    if (KeyEquals(key, "From")) out.source.push_back(value);
  });
  out.cut_short = status.cut_short;
  if (out.cut_short) out.warnings.push_back(CutShortWarning(kParseFileName, status));
  return out;
}

std::string FormatParseFile(const std::vector<std::string>& destination,
                            const std::vector<std::string>& source) {
  ConfigWriter w;
  w.Section("Destination");
  for (const auto& rule : destination) w.Setting("To", rule);
  w.Section("Source");
  for (const auto& rule : source) w.Setting("From", rule);
  return w.Take();
}

ParseRules ReadParseFile(const std::string& config_dir, platform::FileSystem& fs) {
  auto bytes = LoadConfigFile(config_dir, kParseFileName, fs);
  // When nothing could be loaded the result is empty with `opened` false, which tells it from a
  // file without rules.
  return bytes ? ParseParseFile(*bytes) : ParseRules{};
}

SaveResult WriteParseFile(const std::string& config_dir,
                          const std::vector<std::string>& destination,
                          const std::vector<std::string>& source, platform::FileSystem& fs) {
  return SaveConfigFile(config_dir, kParseFileName, FormatParseFile(destination, source), fs);
}

}  // namespace tovik
