/*
 * Finds an asset by comparing the whole request path with two small tables, one fixed at compile
 * time and one filled at run time.
 */
#include "web/server/assets.h"

#include "web/render/sheet_assets.h"

namespace tovik::web {
namespace {

constexpr std::string_view kStyleSheet = R"(body {
  font-family: sans-serif;
  margin: 2em;
}
form.login {
  display: grid;
  grid-template-columns: max-content 16em;
  gap: 0.5em 1em;
  align-items: center;
}
form.login button {
  grid-column: 2;
  justify-self: start;
}
p.error {
  color: #a00000;
  font-weight: bold;
}
)";

constexpr Asset kAssets[] = {
    {"/assets/tovik.css", "text/css; charset=utf-8", kStyleSheet},
};

}  // namespace

const Asset* FindAsset(std::string_view path) {
  for (const Asset& asset : kAssets)
    if (asset.path == path) return &asset;
  // Built on the first call that gets this far, since SheetScript and SheetStyle are ordinary
  // functions; their text must outlive the views kept here.
  static const Asset kSheetAssets[] = {
      {kSheetScriptPath, "text/javascript; charset=utf-8", SheetScript()},
      {kSheetStylePath, "text/css; charset=utf-8", SheetStyle()},
  };
  for (const Asset& asset : kSheetAssets)
    if (asset.path == path) return &asset;
  return nullptr;
}

}  // namespace tovik::web
