// tovikctl dump shows every byte of a text above 127 as the Latin-1 character of the same
// number, whatever the locale, so the JSON stays valid and each byte can be told back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "admin/options/general_page.h"
#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"

namespace {

using testing_support::RunTovikctl;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(TovikctlDumpBytes, BytesAbove127AreShownAsLatin1Characters) {
  TempDir dir;
  ASSERT_EQ(RunTovikctl({"apply", "--base", dir.path(), "--create"}).exit_code, 0);
  WriteFile(dir / "Config/TOVIK.DAT", "PrimaryDomain=caf\xE9-\x80\xFF.example\r\n");
  for (const std::string env : {"LC_ALL=C", "LC_ALL=C.UTF-8"}) {
    auto r = RunTovikctl({"dump", "--base", dir.path()}, {}, {env});
    ASSERT_EQ(r.exit_code, 0) << env << r.err;
    auto json = nlohmann::json::parse(r.out);
    std::string shown = "(absent)";
    for (const auto& c : json["pages"][0]["controls"])
      if (c["id"] == tovik::CPropPageGeneral::kIdPrimaryDomain) shown = c["text"];
    EXPECT_EQ(shown, "caf\xC3\xA9-\xC2\x80\xC3\xBF.example") << env;
  }
}

}  // namespace
