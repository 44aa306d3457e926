/*
 * Moves values between a dialog's controls and its members, in the direction fixed by save_, and
 * checks what the user typed when saving. A page calls one method per field; the number fields
 * share ParseNumberText, which tells malformed text from a number that is too large. The first
 * failed check goes through Fail, which sets failed_, and the later calls of that pass then return
 * at once. Members saved before the failure keep their new values.
 */
#include "ui/data_exchange.h"

#include <cstdint>

#include "ui/dialog.h"

namespace ui {

// Replaces the first occurrence of each placeholder; a text without one is left as it is.
std::string FormatMessage(std::string text, const std::string& a, const std::string& b) {
  size_t p = text.find("%1");
  if (p != std::string::npos) text.replace(p, 2, a);
  p = text.find("%2");
  if (p != std::string::npos) text.replace(p, 2, b);
  return text;
}

NumberText ParseNumberText(const std::string& text, bool allow_sign, long long& out) {
  size_t i = 0, n = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (i < n && blank(text[i])) ++i;
  bool negative = false;
  // The sign must touch the digits: "- 5" finds no digit after the sign and is not a number.
  if (allow_sign && i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  size_t digits = 0;
  unsigned long long value = 0;
  bool too_large = false;  // the digits go on beyond the field's 32 bits
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    // The remaining digits are still walked over, so that "99999999999x" ends as not a number
    // instead of too large. Stopping the sum here also keeps value from overflowing, however long
    // the text is.
    if (too_large) continue;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > 0xFFFFFFFFull) too_large = true;
  }
  while (i < n && blank(text[i])) ++i;
  if (digits == 0 || i != n) return NumberText::kNotANumber;
  if (too_large) return NumberText::kTooLarge;
  if (allow_sign) {
    long long v = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    // The sign is applied first because the limits differ by one: "-2147483648" fits, while
    // "2147483648" is too large.
    if (v < INT32_MIN || v > INT32_MAX) return NumberText::kTooLarge;
    out = v;
  } else {
    out = static_cast<long long>(value);
  }
  return NumberText::kWhole;
}

bool ParseWholeNumber(const std::string& text, bool allow_sign, long long& out) {
  return ParseNumberText(text, allow_sign, out) == NumberText::kWhole;
}

void DataExchange::Fail(int id, const std::string& message, const std::string& title) {
  // Only the first failure of a pass shows a message and moves the focus.
  if (failed_) return;
  failed_ = true;
  dialog_.MessageBox(message, title.empty() ? dialog_.ui().AppTitle() : title, Icon::Warning,
                     Buttons::Ok);
  dialog_.GotoDlgCtrl(id);
  dialog_.SetEditSel(id, 0, -1);
}

void DataExchange::Text(int id, std::string& value) {
  if (failed_) return;
  if (save_)
    value = dialog_.GetDlgItemText(id);
  else
    dialog_.SetDlgItemText(id, value);
}

void DataExchange::Text(int id, int& value) {
  if (failed_) return;
  if (!save_) {
    dialog_.SetDlgItemText(id, std::to_string(value));
    return;
  }
  long long v;
  // On failure the member keeps its old value, as v is set only for a number that fits.
  if (!ParseWholeNumber(dialog_.GetDlgItemText(id), true, v)) return Fail(id, kMsgInteger);
  value = static_cast<int>(v);
}

void DataExchange::TextUnsigned(int id, int& value) {
  if (failed_) return;
  if (!save_) {
    // The field shows the value as an unsigned number.
    dialog_.SetDlgItemText(id, std::to_string(static_cast<std::uint32_t>(value)));
    return;
  }
  long long v;
  if (!ParseWholeNumber(dialog_.GetDlgItemText(id), false, v))
    return Fail(id, kMsgPositiveInteger);
  // The casts mirror the display: -1 is shown as 4294967295, and that text is read back as -1.
  value = static_cast<int>(static_cast<std::uint32_t>(v));
}

void DataExchange::TextUnsignedInRange(int id, int& value, int low, int high) {
  if (failed_) return;
  // The range is checked only when saving, so an out-of-range member is still displayed.
  if (!save_) return TextUnsigned(id, value);
  const std::string range =
      FormatMessage(kMsgIntegerRange, std::to_string(low), std::to_string(high));
  long long v;
  switch (ParseNumberText(dialog_.GetDlgItemText(id), false, v)) {
    case NumberText::kNotANumber:
      return Fail(id, kMsgPositiveInteger);
    case NumberText::kTooLarge:
      return Fail(id, range);  // outside the range, however the field holds it
    case NumberText::kWhole:
      break;
  }
  value = static_cast<int>(static_cast<std::uint32_t>(v));
  // The comparison is unsigned, so 4294967295 counts as above a high of 100 and not as -1. The
  // member is already assigned by then: with a range of 1 to 100, typing 200 fails but leaves 200
  // in it.
  std::uint32_t u = static_cast<std::uint32_t>(value);
  if (u < static_cast<std::uint32_t>(low) || u > static_cast<std::uint32_t>(high)) Fail(id, range);
}

void DataExchange::TextInRange(int id, int& value, int low, int high) {
  if (failed_) return;
  if (!save_) return Text(id, value);
  const std::string range =
      FormatMessage(kMsgIntegerRange, std::to_string(low), std::to_string(high));
  long long v;
  switch (ParseNumberText(dialog_.GetDlgItemText(id), true, v)) {
    case NumberText::kNotANumber:
      return Fail(id, kMsgInteger);
    case NumberText::kTooLarge:
      return Fail(id, range);
    case NumberText::kWhole:
      break;
  }
  value = static_cast<int>(v);
  // As in the unsigned version, the member already holds the rejected number when this check
  // fails.
  if (value < low || value > high) Fail(id, range);
}

void DataExchange::MaxChars(int id, const std::string& value, size_t max) {
  if (failed_ || !save_) return;
  // The length is counted in bytes of the string. It checks the value passed in, so the Text call
  // that fills it has to come first.
  if (value.size() > max) Fail(id, FormatMessage(kMsgMaxChars, std::to_string(max)));
}

void DataExchange::Check(int id, int& value) {
  if (failed_) return;
  if (save_)
    value = dialog_.IsDlgButtonChecked(id) ? 1 : 0;
  else
    dialog_.CheckDlgButton(id, value ? 1 : 0);
}

void DataExchange::Radio(int first_id, int& value) {
  if (failed_) return;
  auto group = dialog_.RadioGroup(first_id);
  if (save_) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i)
      if (dialog_.IsDlgButtonChecked(group[i])) {
        value = static_cast<int>(i);
        break;
      }
  } else {
    // A value of -1, or one past the group, matches no index and so clears every button.
    for (size_t i = 0; i < group.size(); ++i)
      dialog_.CheckDlgButton(group[i], static_cast<int>(i) == value ? 1 : 0);
  }
}

void DataExchange::CBIndex(int id, int& value) {
  if (failed_) return;
  if (save_)
    value = dialog_.GetCurSel(id);
  else
    dialog_.SetCurSel(id, value);
}

}  // namespace ui
