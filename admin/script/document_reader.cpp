/*
 * Checks a parsed configuration document and fills a Document from it. ReadDocument settles the
 * top-level keys, the format and the version, then hands each part present to that part's own read
 * function together with the DocumentReader. The reader's checks share one convention: a refusal
 * stores its text in fault_ and returns false, and the caller must then stop, since a later Fail
 * would overwrite the text. Records taken before a refusal stay in the Document.
 */
#include "admin/script/document_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "admin/accounts/page_helpers.h"
#include "admin/script/document_parts.h"
#include "admin/script/json_text.h"
#include "platform/ascii_case.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;

// Characters of such a text that the page converts when it writes the number.
constexpr size_t kCountDigits = 14;

std::string Limit(size_t n) { return "may be up to " + std::to_string(n) + " characters in length"; }

}  // namespace

std::string FoldedText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(platform::FoldAscii(static_cast<unsigned char>(c)));
  return out;
}

bool DocumentReader::Fail(const std::string& path, const std::string& why) {
  fault_ = path + ": " + why;
  return false;
}

// The conversion comes before the length test, so `limit` counts single-byte characters: "é" is
// two bytes in the JSON text but counts as one. On a refusal `out` may already be changed.
bool DocumentReader::Text(const Json& j, const std::string& path, std::string& out, size_t limit) {
  if (!j.is_string()) return Fail(path, "expected a text");
  if (!JsonTextToBytes(j.get_ref<const std::string&>(), out))
    return Fail(path, "holds a character outside the single-byte code page (above U+00FF)");
  if (HoldsTabOrLineBreak(out)) return Fail(path, "must not hold TAB, CR, LF or NUL");
  if (out.size() > limit) return Fail(path, Limit(limit));
  return true;
}

bool DocumentReader::Flag(const Json& j, const std::string& path, std::optional<bool>& out) {
  if (!j.is_boolean()) return Fail(path, "expected true or false");
  out = j.get<bool>();
  return true;
}

bool DocumentReader::Flag(const Json& j, const std::string& path, bool& out) {
  std::optional<bool> v;
  if (!Flag(j, path, v)) return false;
  out = *v;
  return true;
}

// Refusing unknown keys keeps a misspelt one from being silently ignored. Missing keys are left to
// Required.
bool DocumentReader::Object(const Json& j, const std::string& path,
                            const std::vector<std::string>& keys) {
  if (!j.is_object()) return Fail(path, "expected an object");
  for (const auto& item : j.items())
    if (std::find(keys.begin(), keys.end(), item.key()) == keys.end())
      return Fail(path, "unknown key '" + ShownKey(item.key()) + "'");
  return true;
}

// To be called after Object has passed: contains() is false for anything but an object, so an
// array would be reported as missing its first key.
bool DocumentReader::Required(const Json& j, const std::string& path,
                              const std::vector<std::string>& keys) {
  for (const auto& k : keys)
    if (!j.contains(k)) return Fail(path, "missing key '" + k + "'");
  return true;
}

// Numbers the parser could not hold as integers (beyond 64 bits) come as floating
// point: refused by their range too.
bool DocumentReader::Number(const Json& j, const std::string& path, std::int32_t& out,
                            std::int64_t lowest, std::int64_t highest) {
  const std::string range =
      "expected a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
  // is_number_integer() is true for unsigned values as well, so this test has to come first:
  // 18446744073709551615 read as a signed number would turn into -1.
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(highest)) return Fail(path, range);
  } else if (j.is_number_integer()) {
    std::int64_t v = j.get<std::int64_t>();
    if (v < lowest || v > highest) return Fail(path, range);
  } else if (j.is_number_float()) {
    // No floating-point value is taken; the tests only choose the reason. With the default range,
    // 1.5 is not whole, 1e20 is out of range, and 5.0 is refused for its decimal point.
    double v = j.get<double>();
    if (v != std::floor(v)) return Fail(path, "expected a whole number");
    if (v < static_cast<double>(lowest) || v > static_cast<double>(highest))
      return Fail(path, range);
    return Fail(path, "expected a whole number, without a decimal point or exponent");
  } else {
    return Fail(path, "expected a whole number");
  }
  // The cast keeps the value only while the caller's range lies within 32 bits.
  out = static_cast<std::int32_t>(j.get<std::int64_t>());
  return true;
}

bool DocumentReader::Name(const Json& j, const std::string& path, std::string& out, size_t limit) {
  if (!Text(j, path, out, limit)) return false;
  // Refused rather than trimmed, so an accepted name is stored just as the document spells it.
  if (out.empty() || tovik::StripWhiteSpace(out) != out)
    return Fail(path, "must not be empty or begin or end with white space");
  return true;
}

