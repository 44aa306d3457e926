/*
 * Turns entry headers and items into bytes and reads them back, refusing what does not fit the
 * format. Writers escape free-text values so that each stays on one line. Readers check the magic
 * line, collect the fields with ParseFields, let Required check the set of keys and only then
 * interpret the values. ParseItem moves the caller's view past the item, so repeated calls walk
 * through a run of items.
 */
#include "admin/history/entry_format.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "platform/ascii_case.h"

namespace tovik::history {
namespace {

// The LF belongs to the match, so a first line "TovikHistoryEntry 10" is not taken for this one.
constexpr std::string_view kEntryMagic = "TovikHistoryEntry 1\n";
constexpr std::string_view kItemMagic = "TovikHistoryItem 1\n";
// No single payload grows past this when it is unpacked: a damaged size cannot make a
// reader take all memory.
constexpr std::uint64_t kMaxPayload = std::uint64_t{4} << 30;

// The result holds no raw LF, which ParseFields relies on to split lines. '%' is escaped too, so
// that Unescape gives back the exact bytes: "5%" and an LF become "5%25%0A". Spaces may stay, as
// only a line's first space divides key from value.
std::string Escape(std::string_view value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (c == '%' || c < 0x20 || c == 0x7f) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    // Both digits must be there: in "%41" i + 2 is 2 and the size 3, which gives 'A'; "%4" is
    // refused.
    if (i + 2 >= value.size()) return std::nullopt;
    int hi = HexDigit(value[i + 1]), lo = HexDigit(value[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// An existing empty file gives "0 " and a hash, which keeps it distinct from the "-" of an absent
// one.
std::string FormatId(const ContentId& id) {
  return id.present ? std::to_string(id.size) + " " + id.hash : "-";
}

bool ParseId(std::string_view text, ContentId& id) {
  id = ContentId();
  if (text == "-") return true;
  size_t space = text.find(' ');
  if (space == std::string_view::npos) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + space, id.size);
  // The number must reach right up to the space: "12x" before the hash fails, and so does a size
  // too large for 64 bits.
  if (ec != std::errc() || end != text.data() + space) return false;
  id.hash = std::string(text.substr(space + 1));
  // Upper-case digits are refused: ids are compared as strings, and Finished() writes lower case.
  if (id.hash.size() != 64 ||
      !std::all_of(id.hash.begin(), id.hash.end(),
                   [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
    return false;
  id.present = true;
  return true;
}

// The "key value" lines of `text` up to an empty line or the end; `rest` what follows.
bool ParseFields(std::string_view text, std::map<std::string, std::string>& fields,
                 std::string_view* rest, std::string& problem) {
  while (!text.empty()) {
    size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      problem = "it is cut short";
      return false;
    }
    std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf + 1);
    if (line.empty()) {
      // Without `rest` the fields must fill the whole text, as in a header; with it, the empty
      // line is what ends them.
      if (!rest) {
        problem = "it holds an empty line";
        return false;
      }
      *rest = text;
      return true;
    }
    size_t space = line.find(' ');
    std::string key(line.substr(0, space));
    auto value = Unescape(space == std::string_view::npos ? "" : line.substr(space + 1));
    // A repeated key is refused, so neither value silently wins. An empty value still needs the
    // space after its key: "admin " reads as empty, "admin" alone fails.
    if (space == std::string_view::npos || !value || fields.count(key)) {
      problem = "it holds a line that cannot be read";
      return false;
    }
    fields[key] = *value;
  }
  if (rest) {
    problem = "it is cut short";
    return false;
  }
  return true;
}

bool Required(const std::map<std::string, std::string>& fields,
              std::initializer_list<const char*> keys, std::string& problem) {
  for (const char* k : keys)
    if (!fields.count(k)) {
      problem = std::string("it has no ") + k;
      return false;
    }
  // All keys were found by now, so an equal count proves there is no unknown one. This needs the
  // caller's keys to be distinct.
  if (fields.size() != keys.size()) {
    problem = "it holds a line that cannot be read";
    return false;
  }
  return true;
}

const char* KindName(Item::Kind k) {
  switch (k) {
    case Item::Kind::kFile: return "file";
    case Item::Kind::kDirectory: return "directory";
    case Item::Kind::kMailbox: return "mailbox";
  }
  return "";
}

const char* FormName(Item::Form f) {
  switch (f) {
    case Item::Form::kNone: return "none";
    case Item::Form::kDiff: return "diff";
    case Item::Form::kWhole: return "whole";
    case Item::Form::kAgainstAfter: return "against-after";
  }
  return "";
}

}  // namespace

std::string Entry::Who() const {
  return author.admin.empty() ? author.user : author.user + " (web: " + author.admin + ")";
}

std::vector<std::string> Entry::Paths() const {
  std::vector<std::string> paths;
  std::set<std::string> seen;
  for (const Item& item : items)
    if (seen.insert(item.path).second) paths.push_back(item.path);
  return paths;
}

bool AcceptablePath(const std::string& path) {
  // The explicit length 3 keeps the NUL in the set; read as a C string, the literal would be
  // empty.
  if (path.empty() || path.front() == '/' || path.find_first_of(std::string("\0\r\n", 3)) !=
                                                 std::string::npos)
    return false;
  size_t at = 0;
  bool first = true;
  // `<=` makes a trailing slash count: for "a/" `at` becomes 2, equal to the size, and the empty
  // part found there is refused.
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (part.empty() || part == "." || part == "..") return false;
    // Only the first component is compared, whatever its case: "history/x" is refused, "a/History"
    // passes.
    if (first && (platform::EqualsIgnoringCase(part, "History") ||
                  platform::EqualsIgnoringCase(part, "~tovik.lck")))
      return false;
    first = false;
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return true;
}

std::string FormatHeader(const Entry& entry) {
  std::string out(kEntryMagic);
  out += "id " + Escape(entry.id) + "\n";
  out += "time " + Escape(entry.time) + "\n";
  out += "user " + Escape(entry.author.user) + "\n";
  out += "admin " + Escape(entry.author.admin) + "\n";
  out += "program " + Escape(entry.author.program) + "\n";
  return out;
}

bool ParseHeader(std::string_view bytes, Entry& entry, std::string& problem) {
  if (bytes.substr(0, kEntryMagic.size()) != kEntryMagic) {
    problem = "its header is not an entry's";
    return false;
  }
  std::map<std::string, std::string> f;
  if (!ParseFields(bytes.substr(kEntryMagic.size()), f, nullptr, problem) ||
      !Required(f, {"id", "time", "user", "admin", "program"}, problem))
    return false;
  // Filled in only after every check, so a refused header leaves `entry` as it was.
  entry.id = f["id"];
  entry.time = f["time"];
  entry.author = {f["user"], f["admin"], f["program"]};
  return true;
}

std::string FormatItem(const Item& item) {
  // Packed before the fields are written, because "payload" states the packed length. A
  // kAgainstAfter payload arrives already compressed and goes in as it is.
  std::string packed = item.form == Item::Form::kNone           ? std::string()
                       : item.form == Item::Form::kAgainstAfter ? item.payload
                                                                : Compress(item.payload);
  std::string out(kItemMagic);
  out += std::string("kind ") + KindName(item.kind) + "\n";
  out += "path " + Escape(item.path) + "\n";
  out += "before " + FormatId(item.before) + "\n";
  out += "after " + FormatId(item.after) + "\n";
  out += std::string("form ") + FormName(item.form) + "\n";
  out += "payload " + std::to_string(packed.size()) + "\n\n";
  out += packed;
  return out;
}

bool ParseItem(std::string_view& bytes, Item& item, std::string& problem, bool with_payload) {
  // A beginning of the magic line means the bytes ran out, not that they are foreign. Empty
  // `bytes` counts as cut short too, so a caller has to stop by itself after the last item.
  if (bytes.size() < kItemMagic.size() && kItemMagic.substr(0, bytes.size()) == bytes) {
    problem = "it is cut short";
    return false;
  }
  if (bytes.substr(0, kItemMagic.size()) != kItemMagic) {
    problem = "a change of a file in it is not readable";
    return false;
  }
  std::map<std::string, std::string> f;
  std::string_view rest;
  if (!ParseFields(bytes.substr(kItemMagic.size()), f, &rest, problem) ||
      !Required(f, {"kind", "path", "before", "after", "form", "payload"}, problem))
    return false;
  item = Item();
  const std::string& kind = f["kind"];
  if (kind == "file") item.kind = Item::Kind::kFile;
  else if (kind == "directory") item.kind = Item::Kind::kDirectory;
  else if (kind == "mailbox") item.kind = Item::Kind::kMailbox;
  else return problem = "it names an unknown kind of change", false;
  item.path = f["path"];
  // The path is already unescaped here, so "%2E%2E/x" is judged as "../x" and refused. It is
  // escaped again for the message, which keeps control bytes out of it.
  if (!AcceptablePath(item.path))
    return problem = "it names a path outside the site: '" + Escape(item.path) + "'", false;
  if (!ParseId(f["before"], item.before) || !ParseId(f["after"], item.after))
    return problem = "it holds a content hash that cannot be read", false;
  const std::string& form = f["form"];
  if (form == "none") item.form = Item::Form::kNone;
  else if (form == "diff") item.form = Item::Form::kDiff;
  else if (form == "whole") item.form = Item::Form::kWhole;
  else if (form == "against-after") item.form = Item::Form::kAgainstAfter;
  else return problem = "it names an unknown form", false;
  std::uint64_t size = 0;
  const std::string& s = f["payload"];
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), size);
  if (ec != std::errc() || end != s.data() + s.size())
    return problem = "a change of a file in it is not readable", false;
  // Must come before the cuts below: substr would quietly return fewer bytes than the item claims.
  if (size > rest.size()) return problem = "it is cut short", false;
  // From here on `bytes` stands past this item, even if a later check refuses it; the failures
  // above leave it unmoved.
  bytes = rest.substr(size);
  rest = rest.substr(0, size);
  // These checks of kind against form run without `with_payload` as well, so listing refuses such
  // items too.
  if (item.kind != Item::Kind::kFile && (item.form != Item::Form::kNone || size != 0))
    return problem = "a directory in it holds content", false;
  if (item.kind == Item::Kind::kFile && item.form == Item::Form::kNone)
    return problem = "a change of a file in it holds no content", false;
  // The content before was compressed with the content after as its prefix, so both sides must
  // have existed.
  if (item.form == Item::Form::kAgainstAfter && (!item.before.present || !item.after.present))
    return problem = "a change of a file in it holds no content", false;
  // Stays compressed, since unpacking needs the content after, which is not at hand here;
  // DecompressAgainst takes it as its reference.
  if (with_payload && item.form == Item::Form::kAgainstAfter) {
    item.payload = std::string(rest);
  } else if (with_payload && item.form != Item::Form::kNone) {
    auto unpacked = Decompress(rest, kMaxPayload);
    if (!unpacked) return problem = "its stored content is damaged", false;
    item.payload = std::move(*unpacked);
  }
  return true;
}

}  // namespace tovik::history
