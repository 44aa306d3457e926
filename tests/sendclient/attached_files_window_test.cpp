// "Attached Files" through the dialog model: the file-open dialog each build asks for,
// Add, Remove, OK and Cancel, the order shown and the order the main window keeps and
// sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sendclient/attached_files_dialog.h"
#include "sendclient/flink_program.h"
#include "sendclient/mailer_dialog.h"
#include "tests/sendclient/flink_window_fixture.h"
#include "tests/sendclient/scripted_smtp_server.h"
#include "tests/support/temp_dir.h"
#include "ui/scripted_ui.h"

namespace tovik {
namespace {

using sendclient_testing::FlinkWindowTest;
using sendclient_testing::ScriptedSmtpServer;
using A = AttachedFilesDialog;

// Both builds run through the same cases, so an expectation taken from the profile has to hold for
// each of them.
const BuildProfile* const kBuilds[] = {&Flink32Profile(), &Flink16Profile()};

// Records what the file-open dialogs were asked for.
class RecordingUi : public ui::ScriptedUi {
 public:
  // Notes the request first and then lets ScriptedUi answer it, so files queued with QueueFiles
  // still reach the dialog.
  std::vector<std::string> OpenFileDialog(const ui::FileOpenRequest& request) override {
    requests.push_back(request);
    return ScriptedUi::OpenFileDialog(request);
  }
  std::vector<ui::FileOpenRequest> requests;
};

// Reads the first column from the top row down. It serves the report list and the plain list box
// alike, since both are reached through List.
std::vector<std::string> Shown(ui::Dialog& d, int list_id) {
  std::vector<std::string> rows;
  const ui::ReportListModel& list = d.List(list_id);
  for (int r = 0; r < list.RowCount(); ++r) rows.push_back(list.Text(r));
  return rows;
}

// Each case plays its steps inside the modal handler, on both builds. The list on screen and the
// list kept run in opposite directions: adding /A, /B, /C shows them in that order, while the list
// handed back is /C, /B, /A.
TEST(AttachedFilesWindow, AddRemoveOkAndCancel) {
  struct Case {
    const char* name;
    // Newest first, the reverse of what the dialog shows: {"/B", "/A"} opens as /A, /B.
    AttachmentList before;  // the main window's list
    // What the user does: "+path" adds through the file dialog ("+" alone: the dialog is
    // cancelled), "select a,b" selects rows, "remove" presses Remove.
    std::vector<std::string> steps;
    // Chooses the button that closes the dialog, the result expected from RunModal and which list
    // is compared at the end.
    bool ok;
    // Taken just before the closing click, so after Cancel it still holds the discarded edits: /B,
    // /C in the last case, while the kept list stays /B, /A.
    std::vector<std::string> shown;  // at the end, top first
    AttachmentList after;
  };
  const Case cases[] = {
      {"adds in order", {}, {"+/A", "+/B", "+/C"}, true, {"/A", "/B", "/C"}, {"/C", "/B", "/A"}},
      {"opens in the order shown",
       {"/C", "/B", "/A"},
       {},
       true,
       {"/A", "/B", "/C"},
       {"/C", "/B", "/A"}},
      {"same path twice", {}, {"+/A", "+/A"}, true, {"/A", "/A"}, {"/A", "/A"}},
      {"cancelled file dialog", {"/A"}, {"+"}, true, {"/A"}, {"/A"}},
      {"remove with nothing selected", {"/B", "/A"}, {"remove"}, true, {"/A", "/B"}, {"/B", "/A"}},
      {"remove every selected", {"/C", "/B", "/A"}, {"select 0,2", "remove"}, true, {"/B"}, {"/B"}},
      {"cancel keeps the list",
       {"/B", "/A"},
       {"+/C", "select 0", "remove"},
       false,
       {"/B", "/C"},
       {"/B", "/A"}},
  };
  for (const BuildProfile* build : kBuilds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(build->program_name) + ": " + c.name);
      RecordingUi ui;
      A dialog(*build, c.before);
      std::vector<std::string> shown;
      ui.OnModal(A::kDialogId, [&](ui::Dialog& d) {
        const AttachedFilesIds& id = build->attached_ids;
        for (const std::string& step : c.steps) {
          if (step[0] == '+') {
            // The answer has to be queued before the click, because the click opens the file
            // dialog at once. An empty list of files stands for a cancelled dialog.
            ui.QueueFiles(step.size() > 1 ? std::vector<std::string>{step.substr(1)}
                                          : std::vector<std::string>{});
            d.UserClick(id.add);
          } else if (step == "remove") {
            d.UserClick(id.remove);
          } else {
            std::vector<int> rows;
            // Skips the seven characters of "select " and reads each other character except the
            // comma as one digit, so a case can name rows 0 to 9 only. "select 0,2" gives rows 0
            // and 2.
            for (char ch : step.substr(7))
              if (ch != ',') rows.push_back(ch - '0');
            // The two kinds of list take a selection through different calls; the rows mean the
            // same in both.
            if (build->attached_list_is_report)
              d.UserSelectRows(id.file_list, rows);
            else
              d.UserSelectEntries(id.file_list, rows);
          }
        }
        // Must come before the closing click, while the dialog is still open.
        shown = Shown(d, id.file_list);
        d.UserClick(c.ok ? id.ok : id.cancel);
      });
      EXPECT_EQ(ui.RunModal(dialog), c.ok ? ui::IDOK : ui::IDCANCEL);
      EXPECT_EQ(shown, c.shown);
      // The dialog's own list counts only after OK; after Cancel the main window goes on with the
      // list it had.
      AttachmentList kept = c.ok ? dialog.attachments : c.before;
      EXPECT_EQ(kept, c.after);
      // Cases that never press Add leave no requests, and this loop then checks nothing.
      for (const auto& request : ui.requests) {
        EXPECT_EQ(request.filter, build->file_dialog_filter);
        EXPECT_EQ(request.initial_name, build->file_dialog_start_name);
        EXPECT_FALSE(request.multiple);
      }
    }
  }
}

