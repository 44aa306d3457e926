// The files the program serves besides its pages (style sheet, scripts): a fixed table
// compiled into the program. Nothing a request names ever reaches the file system.
#pragma once

#include <string_view>

namespace tovik::web {

struct Asset {
  std::string_view path;  // "/assets/tovik.css"
  std::string_view content_type;
  std::string_view body;
};

// The asset at exactly that path; nullptr when there is none.
const Asset* FindAsset(std::string_view path);

}  // namespace tovik::web
