// The files' bytes to and from the browser's UTF-8, and texts put into the page.
#include "web/render/latin1_text.h"

#include <gtest/gtest.h>

namespace {

using tovik::web::HtmlText;
using tovik::web::Latin1ToUtf8;
using tovik::web::Utf8ToLatin1;
using tovik::web::WithoutAccessKey;

TEST(Latin1Text, EveryByteRoundTrips) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  std::string back, refused;
  ASSERT_TRUE(Utf8ToLatin1(Latin1ToUtf8(all), back, refused));
  EXPECT_EQ(back, all);
  EXPECT_EQ(Latin1ToUtf8("Jos\xE9"), "Jos\xC3\xA9");
}

TEST(Latin1Text, CharactersWithoutAByteAreRefused) {
  struct Case {
    std::string text;
    std::string refused;  // empty: no valid UTF-8
  } cases[] = {
      {"price \xE2\x82\xAC"
       "5",
       "\xE2\x82\xAC"},                          // the euro sign
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // beyond the first plane
      {"\xC5\x81odz", "\xC5\x81"},               // L with stroke
      {"bad \xC3", ""},                          // cut short
      {"\xC0\xA0", ""},                          // an overlong form
      {"\xE9t\xE9", ""},                         // Latin-1 bytes sent as they are
  };
  for (const Case& c : cases) {
    std::string bytes, refused;
    EXPECT_FALSE(Utf8ToLatin1(c.text, bytes, refused)) << c.text;
    EXPECT_EQ(refused, c.refused) << c.text;
  }
}

TEST(Latin1Text, PageTextsAreEscapedForTextAndAttributes) {
  EXPECT_EQ(HtmlText("<img src=x onerror=alert(1)>"), "&lt;img src=x onerror=alert(1)&gt;");
  EXPECT_EQ(HtmlText("a\"b'c&d"), "a&quot;b&#39;c&amp;d");
  EXPECT_EQ(HtmlText(std::string("a\0b", 3)),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(HtmlText("M\xFCller"), "M\xC3\xBCller");
}

TEST(Latin1Text, LabelsLoseTheirAccessKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"Mail login &name", "Mail login name"},
      {"&Add", "Add"},
      {"Fish && Chips", "Fish & Chips"},
      {"plain", "plain"},
      {"end&", "end&"},
  };
  for (const auto& [label, shown] : cases) EXPECT_EQ(WithoutAccessKey(label), shown) << label;
}

}  // namespace
