#include "admin/routing/setting_lines.h"

#include "platform/atomic_file.h"
#include "platform/files.h"

namespace tovik {

std::vector<SettingLine> CollectSettingLines(std::string_view bytes, ReadStatus& status) {
  std::vector<SettingLine> lines;
  ForEachSetting(bytes, status, [&](const std::string& key, const std::string& value) {
    lines.push_back({key, value});
  });
  return lines;
}

std::string FoldIndex(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return out;
}

bool MatchIndexedKey(std::string_view key, std::string_view stem, std::string& index) {
  if (key.size() <= stem.size() || !KeyEquals(key.substr(0, stem.size()), stem)) return false;
  index = FoldIndex(key.substr(stem.size()));
  return true;
}

bool ReadConfigDirFile(const std::string& config_dir, std::string_view name, std::string& bytes) {
  std::string dir = platform::WithTrailingSeparator(platform::ResolveCaseInsensitive(config_dir));
  auto content = platform::ReadWholeFile(platform::FindInDirectory(dir, name));
  bytes = content ? std::move(*content) : std::string();
  return content.has_value();
}

bool WriteConfigDirFile(const std::string& config_dir, std::string_view name,
                        std::string_view bytes, std::string* error) {
  std::string dir = platform::WithTrailingSeparator(platform::ResolveCaseInsensitive(config_dir));
  return platform::WriteFileAtomically(platform::FindInDirectory(dir, name), bytes, error);
}

}  // namespace tovik
