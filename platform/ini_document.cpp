/*
 * Parses INI text into a list of sections and writes it back. Within a section, entries and other
 * lines are held apart, so Serialize puts all the other lines before the entries, and blank lines
 * are not kept. Section 0, made by the constructor, holds what precedes the first header and is
 * out of reach of Get and Set. Both search from the end, so the last of several duplicates counts.
 */
#include "platform/ini_document.h"

#include "platform/ascii_case.h"

namespace platform {

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Tested before the '=' search, so "[a=b]" is a header named "a=b", while "[a]x" is not a
    // header.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      doc.sections_.push_back({std::string(line.substr(1, line.size() - 2)), {}, {}});
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || line.empty() || line[0] == ';') {
      // back() is valid even before the first header, since the constructor supplies section 0.
      if (!line.empty()) doc.sections_.back().others.emplace_back(line);
      continue;
    }
    doc.sections_.back().entries.push_back(
        {std::string(line.substr(0, eq)), std::string(line.substr(eq + 1))});
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string out;
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    if (i == 0 && s.entries.empty() && s.others.empty()) continue;
    if (i > 0) {
      // One blank line goes before each header, except when nothing has been written yet.
      if (!out.empty()) out += '\n';
      out += '[' + s.name + "]\n";
    }
    for (const auto& line : s.others) out += line + '\n';
    for (const auto& e : s.entries) out += e.name + '=' + e.value + '\n';
  }
  return out;
}

std::optional<std::string> IniDocument::Get(std::string_view section,
                                            std::string_view name) const {
  for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
    // Section 0 is recognised by its address, not by its name.
    if (&*s == &sections_.front() || !EqualsIgnoringCase(s->name, section)) continue;
    for (auto e = s->entries.rbegin(); e != s->entries.rend(); ++e)
      if (EqualsIgnoringCase(e->name, name)) return e->value;
  }
  return std::nullopt;
}

void IniDocument::Set(std::string_view section, std::string_view name, std::string_view value) {
  // Changes the entry that Get finds (a section or a name may stand twice in a file
  // edited by hand); a new name goes to the last section of that name.
  Section* last_match = nullptr;
  // Counts down and stops before section 0: with three sections it visits 2, then 1.
  for (size_t i = sections_.size(); i-- > 1;) {
    Section& s = sections_[i];
    if (!EqualsIgnoringCase(s.name, section)) continue;
    // Walking backwards, the first match seen is the last such section in the file.
    if (!last_match) last_match = &s;
    for (auto e = s.entries.rbegin(); e != s.entries.rend(); ++e) {
      if (EqualsIgnoringCase(e->name, name)) {
        e->value = std::string(value);
        return;
      }
    }
  }
  if (last_match) {
    last_match->entries.push_back({std::string(name), std::string(value)});
    return;
  }
  sections_.push_back({std::string(section), {{std::string(name), std::string(value)}}, {}});
}

}  // namespace platform
