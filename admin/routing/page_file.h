// How a routing page keeps its own file: read once at set-up, where a reading cut short
// by an over-long line is warned about once and the file is then kept as it is; written
// whole at apply, where a failed write is shown once and the old file stays.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "admin/core/config_syntax.h"
#include "ui/dialog.h"

namespace tovik {

class PageFile {
 public:
  explicit PageFile(std::string_view name) : name_(name) {}

  // After reading: remembers the directory and warns when the reading was cut short.
  void SetUp(ui::Dialog& page, const std::string& config_dir, const ReadStatus& status);
  // The file was not read whole, so it is not rewritten.
  bool kept() const { return kept_; }
  // The path as messages show it: the configuration directory and the file name.
  std::string path() const { return config_dir_ + name_; }

  // Runs `write` unless the file is kept; a failure is shown with its reason. The
  // apply goes on either way.
  void Write(ui::Dialog& page, const std::function<bool(std::string* error)>& write) const;

 private:
  std::string name_;
  std::string config_dir_;
  bool kept_ = false;
};

// Removes leading and trailing white space (spaces, tabs, line breaks).
std::string TrimWhiteSpace(std::string_view text);

}  // namespace tovik
