/*
 * Checks that text put into a page cannot act as markup, in element content or in quoted
 * attributes. Text that is already escaped is escaped again, so it shows exactly as it was given.
 */
#include "web/server/html_escape.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapeHtml, WritesMarkupCharactersAsReferences) {
  struct Case {
    const char* text;
    const char* html;
  } cases[] = {
      {"", ""},
      {"plain text 123", "plain text 123"},
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
      {"\"><script>alert('x')</script>",
       "&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
      {"a & b &amp;", "a &amp; b &amp;amp;"},
      {"caf\xe9 \xc3\xa9", "caf\xe9 \xc3\xa9"},  // other bytes pass as they are
  };
  for (const Case& c : cases) EXPECT_EQ(tovik::web::EscapeHtml(c.text), c.html) << c.text;
  // A zero byte becomes the replacement character U+FFFD; the length 3 keeps it in the input.
  EXPECT_EQ(tovik::web::EscapeHtml(std::string("a\0b", 3)), "a&#xFFFD;b");
}

}  // namespace
