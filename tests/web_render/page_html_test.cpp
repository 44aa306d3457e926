// The HTML of every page of the sheet and of the dialogs start-up and reading show:
// each control present under its element id with its accessible name (the label
// without its access key, the button's text, the group's caption), and any text from
// a file shown as typed, never as markup.
#include <gtest/gtest.h>

#include <set>

#include "admin/accounts/reading_users_dialog.h"
#include "admin/core/directory_dialog.h"
#include "admin/script/headless_admin.h"
#include "tests/support/temp_dir.h"
#include "tests/web_render/sheet_fixture.h"
#include "ui/scripted_ui.h"
#include "web/render/dialog_view.h"
#include "web/render/latin1_text.h"

namespace {

using tovik::web::DialogView;
using tovik::web::HtmlText;
using tovik::web::WithoutAccessKey;
using ui::ControlKind;

// Markup that would become an element if a page put it in unescaped.
constexpr char kHostile[] = "<img src=x onerror=alert(1)>";

// The start tag of the element with that id; empty when there is none.
std::string StartTag(const std::string& html, const std::string& id) {
  // The leading space and the closing quote make this match the whole id only, so an id ending in
  // 1 is not found in one ending in 10.
  const size_t at = html.find(" id=\"" + id + "\"");
  if (at == std::string::npos) return {};
  // Searches back from the id to the tag's opening and forward to the next '>'. This relies on
  // attribute values holding neither character unescaped.
  const size_t open = html.rfind('<', at);
  return html.substr(open, html.find('>', at) - open + 1);
}

// Checks every control of the dialog in its HTML; returns the kinds it saw.
std::set<ControlKind> CheckControls(ui::Dialog& dialog, const std::string& key) {
  DialogView view(dialog, key);
  const std::string html = view.ControlsHtml();
  std::set<ControlKind> kinds;
  for (const ui::ControlTemplate& t : dialog.Template().controls) {
    SCOPED_TRACE(dialog.Caption() + " control " + std::to_string(t.id));
    kinds.insert(t.kind);
    const std::string id = view.ElementId(t.id);
    const ui::Control& c = dialog.Ctl(t.id);
    // The access key is taken out before escaping. The other way round, the ampersand of an escape
    // such as &amp; would itself be read as an access key mark.
    const std::string label = HtmlText(WithoutAccessKey(t.label));
    // The label comes from the template, but this is the control's present text, which may have
    // changed since the dialog was created.
    const std::string text = HtmlText(WithoutAccessKey(c.text));
    switch (t.kind) {
      case ControlKind::Edit:
      case ControlKind::DropDownList:
      case ControlKind::ComboBox: {
        const std::string tag = StartTag(html, id);
        EXPECT_FALSE(tag.empty());
        // A field with a label in the template needs a label element tied to its id; one without
        // must carry its name in an aria attribute.
        if (!label.empty())
          EXPECT_NE(
              html.find("<label for=\"" + id + "\" id=\"" + id + "-label\">" + label + "</label>"),
              std::string::npos);
        else
          EXPECT_TRUE(tag.find("aria-label=\"") != std::string::npos ||
                      tag.find("aria-labelledby=\"") != std::string::npos)
              << tag;
        break;
      }
      case ControlKind::Button:
        EXPECT_NE(StartTag(html, id).find("<button"), std::string::npos);
        // The found start tag is part of the search, so the text must follow it directly, with
        // nothing in between.
        EXPECT_NE(html.find(StartTag(html, id) + text + "</button>"), std::string::npos);
        break;
      case ControlKind::CheckBox:
      case ControlKind::RadioButton:
        EXPECT_NE(StartTag(html, id).find("<input"), std::string::npos);
        // The caption here is the control's own text, and its element id ends in "-l", not in
        // "-label" as for the fields above.
        EXPECT_NE(html.find("<label for=\"" + id + "\" id=\"" + id + "-l\">" + text + "</label>"),
                  std::string::npos);
        break;
      case ControlKind::ReportList:
      case ControlKind::ListBox: {
        const std::string grid = StartTag(html, id + "-grid");
        EXPECT_NE(grid.find("role=\"grid\""), std::string::npos);
        // The closing quote is left out of the search, so the label need only begin the name. With
        // an empty label this asks merely that an aria-label is there.
        EXPECT_NE(grid.find("aria-label=\"" + (label.empty() ? std::string() : label)),
                  std::string::npos)
            << grid;
        if (t.kind == ControlKind::ReportList) {
          EXPECT_NE(StartTag(html, id + "-filter").find("aria-label=\"Filter "), std::string::npos);
        }
        break;
      }
      case ControlKind::GroupBox:
        EXPECT_NE(html.find(StartTag(html, id) + "<legend>" + text + "</legend>"),
                  std::string::npos);
        break;
      case ControlKind::Static:
      case ControlKind::ProgressBar:
        // These have no name to compare, so it is enough that the element exists.
        EXPECT_FALSE(StartTag(html, id).empty());
        break;
    }
  }
  return kinds;
}

// Puts the hostile text into every kind of field of the dialog and checks that it shows
// escaped only.
void CheckHostileTexts(ui::Dialog& dialog, const std::string& key) {
  for (const ui::ControlTemplate& t : dialog.Template().controls) {
    switch (t.kind) {
      // For these kinds the control's text itself is replaced; lists and drop-downs get an extra
      // entry instead.
      case ControlKind::Edit:
      case ControlKind::Static:
      case ControlKind::GroupBox:
      case ControlKind::Button:
      case ControlKind::CheckBox:
        dialog.SetDlgItemText(t.id, kHostile);
        break;
      case ControlKind::DropDownList:
      case ControlKind::ComboBox:
        dialog.AddString(t.id, kHostile);
        break;
      case ControlKind::ReportList:
      case ControlKind::ListBox: {
        ui::ReportListModel& list = dialog.List(t.id);
        const int row = list.InsertRow(0, kHostile);
        // The second column is filled only where there is one, as a list may have a single column.
        if (list.ColumnCount() > 1) list.SetText(row, 1, kHostile);
        break;
      }
      default:
        break;
    }
  }
  // The view is made after the texts are set, so its HTML has to contain them.
  DialogView view(dialog, key);
  const std::string html = view.ControlsHtml();
  EXPECT_EQ(html.find("<img"), std::string::npos) << dialog.Caption();
  // Checked as well as the absence of the raw tag, which alone would also hold if the page left
  // the text out.
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos) << dialog.Caption();
}

