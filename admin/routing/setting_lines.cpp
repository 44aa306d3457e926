#include "admin/routing/setting_lines.h"

#include "platform/atomic_file.h"
#include "platform/files.h"

namespace tovik {

bool ReadConfigDirFile(const std::string& config_dir, std::string_view name,
                       platform::FileBytes& bytes, bool map) {
  std::string dir = platform::WithTrailingSeparator(platform::ResolveCaseInsensitive(config_dir));
  auto content = platform::FileBytes::Read(platform::FindInDirectory(dir, name), map);
  bytes = content ? std::move(*content) : platform::FileBytes();
  return content.has_value();
}

bool WriteConfigDirFile(const std::string& config_dir, std::string_view name,
                        const std::function<void(ConfigWriter& out)>& write, std::string* error) {
  std::string dir = platform::WithTrailingSeparator(platform::ResolveCaseInsensitive(config_dir));
  platform::AtomicFile file;
  bool ok = file.Open(platform::FindInDirectory(dir, name), /*keep_if_unchanged=*/true);
  if (ok) {
    ConfigWriter out([&file](std::string_view piece) { file.Write(piece); });
    write(out);
    out.Finish();
    ok = file.Commit();
  }
  if (!ok && error) *error = file.error();
  return ok;
}

}  // namespace tovik
