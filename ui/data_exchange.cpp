#include "ui/data_exchange.h"

#include <cstdint>

#include "ui/dialog.h"

namespace ui {

std::string FormatMessage(std::string text, const std::string& a, const std::string& b) {
  size_t p = text.find("%1");
  if (p != std::string::npos) text.replace(p, 2, a);
  p = text.find("%2");
  if (p != std::string::npos) text.replace(p, 2, b);
  return text;
}

bool ParseWholeNumber(const std::string& text, bool allow_sign, long long& out) {
  size_t i = 0, n = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (i < n && blank(text[i])) ++i;
  bool negative = false;
  if (allow_sign && i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  size_t digits = 0;
  unsigned long long value = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > 0xFFFFFFFFull) return false;  // does not fit the field's 32 bits
  }
  while (i < n && blank(text[i])) ++i;
  if (digits == 0 || i != n) return false;
  if (allow_sign) {
    long long v = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = v;
  } else {
    out = static_cast<long long>(value);
  }
  return true;
}

void DataExchange::Fail(int id, const std::string& message) {
  if (failed_) return;
  failed_ = true;
  dialog_.MessageBox(message, dialog_.ui().AppTitle(), Icon::Warning, Buttons::Ok);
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
  value = static_cast<int>(static_cast<std::uint32_t>(v));
}

void DataExchange::TextUnsignedInRange(int id, int& value, int low, int high) {
  TextUnsigned(id, value);
  if (failed_ || !save_) return;
  std::uint32_t u = static_cast<std::uint32_t>(value);
  if (u < static_cast<std::uint32_t>(low) || u > static_cast<std::uint32_t>(high))
    Fail(id, FormatMessage(kMsgIntegerRange, std::to_string(low), std::to_string(high)));
}

void DataExchange::TextInRange(int id, int& value, int low, int high) {
  Text(id, value);
  if (failed_ || !save_) return;
  if (value < low || value > high)
    Fail(id, FormatMessage(kMsgIntegerRange, std::to_string(low), std::to_string(high)));
}

void DataExchange::MaxChars(int id, const std::string& value, size_t max) {
  if (failed_ || !save_) return;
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