TEST(PageHtml, EveryControlOfEveryPageHasItsName) {
  testing_support::TempDir site;
  web_testing::MakeSite(site.path(), 3);
  tovik::script::HeadlessAdmin admin(site.path(), /*create=*/false);
  ASSERT_TRUE(admin.SetUp());
  std::set<ControlKind> kinds;
  std::vector<std::string> captions;
  // The callback overwrites the pages' texts, so the sheet is closed without OK.
  admin.RunSheet(
      [&](ui::PropertySheet& sheet) {
        for (int i = 0; i < sheet.PageCount(); ++i) {
          ui::PropertyPage& page = sheet.Page(i);
          // Inside the callback this leaves only the lambda, not the test. The count of captions
          // after the run then falls short as well.
          ASSERT_TRUE(page.IsCreated()) << page.Caption();
          captions.push_back(page.Caption());
          // The names are checked while the page still has its own texts; the hostile ones go in
          // afterwards. The key, "p0" for the first page, goes into the view that makes the
          // element ids.
          for (ControlKind k : CheckControls(page, "p" + std::to_string(i))) kinds.insert(k);
          CheckHostileTexts(page, "p" + std::to_string(i));
        }
      },
      /*press_ok=*/false);
  EXPECT_EQ(captions.size(), 15u);

  // Declared before the dialogs that use it, so it is destroyed after them.
  ui::ScriptedUi scripted;
  tovik::DirectoryDialog directory(platform::RealDisk());
  directory.Attach(scripted);
  ASSERT_TRUE(directory.Create());
  for (ControlKind k : CheckControls(directory, "m0")) kinds.insert(k);
  CheckHostileTexts(directory, "m0");
  tovik::CReadingUsersDialog reading(scripted);
  ASSERT_TRUE(reading.Create());
  for (ControlKind k : CheckControls(reading, "s0")) kinds.insert(k);

  // Guards against a check that passes because no such control was met. The kinds are gathered
  // from the pages and both dialogs together; ListBox is checked where it occurs but not required.
  for (ControlKind k :
       {ControlKind::GroupBox, ControlKind::Static, ControlKind::Edit, ControlKind::Button,
        ControlKind::CheckBox, ControlKind::RadioButton, ControlKind::DropDownList,
        ControlKind::ComboBox, ControlKind::ReportList, ControlKind::ProgressBar})
    EXPECT_TRUE(kinds.count(k)) << "no control of kind " << static_cast<int>(k);
}

// Compares each field's style bits in the template with the attributes of its tag, over all pages
// of the sheet.
TEST(PageHtml, AMaskedFieldIsAPasswordFieldAndAReadOnlyOneCannotBeTyped) {
  testing_support::TempDir site;
  web_testing::MakeSite(site.path(), 1);
  tovik::script::HeadlessAdmin admin(site.path(), /*create=*/false);
  ASSERT_TRUE(admin.SetUp());
  admin.RunSheet(
      [&](ui::PropertySheet& sheet) {
        for (int i = 0; i < sheet.PageCount(); ++i) {
          DialogView view(sheet.Page(i), "p" + std::to_string(i));
          const std::string html = view.ControlsHtml();
          for (const ui::ControlTemplate& t : sheet.Page(i).Template().controls) {
            // Only single-line edit fields are compared; other kinds and multi-line fields are
            // passed over.
            if (t.kind != ControlKind::Edit || (t.style & ui::kMultiLine)) continue;
            const std::string tag = StartTag(html, view.ElementId(t.id));
            // Comparing the two truths works both ways: a masked field must be a password field,
            // and a field without that style must not be one.
            EXPECT_EQ(tag.find("type=\"password\"") != std::string::npos,
                      (t.style & ui::kPassword) != 0)
                << tag;
            // The leading space keeps an attribute such as aria-readonly from counting as
            // readonly.
            EXPECT_EQ(tag.find(" readonly") != std::string::npos, (t.style & ui::kReadOnly) != 0)
                << tag;
          }
        }
      },
      /*press_ok=*/false);
}

}  // namespace
