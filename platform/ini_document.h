// An initialisation file held in memory: "[Section]" headers and "Name=Value" lines.
// The value is everything after the first '=' to the line end (a CR is dropped),
// never trimmed; sections and names are matched without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniDocument {
 public:
  IniDocument() : sections_(1) {}  // the lines before any header form section 0
  static IniDocument Parse(std::string_view text);
  std::string Serialize() const;

  std::optional<std::string> Get(std::string_view section, std::string_view name) const;
  void Set(std::string_view section, std::string_view name, std::string_view value);

 private:
  struct Entry {
    std::string name;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::vector<std::string> others;  // comments and lines without '=' kept as they were
  };
  std::vector<Section> sections_;
};

}  // namespace platform
