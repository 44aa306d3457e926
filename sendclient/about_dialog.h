// "About Flink32": the program icon, the version text and OK; opened from the main
// window's system menu.
#pragma once

#include "ui/dialog.h"

namespace tovik {

class AboutDialog : public ui::Dialog {
 public:
  static constexpr int kDialogId = 5303;
  static constexpr int kIdIcon = 5310;
  static constexpr int kIdVersion = 5311;
  static constexpr const char* kCaption = "About Flink32";
  static constexpr const char* kVersionText = "Flink Version 1.0";
  static constexpr const char* kButtonOk = "OK";
  // The system menu item that opens it, and its command id.
  static constexpr int kIdMenuAbout = 0x0010;
  static constexpr const char* kMenuText = "&About Flink32...";

  AboutDialog();
};

}  // namespace tovik
