// Texts of the configuration (bytes of a single-byte code page) in JSON documents:
// each byte is shown as the Latin-1 character of the same number, so any byte survives
// a round trip through a JSON tool.
#pragma once

#include <string>
#include <string_view>

namespace tovik::script {

std::string BytesToJsonText(std::string_view bytes);
// False when the text holds a character above U+00FF (or is no valid UTF-8).
bool JsonTextToBytes(std::string_view text, std::string& bytes);
// A text that would end a line of a configuration file, or the text, early.
bool HoldsLineBreak(std::string_view text);
// A text that would end a line early or split the tab-separated columns of a list.
bool HoldsTabOrLineBreak(std::string_view text);
// A key of a document as a message shows it: control characters as \xNN.
std::string ShownKey(std::string_view key);

}  // namespace tovik::script
