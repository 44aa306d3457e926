#include "admin/routing/page_file.h"

#include "admin/core/file_warnings.h"

namespace tovik {
namespace {

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

void PageFile::SetUp(ui::Dialog& page, const std::string& config_dir, const ReadStatus& status,
                     const FileIdentity& read, platform::FileSystem& fs) {
  config_dir_ = config_dir;
  guard_.Remember(config_dir, name_, read, fs);
  kept_ = status.cut_short;
  if (kept_) page.ui().MessageBox(CutShortWarning(path(), status));
}

bool PageFile::Write(ui::Dialog& page, Writer write) const {
  if (kept_) return false;
  if (!guard_.MayReplace(page.ui(), writes_)) return false;
  WriteNowOrBehind(writes_, page.ui(), [path = path(), write = std::move(write), guard = guard_] {
    std::string error;
    FileGuard::Writing writing(guard);
    if (write(&error)) {
      guard.Replaced();
      return std::vector<Warning>();
    }
    return std::vector<Warning>{WriteFailedWarning(path, error)};
  });
  return true;
}

std::string TrimWhiteSpace(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsWhiteSpace(text[begin])) ++begin;
  while (end > begin && IsWhiteSpace(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace tovik
