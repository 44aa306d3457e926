/*
 * Converts between the model's Latin-1 bytes and QString, and reads two small text notations: '&'
 * marks in captions and '|' separated file filters. The functions keep no state; ToNameFilters
 * builds on ToQString, and the rest stand alone.
 */
#include "qt/text_bytes.h"

#include <QStringList>

namespace tovik {

QString ToQString(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
  QByteArray latin = text.toLatin1();
  return std::string(latin.constData(), static_cast<size_t>(latin.size()));
}

std::string StripAccessKey(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The first '&' of a pair is skipped and the second copied, so "S&ave && go" becomes "Save &
    // go"; a lone '&' at the very end is dropped.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    else if (text[i] == '&') continue;
    out += text[i];
  }
  return out;
}

bool HasAccessKey(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return true;
    // Steps over a whole "&&" pair, so "a&&b" has no key while "&&&x" has one.
    ++i;
  }
  return false;
}

QStringList ToNameFilters(std::string_view filter) {
  QStringList parts;
  size_t start = 0;
  // With <= a text ending in '|' still yields a last empty part: "All Files|*.*||" splits into
  // "All Files", "*.*", "" and "". The empty description then ends the pairing below, leaving "All
  // Files (*)".
  while (start <= filter.size()) {
    size_t bar = filter.find('|', start);
    if (bar == std::string_view::npos) bar = filter.size();
    parts << ToQString(filter.substr(start, bar - start));
    start = bar + 1;
  }
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    if (description.isEmpty()) break;
    // Patterns are separated by ';'; "*.*" means every file, with or without a dot.
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      if (p == "*.*") p = "*";
    }
    out << description + " (" + patterns.join(' ') + ")";
  }
  return out;
}

}  // namespace tovik
