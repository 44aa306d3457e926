// A dialog of the model: the controls of its template with their live state, the
// data exchange between controls and the page's members, and the commands a user
// gives. Pages and dialogs derive from it and are written as their algorithms read;
// a renderer (Qt) or a test drives the same "user" calls.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"
#include "ui/dialog_template.h"
#include "ui/ui_services.h"

namespace ui {

class DataExchange;
class DialogObserver;

// What happened to a control.
enum class Notify {
  Clicked,        // buttons, check boxes, radio buttons
  DoubleClicked,  // buttons, list rows
  SelChange,      // drop-down lists, combo boxes, list boxes
  EditChange,     // the user changed an edit's text
  ItemClick,      // a mouse click in a report list (after its selection changed)
  ItemChanged,    // a report list's selection changed by any means
  MenuCommand,    // a command of the window's system menu
};

class Dialog {
 public:
  explicit Dialog(DialogTemplate tmpl);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  const DialogTemplate& Template() const { return template_; }
  const std::string& Caption() const { return template_.caption; }

  // Life cycle. Create() builds the controls and runs OnInitDialog().
  void Attach(Ui& ui) { ui_ = &ui; }
  Ui& ui() const { return *ui_; }
  bool HasUi() const { return ui_ != nullptr; }
  bool Create();
  bool IsCreated() const { return created_; }
  void Destroy();
  virtual bool OnInitDialog();
  virtual void DoDataExchange(DataExchange& /*dx*/) {}
  // Moves values between the members and the controls; with `save`, runs the checks
  // and stops at the first failure (its message shown, focus on the field).
  bool UpdateData(bool save);

  // Modal results.
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int result);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  void ResetEnded() { ended_ = false; }

  // Commands: handlers bound by id and notification.
  void Bind(int id, Notify code, std::function<void()> handler);
  // Dispatches a notification to its handler; buttons IDOK/IDCANCEL go to OnOK/OnCancel.
  virtual void OnCommand(int id, Notify code);

  // What a user does (called by the renderer, and by tests).
  void UserTypeText(int id, std::string_view text);
  void UserClick(int id);  // toggles check boxes, selects radio buttons, then Clicked
  void UserDoubleClick(int id);
  void UserSelectEntry(int id, int index);  // drop-down lists, combo boxes, list boxes
  // List boxes with several selectable rows: the rows now selected, then SelChange.
  void UserSelectEntries(int id, const std::vector<int>& rows);
  void UserSelectRows(int id, const std::vector<int>& rows, bool mouse_click = true);
  // A command of the template's system menu; other ids are ignored.
  void UserChooseMenuCommand(int id);

  // Control access, in the words of the toolkit.
  Control& Ctl(int id);
  const Control& Ctl(int id) const;
  bool HasControl(int id) const;
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  std::string GetDlgItemText(int id) const;
  void SetDlgItemText(int id, std::string_view text);
  int IsDlgButtonChecked(int id) const;
  void CheckDlgButton(int id, int check);
  // Checks `id` and clears the other radio buttons of its group.
  void CheckRadioButton(int id);
  void EnableControl(int id, bool enabled);
  void ShowControl(int id, bool visible);
  void LimitText(int id, size_t characters);
  void GotoDlgCtrl(int id);
  int FocusId() const { return focus_id_; }
  void SetEditSel(int id, int start, int end);
  void RedrawControl(int id);
  // Drop-down lists and combo boxes.
  int AddString(int id, std::string text);  // sorted combo boxes insert in order
  // As AddString for each text in turn, with one change reported.
  void AddStrings(int id, const std::vector<std::string>& texts);
  void ResetContent(int id);
  int GetCount(int id) const;
  int GetCurSel(int id) const;
  void SetCurSel(int id, int index);  // an invalid index clears the selection
  std::string GetLBText(int id, int index) const;
  int FindStringExact(int id, std::string_view text) const;  // ignoring case; -1 if none
  void DeleteString(int id, int index);
  // Report lists and list boxes.
  ReportListModel& List(int id);
  // Progress bars.
  void SetRange(int id, int low, int high);
  void SetPos(int id, int pos);

  // Radio group helpers: the radio buttons of the group that `id` belongs to.
  std::vector<int> RadioGroup(int id) const;

  // Messages through the Ui (title, text, icon, buttons).
  Answer MessageBox(const std::string& text, const std::string& title, Icon icon,
                    Buttons buttons);

  void SetObserver(DialogObserver* observer);
  DialogObserver* Observer() const { return observer_; }

 protected:
  DialogTemplate template_;

 private:
  void Changed(int id);

  Ui* ui_ = nullptr;
  DialogObserver* observer_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
  std::map<int, Control*> by_id_;
  std::map<std::pair<int, Notify>, std::function<void()>> handlers_;
  bool created_ = false;
  bool ended_ = false;
  int result_ = 0;
  int focus_id_ = 0;
};

}  // namespace ui
