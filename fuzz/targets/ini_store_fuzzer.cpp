// Initialisation files (the per-user store and the 16-bit client's file): read from
// any bytes (first text), a value (fourth) set under a section and a name (second and
// third) reads back exactly, in memory and through the file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/ini_document.h"
#include "platform/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  std::vector<std::string_view> parts = fuzzing::SplitParts(data, size, 4);
  parts.resize(4);
  std::string_view text = parts[0], section = parts[1], name = parts[2], value = parts[3];

  // Lines read back as they were written (a line that ends in CRs of its own loses
  // one at each reading).
  IniDocument doc = IniDocument::Parse(text);
  std::string serialized = doc.Serialize();
  if (text.find('\r') == std::string_view::npos)
    FUZZ_CHECK(IniDocument::Parse(serialized).Serialize() == serialized);

  // Names and values are single-line texts; a section name holds no ']' and a value
  // name no '='.
  auto single_line = [](std::string_view s) { return s.find_first_of("\r\n") == s.npos; };
  bool settable = single_line(section) && single_line(name) && single_line(value) &&
                  section.find(']') == section.npos && name.find('=') == name.npos &&
                  !name.empty() && name.find_first_of("[;#") != 0;
  if (settable) {
    doc.Set(section, name, value);
    FUZZ_CHECK(doc.Get(section, name) == std::string(value));
  }

  const std::string& root = fuzzing::FreshScratchDirectory();
  fuzzing::WriteScratchFile(root + "FLINK16.INI", text);
  auto profile = OpenProfileFile("FLINK16.INI", 143, root);
  FUZZ_CHECK(profile->GetString("Flink", "Server", "").size() <= 143);
  if (settable && profile->SetString(section, name, value)) {
    auto again = OpenProfileFile("FLINK16.INI", 0, root);
    FUZZ_CHECK(again->GetString(section, name, "\n") == value);
  }
  auto user = OpenUserStore("ADMIN", root);
  (void)user->GetString("Config", "ConfigDir", "");
  return 0;
}