// The control numbers and the kind of list differ between the builds, while the caption and button
// texts are the same. The numbers are written out here instead of being read from the profile, so
// a changed profile shows up.
TEST(AttachedFilesWindow, EachBuildsListAndIds) {
  struct Case {
    const BuildProfile* build;
    int list, add, remove;
    ui::ControlKind kind;
    int columns;
  };
  const Case cases[] = {
      {&Flink32Profile(), 1015, 1014, 1013, ui::ControlKind::ReportList, 1},
      {&Flink16Profile(), 102, 100, 101, ui::ControlKind::ListBox, 0},
  };
  for (const Case& c : cases) {
    ui::ScriptedUi ui;
    A dialog(*c.build, {"/A"});
    ui.OnModal(A::kDialogId, [&](ui::Dialog& d) {
      const ui::DialogTemplate& t = d.Template();
      EXPECT_EQ(t.caption, "Attached Files");
      EXPECT_EQ(t.Find(c.list)->kind, c.kind);
      // Styles are bit masks, so only the one bit is tested and other bits may be set.
      EXPECT_TRUE(t.Find(c.list)->style & ui::kMultiSelect);
      EXPECT_EQ(t.Find(c.add)->text, "&Add");
      EXPECT_EQ(t.Find(c.remove)->text, "&Remove");
      EXPECT_EQ(t.Find(ui::IDOK)->text, "&OK");
      EXPECT_TRUE(t.Find(ui::IDOK)->style & ui::kDefaultButton);
      EXPECT_EQ(t.Find(ui::IDCANCEL)->text, "&Cancel");
      // A failed ASSERT leaves the handler here, so Column(0) below is not read from a list
      // without columns.
      ASSERT_EQ(d.List(c.list).ColumnCount(), c.columns);
      if (c.columns) {
        EXPECT_EQ(d.List(c.list).Column(0).header, "File Name");
        EXPECT_EQ(d.List(c.list).Column(0).width, 320);
      }
    });
    ui.RunModal(dialog);
  }
}

class AttachmentOrderTest : public FlinkWindowTest {};

// Follows three files through the whole program: added, shown again in a second opening of the
// dialog, then sent to the scripted server. Display order and sending order are opposite, and both
// are checked in one run.
TEST_F(AttachmentOrderTest, AddedABCIsShownABCAndSentCBA) {
  for (const BuildProfile* build : kBuilds) {
    SCOPED_TRACE(build->program_name);
    testing_support::TempDir files;
    for (const char* name : {"A", "B", "C"}) testing_support::WriteFile(files / name, name);
    ScriptedSmtpServer server({});
    // Needs the port of the running server, so the server has to be created first.
    StoreComplete(*build, server.port());

    ui::ScriptedUi ui;
    // One answer for each press of Add below, used in the order queued.
    for (const char* name : {"A", "B", "C"}) ui.QueueFiles({files / name});
    std::vector<std::string> shown_again;
    // Two handlers are registered for the same dialog; the first serves the first opening and the
    // next one the second.
    ui.OnModal(A::kDialogId, [&](ui::Dialog& d) {
      for (int i = 0; i < 3; ++i) d.UserClick(build->attached_ids.add);
      d.UserClick(ui::IDOK);
    });
    ui.OnModal(A::kDialogId, [&](ui::Dialog& d) {
      shown_again = Shown(d, build->attached_ids.file_list);
      d.UserClick(ui::IDOK);
    });
    // Registered last but entered first: its two clicks on the attach button open the dialogs
    // handled above.
    ui.OnModal(MailerDialog::kDialogId, [&](ui::Dialog& d) {
      auto& m = static_cast<MailerDialog&>(d);
      m.UserClick(m.ids().attach);
      m.UserClick(m.ids().attach);
      // Both openings ended with OK, and reversing the list on the way in and on the way out has
      // left it newest first.
      EXPECT_EQ(m.attachments, (AttachmentList{files / "C", files / "B", files / "A"}));
      m.UserTypeText(m.ids().to, "c@y.org");
      m.UserClick(m.ids().send);
    });
    EXPECT_EQ(RunFlink(ui, Context(*build)), ui::IDOK);
    EXPECT_EQ(shown_again, (std::vector<std::string>{files / "A", files / "B", files / "C"}));

    std::string received = server.Received();
    // Each file holds its own name as one byte. "C" is 0x43, whose bits split into 010000 and
    // 110000, the Base64 letters Q and w, and two equals signs fill the group.
    size_t c = received.find("filename=\"C\"\r\n\r\nQw==");
    size_t b = received.find("filename=\"B\"\r\n\r\nQg==");
    size_t a = received.find("filename=\"A\"\r\n\r\nQQ==");
    ASSERT_NE(c, std::string::npos);
    EXPECT_LT(c, b);
    EXPECT_LT(b, a);
    // npos is the largest size_t, so a missing "A" would pass both comparisons above; a missing
    // "B" would already fail the second.
    EXPECT_NE(a, std::string::npos);
  }
}

}  // namespace
}  // namespace tovik
