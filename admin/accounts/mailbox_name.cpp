/*
 * Refuses separators and dot names, so a joined path stays one level down.
 */
#include "admin/accounts/mailbox_name.h"

namespace tovik {

bool IsPlainMailboxName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace tovik
