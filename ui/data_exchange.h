// Data exchange between a dialog's controls and its members, with the toolkit's own
// number checks and messages. Each call does nothing once a check has failed, so a
// page's DoDataExchange reads top to bottom and stops at the first failure.
#pragma once

#include <cstddef>
#include <string>

namespace ui {

class Dialog;

inline constexpr const char* kMsgInteger = "Please enter an integer.";
inline constexpr const char* kMsgPositiveInteger = "Please enter a positive integer.";
inline constexpr const char* kMsgIntegerRange = "Please enter an integer between %1 and %2.";
inline constexpr const char* kMsgMaxChars = "Enter no more than %1 characters.";

class DataExchange {
 public:
  DataExchange(Dialog& dialog, bool save) : dialog_(dialog), save_(save) {}

  bool saving() const { return save_; }
  bool failed() const { return failed_; }
  Dialog& dialog() { return dialog_; }

  // Edit text as typed, unchanged.
  void Text(int id, std::string& value);
  // Signed whole number, blanks allowed around it: "Please enter an integer."
  void Text(int id, int& value);
  // Whole number without sign: "Please enter a positive integer."
  void TextUnsigned(int id, int& value);
  // Unsigned number, then its range: "Please enter an integer between %1 and %2." (also
  // for a number too large for the field's 32 bits).
  void TextUnsignedInRange(int id, int& value, int low, int high);
  // Signed number, then its range (also for a number beyond the field's 32 bits).
  void TextInRange(int id, int& value, int low, int high);
  // At most `max` characters when saving.
  void MaxChars(int id, const std::string& value, size_t max);
  // Check box: ticked 1, not ticked 0.
  void Check(int id, int& value);
  // Radio group starting at `first_id`: index of the checked button, -1 when none.
  void Radio(int first_id, int& value);
  // Drop-down list: position of the selected entry, -1 when none.
  void CBIndex(int id, int& value);

  // Fails with a message of the caller's (for checks the toolkit does not know), under
  // `title` or, when it is empty, the program's title.
  void Fail(int id, const std::string& message, const std::string& title = {});

 private:
  Dialog& dialog_;
  bool save_;
  bool failed_ = false;
};

// "%1" and "%2" replaced by the two texts.
std::string FormatMessage(std::string text, const std::string& a, const std::string& b = {});

enum class NumberText {
  kWhole,       // a whole number that fits the field's 32 bits
  kTooLarge,    // written as a whole number, but beyond the field's 32 bits
  kNotANumber,  // no whole number of the kind
};

// The toolkit's parsing of a number field: blanks allowed around it; signed allows one
// sign. `out` is set for kWhole only.
NumberText ParseNumberText(const std::string& text, bool allow_sign, long long& out);

// True when the text is a whole number of the kind that fits the field.
bool ParseWholeNumber(const std::string& text, bool allow_sign, long long& out);

}  // namespace ui
