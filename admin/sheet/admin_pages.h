// The pages of the "Tovik Configuration" sheet, in tab order.
#pragma once

#include "admin/core/admin_app.h"

namespace tovik {

PageList CreateAdminPages();

}  // namespace tovik
