// The configuration document's text turned into JSON values, refusing what the JSON
// parser alone would take or throw on: a NUL byte (the parser would end the text there),
// a key given twice in one object (the parser would keep the last), and a number beyond
// a double (the parser would throw).
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tovik::script {

// The largest document taken: 256 MB.
inline constexpr size_t kDocumentSizeLimit = size_t{256} << 20;

struct DocumentFault {
  // "parse error at line 2, column 6: ..." (said after the file's name), or, when
  // `at_path`, "users[3].login: ..." (said alone, as the document's other refusals).
  std::string text;
  bool at_path = false;
};

// False, `fault` set, when `text` is no JSON document or breaks one of the rules above.
bool ParseDocument(std::string_view text, nlohmann::ordered_json& document, DocumentFault& fault);

}  // namespace tovik::script
