/*
 * Refuses values too long for their line, either at once with a message box or as a failed data
 * exchange.
 */
#include "admin/core/line_limit.h"

#include "ui/data_exchange.h"
#include "ui/dialog.h"

namespace tovik {

std::string LengthMessage(const char* message, size_t longest) {
  return ui::FormatMessage(message, std::to_string(longest));
}

bool RefuseLongValue(ui::Dialog& page, size_t length, size_t longest, const char* message) {
  if (length <= longest) return false;
  page.MessageBox(LengthMessage(message, longest), kTitleInputError, ui::Icon::Warning,
                  ui::Buttons::Ok);
  return true;
}

void CheckValueLength(ui::DataExchange& dx, int id, std::string_view value, size_t longest,
                      const char* message) {
  // An exchange that has already failed is left alone, and nothing is checked while the fields are
  // being filled. A value of exactly `longest` characters passes.
  if (dx.failed() || !dx.saving() || value.size() <= longest) return;
  dx.Fail(id, LengthMessage(message, longest), kTitleInputError);
}

}  // namespace tovik
