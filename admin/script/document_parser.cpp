#include "admin/script/document_parser.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "admin/script/json_text.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;

// The parser's own text without its "[json.exception...] " tag: it names the line,
// the column and what was expected.
std::string WithoutTag(const std::string& what) {
  size_t tag = what.find("] ");
  return tag == std::string::npos ? what : what.substr(tag + 2);
}

// A long token shown by its start.
std::string Shortened(const std::string& token) {
  constexpr size_t kShown = 20;
  return token.size() <= kShown ? token : token.substr(0, kShown) + "...";
}

// Builds the document as the parser reads it, knowing at every step where it is.
class Builder {
 public:
  explicit Builder(Json& root) : root_(root) {}

  const DocumentFault& fault() const { return fault_; }

  bool null() { return Add(Json(nullptr)); }
  bool boolean(bool v) { return Add(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Add(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Add(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return Add(Json(v)); }
  bool string(std::string& v) { return Add(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return Add(Json::binary(std::move(v))); }

  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(std::string& k) {
    if (!NewKey(frames_.back(), k)) {
      fault_ = {PathOfOpen() + (frames_.size() > 1 ? "." : "") + ShownKey(k) +
                    ": the key '" + ShownKey(k) + "' is given twice",
                true};
      return false;
    }
    frames_.back().key = std::move(k);
    return true;
  }

  bool parse_error(std::size_t, const std::string& token, const nlohmann::json::exception& e) {
    if (e.id == 406)  // number overflow
      fault_ = {PathOfNext() + ": the number " + Shortened(token) + " is out of range", true};
    else
      fault_ = {WithoutTag(e.what()), false};
    return false;
  }

 private:
  struct Frame {
    Json* node;
    std::string key;  // objects: the key of the value being read
    // Objects of many keys: the keys so far (a few are compared one by one).
    std::unique_ptr<std::unordered_set<std::string>> keys;
  };

  // The object's members so far (in the order read).
  static Json::object_t::Container& Members(const Frame& frame) {
    return static_cast<Json::object_t::Container&>(frame.node->get_ref<Json::object_t&>());
  }

  // Whether `k` is not yet a key of the object. Up to kFewKeys keys are compared with
  // the members one by one instead of kept in a set per object: reading a document of
  // 100,000 accounts and as many aliases takes 0.62-0.93 s instead of 1.08-1.16 s
  // (BM_ParseDocument).
  static bool NewKey(Frame& frame, const std::string& k) {
    constexpr size_t kFewKeys = 16;
    const auto& members = Members(frame);
    if (!frame.keys && members.size() < kFewKeys) {
      for (const auto& m : members)
        if (m.first == k) return false;
      return true;
    }
    if (!frame.keys) {
      frame.keys = std::make_unique<std::unordered_set<std::string>>();
      for (const auto& m : members) frame.keys->insert(m.first);
    }
    return frame.keys->insert(k).second;
  }

  // Puts `value` where the parser is; its place in the document.
  Json* Place(Json&& value) {
    if (frames_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *frames_.back().node;
    if (parent.is_array()) {
      auto& items = parent.get_ref<Json::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    // Appended without the map's own search for the key: the key is new (see key()).
    auto& members = Members(frames_.back());
    if (members.size() == members.capacity() && HoldsContainers(members)) Grow(members);
    members.emplace_back(frames_.back().key, std::move(value));
    return &members.back().second;
  }

  static bool HoldsContainers(const Json::object_t::Container& members) {
    for (const auto& m : members)
      if (m.second.is_structured()) return true;
    return false;
  }

  // Room for twice the members, the values moved. The vector's own growth copies each
  // member whole, as a pair with a constant key cannot be moved: each time the document's
  // object grew, its parts were copied, all their accounts and aliases. Objects of plain
  // values keep the vector's own growth, whose copies stay beside their object for the
  // reading of the parts. A document of 100,000 accounts and as many aliases, its parts
  // in the export's order: 511-522 ms instead of 785-873 (BM_ParseDocument). `tovikctl
  // import` of the export of the 100,000-account site with 100,000 aliases added: 351 MB
  // at its peak instead of 409, 2.09 s instead of 2.25 (medians of 9 runs, two cores).
  static void Grow(Json::object_t::Container& members) {
    Json::object_t::Container grown;
    grown.reserve(std::max<size_t>(4, 2 * members.size()));
    for (auto& m : members) grown.emplace_back(m.first, std::move(m.second));
    members.swap(grown);
  }

  bool Add(Json&& value) {
    Place(std::move(value));
    return true;
  }

  bool Open(Json&& container) {
    frames_.push_back({Place(std::move(container)), {}, nullptr});
    return true;
  }

  bool Close() {
    frames_.pop_back();
    return true;
  }

  // The path of the innermost container open ("" for the document itself).
  std::string PathOfOpen() const {
    std::string path;
    for (size_t i = 0; i + 1 < frames_.size(); ++i) Step(path, frames_[i], false);
    return path;
  }

  // The path of the value the parser is reading.
  std::string PathOfNext() const {
    std::string path = PathOfOpen();
    if (!frames_.empty()) Step(path, frames_.back(), true);
    return path.empty() ? "document" : path;
  }

  // The step from `frame` to its child: the value being read in it (`next`), else the
  // container open in it, its last value.
  static void Step(std::string& path, const Frame& frame, bool next) {
    if (frame.node->is_object()) {
      path += (path.empty() ? "" : ".") + ShownKey(frame.key);
      return;
    }
    size_t index = frame.node->size() - (next ? 0 : 1);
    path += (path.empty() ? "document[" : "[") + std::to_string(index) + "]";
  }

  Json& root_;
  std::vector<Frame> frames_;
  DocumentFault fault_;
};

}  // namespace

bool ParseDocument(std::string_view text, Json& document, DocumentFault& fault) {
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    size_t at = static_cast<size_t>(static_cast<const char*>(nul) - text.data());
    std::string_view before = text.substr(0, at);
    size_t line_start = before.rfind('\n');
    line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
    size_t line = 1;
    for (char c : before) line += c == '\n';
    fault = {"parse error at line " + std::to_string(line) + ", column " +
                 std::to_string(at - line_start + 1) + ": a NUL byte is not allowed",
             false};
    return false;
  }
  Builder builder(document);
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const nlohmann::json::exception& e) {
    fault = {WithoutTag(e.what()), false};
    return false;
  }
  if (!parsed) fault = builder.fault();
  return parsed;
}

}  // namespace tovik::script
