// The sheet's script and style sheet, compiled into the program (the page's security
// policy allows no script or style in the markup itself).
#pragma once

#include <string_view>

namespace tovik::web {

inline constexpr char kSheetScriptPath[] = "/assets/sheet.js";
inline constexpr char kSheetStylePath[] = "/assets/sheet.css";

std::string_view SheetScript();
std::string_view SheetStyle();

}  // namespace tovik::web
