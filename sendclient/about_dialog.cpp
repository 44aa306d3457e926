/*
 * Builds the dialog from a fixed template of icon, version text and default button OK; it binds no
 * handlers and overrides nothing, so the base class does the rest.
 */
#include "sendclient/about_dialog.h"

namespace tovik {
namespace {

ui::DialogTemplate MakeTemplate() {
  using D = AboutDialog;
  ui::DialogTemplate t;
  t.id = D::kDialogId;
  t.caption = D::kCaption;
  t.width = 260;
  t.controls = {
      ui::StaticText(D::kIdIcon, "").Style(ui::kProgramIcon),
      ui::StaticText(D::kIdVersion, D::kVersionText).SameRow(),
      ui::PushButton(ui::IDOK, D::kButtonOk, ui::kDefaultButton),
  };
  return t;
}

}  // namespace

AboutDialog::AboutDialog() : ui::Dialog(MakeTemplate()) {}

}  // namespace tovik