// `names` must hold at least two entries, as the refusal reads both. A third would be matched but
// not mentioned.
bool DocumentReader::Either(const Json& j, const std::string& path,
                            std::span<const char* const> names, int& out) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (j.is_string() && j == names[i]) {
      out = static_cast<int>(i);
      return true;
    }
  }
  return Fail(path, std::string("expected \"") + names[0] + "\" or \"" + names[1] + "\"");
}

// The match is exact, case included. "forward" in kDirectiveNames gives 2, so the order of such a
// list must follow the values it stands for. The list for the refusal grows along the way and is
// complete only when nothing matched.
bool DocumentReader::Named(const Json& j, const std::string& path,
                           std::span<const char* const> names, int& out) {
  std::string all;
  for (size_t i = 0; i < names.size(); ++i) {
    if (j.is_string() && j == names[i]) {
      out = static_cast<int>(i);
      return true;
    }
    all += std::string(i ? ", \"" : "\"") + names[i] + "\"";
  }
  return Fail(path, "expected one of " + all);
}

// The caller owns `seen`, and its lifetime sets the scope within which a name must be unique. The
// refusal shows the second spelling, not the folded one.
bool DocumentReader::Once(std::unordered_set<std::string>& seen, const std::string& name,
                          const std::string& path) {
  if (seen.insert(FoldedText(name)).second) return true;
  return Fail(path, name + " is given twice");
}

// Appends to `out` without clearing it; names before a refused one stay there.
bool DocumentReader::Names(const Json& j, const std::string& path, std::vector<std::string>& out,
                           size_t limit) {
  if (!j.is_array()) return Fail(path, "expected an array");
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = path + "[" + std::to_string(i) + "]";
    std::string t;
    if (!Name(j[i], at, t, limit) || !Once(seen, t, at)) return false;
    out.push_back(std::move(t));
  }
  return true;
}

bool DocumentReader::Count(const Json& j, const std::string& path, std::string& out) {
  if (!Text(j, path, out)) return false;
  if (out.empty()) return true;
  // A lone "-" leaves no digit after the sign and is refused. The length test also keeps stoll
  // from throwing, as 14 characters fit a long long.
  size_t first = out[0] == '-' ? 1 : 0;
  bool digits = first < out.size() && out.size() <= kCountDigits &&
                std::all_of(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                            [](char c) { return c >= '0' && c <= '9'; });
  if (digits) {
    long long v = std::stoll(out);
    // "2147483648" passes the digit test but is one above INT32_MAX. An accepted text stays in
    // `out` as written, not as a number.
    if (v >= INT32_MIN && v <= INT32_MAX) return true;
  }
  return Fail(path, "expected a whole number from " + std::to_string(INT32_MIN) + " to " +
                        std::to_string(INT32_MAX) + " in decimal digits, or an empty text");
}

bool ReadDocument(const Json& j, Document& d, std::string& fault) {
  DocumentReader in;
  auto refused = [&] {
    fault = in.fault();
    return false;
  };
  // The allowed keys come from the same table that is walked below, so a part added there is
  // accepted here too.
  std::vector<std::string> keys = {"format", "version"};
  for (const auto& part : DocumentParts()) keys.push_back(part.key);
  if (!in.Object(j, "document", keys)) return refused();
  // contains() must come before j[...]: on a const value, looking up a missing key that way is
  // undefined.
  if (!j.contains("format") || j["format"] != kDocumentFormat) {
    in.Fail("format", std::string("expected \"") + kDocumentFormat + "\"");
    return refused();
  }
  const Json* version = j.contains("version") ? &j["version"] : nullptr;
  // The parser holds 1 as unsigned, while a value built in code from an int is signed; both are
  // accepted, but 1.0 is not.
  bool known = version &&
               ((version->is_number_unsigned() && version->get<std::uint64_t>() == kDocumentVersion) ||
                (version->is_number_integer() && !version->is_number_unsigned() &&
                 version->get<std::int64_t>() == kDocumentVersion));
  if (!known) {
    in.Fail("version", "expected " + std::to_string(kDocumentVersion));
    return refused();
  }
  // Each part read when the document names it.
  for (const auto& part : DocumentParts()) {
    if (!j.contains(part.key)) continue;
    // Set by the key's presence alone, so a part given as an empty list differs from one left out.
    d.*part.named = true;
    if (!part.read(in, j[part.key], d)) return refused();
  }
  return true;
}

std::string MailStoreKey(const std::string& mail_store) {
  return FoldedText(tovik::StripWhiteSpace(mail_store));
}

}  // namespace tovik::script
