// Texts of the model are byte strings in a single-byte code page; widgets hold QStrings.
// Latin-1 maps every byte to one character and back, so typed and shown texts round-trip.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace tovik {

QString ToQString(std::string_view bytes);
std::string ToBytes(const QString& text);

// A dialog text with its access-key marks removed ("&&" stays one '&').
std::string StripAccessKey(std::string_view text);
// True when the text marks an access key with a single '&'.
bool HasAccessKey(std::string_view text);

// A file-open filter of "Description|pattern|...||" pairs as Qt name filters.
QStringList ToNameFilters(std::string_view filter);

}  // namespace tovik
