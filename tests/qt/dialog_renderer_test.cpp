// The renderer over the sample dialog: widgets made for every kind and layout rule, and
// both directions of the state kept in step.
#include "qt/dialog_renderer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <memory>
#include <string>

#include "tests/qt/sample_dialog.h"
#include "ui/scripted_ui.h"

namespace {

using namespace sample;
using tovik::DialogRenderer;
using ui::Notify;

// Gives each test a created dialog with a renderer already on screen. Tests work from either end:
// they change the dialog and look at the widgets, or send mouse and key input to the widgets and
// look at the dialog's state and its recorded notifications.
class RenderedSample : public testing::Test {
 protected:
  // The dialog is attached and created before the renderer is built over it. The events pending
  // after show() are processed here, so that layout is done before a test clicks at a position or
  // asks what is visible.
  void SetUp() override {
    dialog.Attach(ui);
    dialog.Create();
    renderer = std::make_unique<DialogRenderer>(dialog, nullptr);
    renderer->widget()->show();
    QApplication::processEvents();
  }
  // The renderer goes first, while the dialog it was built over still exists. Deferred deletions
  // normally wait for an event loop, which these tests don't run, so they are delivered by hand; a
  // null receiver means those of all objects.
  void TearDown() override {
    renderer.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A fresh dialog and renderer.
  void Reopen() {
    // The renderer must be gone before the dialog is destroyed under it. The event log is cleared
    // before SetUp, not after, so a notification caused by merely building the widgets stays in
    // the log and fails a test that expects none.
    TearDown();
    dialog.Destroy();
    dialog.events.clear();
    SetUp();
  }
  template <class W>
  W* Widget(int id) {
    // The cast gives null both for an id without a widget and for a widget of another class, so
    // one check covers both.
    W* w = qobject_cast<W*>(renderer->WidgetFor(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
  }
  // A click where a check box or radio button has its box and caption.
  void ClickButton(int id) {
    QWidget* w = renderer->WidgetFor(id);
    // Without a position QTest clicks the centre. In a button stretched to 300 pixels that is x =
    // 150, which can lie beyond a short caption, where the click does not toggle it.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
  }

  // Members are destroyed in reverse order, so the dialog goes before the ui it is attached to.
  ui::ScriptedUi ui;
  SampleDialog dialog;
  std::unique_ptr<DialogRenderer> renderer;
};

TEST_F(RenderedSample, MakesOneWidgetOfTheRightClassPerControl) {
  const struct {
    int id;
    const char* class_name;
  } cases[] = {
      {kGroupAccount, "QGroupBox"}, {kName, "QLineEdit"},      {kNotes, "QPlainTextEdit"},
      {kAdd, "QPushButton"},        {kEnabled, "QCheckBox"},   {kLocal, "QRadioButton"},
      {kHour, "QComboBox"},         {kServer, "QComboBox"},    {kList, "QTreeView"},
      {kFiles, "QListView"},        {kProgress, "QProgressBar"}, {kNote, "QLabel"},
  };
  for (const auto& c : cases) {
    QWidget* w = renderer->WidgetFor(c.id);
    ASSERT_NE(w, nullptr) << c.id;
    // inherits() also accepts subclasses, so the renderer is free to use widgets derived from
    // these Qt classes.
    EXPECT_TRUE(w->inherits(c.class_name)) << c.id << " is " << w->metaObject()->className();
  }
  EXPECT_EQ(renderer->WidgetFor(12345), nullptr);
}

TEST_F(RenderedSample, AppliesTheTemplateStyles) {
  EXPECT_EQ(Widget<QLineEdit>(kPassword)->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(Widget<QLineEdit>(kReadOnly)->isReadOnly());
  EXPECT_TRUE(Widget<QPushButton>(ui::IDOK)->isDefault());
  EXPECT_FALSE(Widget<QPushButton>(ui::IDCANCEL)->isDefault());
  // Qt would otherwise uncheck sibling radio buttons by itself. With that off, the model alone
  // decides which button of a group is checked.
  EXPECT_FALSE(Widget<QRadioButton>(kLocal)->autoExclusive());
  EXPECT_FALSE(Widget<QComboBox>(kHour)->isEditable());
  EXPECT_TRUE(Widget<QComboBox>(kServer)->isEditable());
  EXPECT_EQ(Widget<QTreeView>(kList)->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(Widget<QListView>(kFiles)->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_FALSE(renderer->WidgetFor(kHiddenBox)->isVisible());
  // isVisible() is true only if the parents are shown too, so this depends on SetUp having shown
  // the window. Of the two stacked controls just one is visible at the start.
  EXPECT_TRUE(renderer->WidgetFor(kStackEdit)->isVisible());
  EXPECT_FALSE(renderer->WidgetFor(kStackChoice)->isVisible());
  // "&" in a drop-down entry is shown as it is.
  EXPECT_EQ(Widget<QComboBox>(kMethod)->currentText(), "Open & Close");
}

TEST_F(RenderedSample, LabelsAndSuffixesGiveAccessKeys) {
  QLabel* label = renderer->LabelFor(kName);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Mail login &name");
  // The "&" in a label only names the key; the buddy is the widget that receives the focus when it
  // is pressed.
  EXPECT_EQ(label->buddy(), renderer->WidgetFor(kName));
  QLabel* suffix = renderer->SuffixFor(kDays);
  ASSERT_NE(suffix, nullptr);
  EXPECT_EQ(suffix->text(), "days");
  // A text with an access key hands the focus to the next control.
  auto* note = Widget<QLabel>(kNote);
  EXPECT_EQ(note->buddy(), renderer->WidgetFor(ui::IDOK));
  EXPECT_EQ(Widget<QGroupBox>(kGroupAccount)->title(), "&Account");
}

TEST_F(RenderedSample, TabOrderFollowsTheTemplate) {
  QWidget* w = renderer->WidgetFor(kName);
  const int expected[] = {kPassword, kReadOnly, kEnabled, kDays, kLocal, kRemote, kRemoteAddress};
  for (int id : expected) {
    // The focus chain also holds labels, hidden widgets and others Tab does not stop at, so the
    // walk takes one step and then skips those. It goes on from the widget it found, and since the
    // chain is a ring that includes the visible name field, the skipping ends.
    w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible()) w = w->nextInFocusChain();
    EXPECT_EQ(w, renderer->WidgetFor(id)) << id;
  }
}

TEST_F(RenderedSample, TypingReachesTheModelWithEditChange) {
  const struct {
    int id;
    const char* typed;
  } cases[] = {{kName, "bob"}, {kPassword, "secret"}, {kDays, "30"}, {kRemoteAddress, "10.1.2.3"}};
  for (const auto& c : cases) {
    QWidget* w = renderer->WidgetFor(c.id);
    // Selecting everything first makes the first key replace the old text. Typing "bob" is then
    // three changes, one per key, which is why the count below equals the length typed.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, c.typed);
    EXPECT_EQ(dialog.GetDlgItemText(c.id), c.typed) << c.id;
    EXPECT_EQ(dialog.Count(c.id, Notify::EditChange), static_cast<int>(strlen(c.typed))) << c.id;
  }
}

TEST_F(RenderedSample, TypingInComboAndMultiLineEdits) {
  // An editable combo box keeps its text in an inner line edit, so the keys are sent there.
  QLineEdit* combo_edit = Widget<QComboBox>(kServer)->lineEdit();
  QTest::keyClick(combo_edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(combo_edit, "relay");
  EXPECT_EQ(dialog.GetDlgItemText(kServer), "relay");

  auto* notes = Widget<QPlainTextEdit>(kNotes);
  // Ctrl+End moves the cursor to the end of the last line, where the "!" is expected.
  QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(notes, "!");
  // The model separates lines with CR LF while the Qt widget uses a bare LF, so the text is
  // converted on its way back.
  EXPECT_EQ(dialog.GetDlgItemText(kNotes), "first line\r\nsecond line!");
  EXPECT_EQ(dialog.Count(kNotes, Notify::EditChange), 1);

  // Read-only fields take nothing.
  QTest::keyClicks(renderer->WidgetFor(kReadOnly), "x");
  EXPECT_EQ(dialog.GetDlgItemText(kReadOnly), "POSTMAST");
}

TEST_F(RenderedSample, ModelChangesReachTheWidgetsWithoutEcho) {
  // Each case changes the dialog through its own methods, then asks the widget whether it
  // followed. Qt's index -1 stands for no selection, and the box hidden by the template must stay
  // hidden even when the model is told to show it.
  const struct {
    const char* what;
    std::function<void(SampleDialog&)> change;
    std::function<bool(DialogRenderer&)> shown;
  } cases[] = {
      {"text", [](SampleDialog& d) { d.SetDlgItemText(kName, "carol"); },
       [](DialogRenderer& r) { return qobject_cast<QLineEdit*>(r.WidgetFor(kName))->text() == "carol"; }},
      {"byte text", [](SampleDialog& d) { d.SetDlgItemText(kName, "J\xF6rg"); },
       [](DialogRenderer& r) {
         // Byte 0xF6 is one Latin-1 character. QString's plain constructor would read it as UTF-8,
         // where it is not valid, so the expected text is decoded explicitly.
         return qobject_cast<QLineEdit*>(r.WidgetFor(kName))->text() == QString::fromLatin1("J\xF6rg");
       }},
      {"check", [](SampleDialog& d) { d.CheckDlgButton(kEnabled, 1); },
       [](DialogRenderer& r) { return qobject_cast<QCheckBox*>(r.WidgetFor(kEnabled))->isChecked(); }},
      {"radio", [](SampleDialog& d) { d.CheckRadioButton(kRemote); },
       [](DialogRenderer& r) {
         // The call names only the button to check, so the other one must be seen to lose its mark
         // as well.
         return qobject_cast<QRadioButton*>(r.WidgetFor(kRemote))->isChecked() &&
                !qobject_cast<QRadioButton*>(r.WidgetFor(kLocal))->isChecked();
       }},
      {"disabled", [](SampleDialog& d) { d.EnableControl(kName, false); },
       [](DialogRenderer& r) { return !r.WidgetFor(kName)->isEnabled(); }},
      {"hidden with its label", [](SampleDialog& d) { d.ShowControl(kName, false); },
       [](DialogRenderer& r) { return !r.WidgetFor(kName)->isVisible() && !r.LabelFor(kName)->isVisible(); }},
      {"never shown", [](SampleDialog& d) { d.ShowControl(kHiddenBox, true); },
       [](DialogRenderer& r) { return !r.WidgetFor(kHiddenBox)->isVisible(); }},
      {"stacked", [](SampleDialog& d) { d.ShowControl(kStackEdit, false); d.ShowControl(kStackChoice, true); },
       [](DialogRenderer& r) {
         return r.WidgetFor(kStackChoice)->isVisible() && !r.WidgetFor(kStackEdit)->isVisible();
       }},
      {"selection", [](SampleDialog& d) { d.SetCurSel(kHour, 2); },
       [](DialogRenderer& r) { return qobject_cast<QComboBox*>(r.WidgetFor(kHour))->currentIndex() == 2; }},
      {"no selection", [](SampleDialog& d) { d.SetCurSel(kHour, 7); },
       [](DialogRenderer& r) { return qobject_cast<QComboBox*>(r.WidgetFor(kHour))->currentIndex() == -1; }},
      {"sorted entry", [](SampleDialog& d) { d.AddString(kServer, "a.example.org"); },
       [](DialogRenderer& r) { return qobject_cast<QComboBox*>(r.WidgetFor(kServer))->itemText(0) == "a.example.org"; }},
      {"limit", [](SampleDialog& d) { d.LimitText(kDays, 3); },
       [](DialogRenderer& r) { return qobject_cast<QLineEdit*>(r.WidgetFor(kDays))->maxLength() == 3; }},
      {"multi-line", [](SampleDialog& d) { d.SetDlgItemText(kNotes, "a\r\nb"); },
       [](DialogRenderer& r) { return qobject_cast<QPlainTextEdit*>(r.WidgetFor(kNotes))->toPlainText() == "a\nb"; }},
      {"progress", [](SampleDialog& d) { d.SetPos(kProgress, 7); },
       [](DialogRenderer& r) { return qobject_cast<QProgressBar*>(r.WidgetFor(kProgress))->value() == 7; }},
      {"list box row", [](SampleDialog& d) { d.List(kFiles).InsertRow(1, "D:\\B.TXT"); },
       [](DialogRenderer& r) { return qobject_cast<QListView*>(r.WidgetFor(kFiles))->model()->rowCount() == 2; }},
  };
  for (const auto& c : cases) {
    // A fresh dialog for each case keeps one change from hiding or causing the effect of the next,
    // and empties the event log.
    Reopen();
    c.change(dialog);
    EXPECT_TRUE(c.shown(*renderer)) << c.what;
    // Setting a widget's text from code makes Qt emit its change signal just as typing does. The
    // renderer must not pass that back as user input, or the dialog would be notified of its own
    // change.
    EXPECT_TRUE(dialog.events.empty()) << c.what;
  }
}

TEST_F(RenderedSample, ClicksGoThroughTheModel) {
  ClickButton(kEnabled);
  EXPECT_EQ(dialog.IsDlgButtonChecked(kEnabled), 1);
  ClickButton(kRemote);
  EXPECT_EQ(dialog.IsDlgButtonChecked(kRemote), 1);
  EXPECT_EQ(dialog.IsDlgButtonChecked(kLocal), 0);
  EXPECT_FALSE(Widget<QRadioButton>(kLocal)->isChecked());
  // A checked radio button clicked again stays checked, as the model says.
  ClickButton(kRemote);
  EXPECT_TRUE(Widget<QRadioButton>(kRemote)->isChecked());
  QTest::mouseClick(renderer->WidgetFor(kAdd), Qt::LeftButton);
  EXPECT_EQ(dialog.Count(kEnabled, Notify::Clicked), 1);
  // Two, because the second click is reported even though it left the button checked.
  EXPECT_EQ(dialog.Count(kRemote, Notify::Clicked), 2);
  EXPECT_EQ(dialog.Count(kAdd, Notify::Clicked), 1);
  // A disabled control in the model gives nothing.
  dialog.EnableControl(kAdd, false);
  // The click goes to the widget as before, so the count stays at 1 only if the disabling has
  // taken effect.
  QTest::mouseClick(renderer->WidgetFor(kAdd), Qt::LeftButton);
  EXPECT_EQ(dialog.Count(kAdd, Notify::Clicked), 1);
}

TEST_F(RenderedSample, ChoosingEntriesGivesSelChange) {
  // Down moves the closed drop-down by one entry, here from 1 to 2, with a single notification.
  QTest::keyClick(renderer->WidgetFor(kHour), Qt::Key_Down);
  EXPECT_EQ(dialog.GetCurSel(kHour), 2);
  EXPECT_EQ(dialog.Count(kHour, Notify::SelChange), 1);

  auto* files = Widget<QListView>(kFiles);
  // Item views receive the mouse on their viewport, and visualRect() is in viewport coordinates,
  // so the click goes there and not to the view itself.
  QRect row = files->visualRect(files->model()->index(0, 0));
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_TRUE(dialog.List(kFiles).IsSelected(0));
  EXPECT_EQ(dialog.Count(kFiles, Notify::SelChange), 1);
}

TEST_F(RenderedSample, ModelFocusAndEditSelection) {
  dialog.GotoDlgCtrl(kDays);
  // The range 0 to -1 selects the whole text, here "14".
  dialog.SetEditSel(kDays, 0, -1);
  // A widget has the focus only while its window is active. Where no window of the application
  // gets it, as on a headless display, the second half lets the check pass.
  EXPECT_TRUE(renderer->WidgetFor(kDays)->hasFocus() || !QApplication::focusWindow());
  EXPECT_EQ(Widget<QLineEdit>(kDays)->selectedText(), "14");
}

TEST_F(RenderedSample, DialogEndedReachesTheHandler) {
  int ended = 0;
  // The result is checked right after the click with no events processed in between, so the
  // handler has to be called during the click itself.
  renderer->SetEndedHandler([&](int result) { ended = result; });
  QTest::mouseClick(renderer->WidgetFor(ui::IDCANCEL), Qt::LeftButton);
  EXPECT_EQ(ended, ui::IDCANCEL);
  EXPECT_TRUE(dialog.Ended());
}

}  // namespace
