// A dialog with every kind of control and every layout rule, recording the commands it
// receives, and a page with a checked number field for sheets.
#pragma once

#include <utility>
#include <vector>

#include "ui/dialog.h"
#include "ui/property_page.h"

namespace sample {

enum : int {
  kGroupAccount = 100,
  kName,
  kPassword,
  kReadOnly,
  kDays,
  kEnabled,
  kLocal,
  kRemote,
  kRemoteAddress,
  kHour,
  kServer,
  kGroupList,
  kList,
  kAdd,
  kRemove,
  kFiles,
  kNotes,
  kNote,
  kProgress,
  kHiddenBox,
  kStackEdit,
  kStackChoice,
  kMethod,
};

inline constexpr int kSampleDialogId = 900;

ui::DialogTemplate SampleTemplate();
// What the sample's set-up puts into its controls.
void FillSample(ui::Dialog& dialog);

class SampleDialog : public ui::Dialog {
 public:
  SampleDialog();
  bool OnInitDialog() override;

  std::vector<std::pair<int, ui::Notify>> events;
  int Count(int id, ui::Notify code) const;
};

// The sample as a sheet page.
class SamplePage : public ui::PropertyPage {
 public:
  SamplePage();
  bool OnInitDialog() override;
};

// A page shaped like a server options page: frames of labelled number fields, a radio
// button with a field beside it, fields followed by a text.
class PortsPage : public ui::PropertyPage {
 public:
  PortsPage();
  bool OnInitDialog() override;
};

// A page with one number field that must lie between 1 and 100 when the page is left.
class NumberPage : public ui::PropertyPage {
 public:
  static constexpr int kNumber = 300;
  static constexpr int kLabel = 301;
  explicit NumberPage(const char* caption);
  void DoDataExchange(ui::DataExchange& dx) override;
  int value = 10;
};

}  // namespace sample
