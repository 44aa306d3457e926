// The toolkit's ranged number checks: a number outside the range gets the range message
// however far outside it lies, also beyond what the field's 32 bits hold.
#include <gtest/gtest.h>

#include <string>

#include "ui/data_exchange.h"
#include "ui/dialog.h"
#include "ui/scripted_ui.h"

namespace {

constexpr int kPort = 101;     // unsigned, 0 to 65535 (the port fields)
constexpr int kWorkers = 102;  // unsigned, 1 to 100 (the connection fields)
constexpr int kOffset = 103;   // signed, -10 to 10
constexpr int kTimeOut = 104;  // unsigned, no range
constexpr int kWrapAt = 105;   // signed, no range

class NumberDialog : public ui::Dialog {
 public:
  NumberDialog()
      : ui::Dialog([] {
          ui::DialogTemplate t;
          t.caption = "Numbers";
          for (int id : {kPort, kWorkers, kOffset, kTimeOut, kWrapAt})
            t.controls.push_back(ui::EditField(id, "n"));
          return t;
        }()) {}
  void DoDataExchange(ui::DataExchange& dx) override {
    dx.TextUnsignedInRange(kPort, port, 0, 65535);
    dx.TextUnsignedInRange(kWorkers, workers, 1, 100);
    dx.TextInRange(kOffset, offset, -10, 10);
    dx.TextUnsigned(kTimeOut, time_out);
    dx.Text(kWrapAt, wrap_at);
  }
  int port = 0, workers = 1, offset = 0, time_out = 0, wrap_at = 0;
};

constexpr const char* kPortRange = "Please enter an integer between 0 and 65535.";
constexpr const char* kWorkersRange = "Please enter an integer between 1 and 100.";
constexpr const char* kOffsetRange = "Please enter an integer between -10 and 10.";
constexpr const char* kPositive = "Please enter a positive integer.";
constexpr const char* kInteger = "Please enter an integer.";

TEST(NumberRange, ValuesInsideAndOutsideEveryRange) {
  struct Case {
    int id;
    const char* typed;
    const char* message;  // null: accepted
    int value = 0;        // the member when accepted
  } cases[] = {
      {kPort, "0", nullptr, 0},
      {kPort, "65535", nullptr, 65535},
      {kPort, " 110 ", nullptr, 110},
      {kPort, "65536", kPortRange},
      {kPort, "70000", kPortRange},
      {kPort, "4294967295", kPortRange},  // the largest the field holds
      {kPort, "4294967296", kPortRange},  // one beyond it
      {kPort, "99999999999", kPortRange},
      {kPort, "999999999999999999999999999999", kPortRange},
      {kPort, " 99999999999 ", kPortRange},
      {kPort, "-1", kPositive},  // no sign in an unsigned field, however small
      {kPort, "-99999999999", kPositive},
      {kPort, "99999999999x", kPositive},  // not a number at all
      {kPort, "", kPositive},
      {kWorkers, "1", nullptr, 1},
      {kWorkers, "100", nullptr, 100},
      {kWorkers, "0", kWorkersRange},
      {kWorkers, "101", kWorkersRange},
      {kWorkers, "99999999999", kWorkersRange},
      {kOffset, "-10", nullptr, -10},
      {kOffset, "+10", nullptr, 10},
      {kOffset, "-11", kOffsetRange},
      {kOffset, "11", kOffsetRange},
      {kOffset, "2147483647", kOffsetRange},
      {kOffset, "2147483648", kOffsetRange},
      {kOffset, "-2147483648", kOffsetRange},
      {kOffset, "-2147483649", kOffsetRange},
      {kOffset, "-99999999999", kOffsetRange},
      {kOffset, "99999999999", kOffsetRange},
      {kOffset, "--3", kInteger},
      {kOffset, "ten", kInteger},
      // Without a range the number checks stay as they were.
      {kTimeOut, "4294967295", nullptr, -1},
      {kTimeOut, "4294967296", kPositive},
      {kWrapAt, "2147483648", kInteger},
      {kWrapAt, "-2147483648", nullptr, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " \"" + c.typed + "\"");
    ui::ScriptedUi ui;
    NumberDialog d;
    d.Attach(ui);
    d.Create();
    d.UserTypeText(c.id, c.typed);
    bool saved = d.UpdateData(true);
    if (!c.message) {
      EXPECT_TRUE(saved);
      EXPECT_TRUE(ui.messages().empty());
      int got = c.id == kPort      ? d.port
                : c.id == kWorkers ? d.workers
                : c.id == kOffset  ? d.offset
                : c.id == kTimeOut ? d.time_out
                                   : d.wrap_at;
      EXPECT_EQ(got, c.value);
      continue;
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(ui.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(d.FocusId(), c.id);
  }
}

}  // namespace
