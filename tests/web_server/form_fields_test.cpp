/*
 * Checks how a posted form body is split and decoded into fields, and how one cookie is picked out
 * of a Cookie header. Malformed input is expected to give a plain result, not an error.
 */
#include "web/server/form_fields.h"

#include <gtest/gtest.h>

namespace {

using tovik::web::CookieValue;
using tovik::web::ParseFormFields;

TEST(ParseFormFields, DecodesNamesAndValues) {
  // Six pieces give four fields: the empty one between && adds nothing, and the second user is
  // dropped.
  auto fields = ParseFormFields("user=ann+lee&password=p%26ss%3D%25&empty=&flag&&user=second");
  EXPECT_EQ(fields["user"], "ann lee");  // the first of a name given twice
  EXPECT_EQ(fields["password"], "p&ss=%");
  EXPECT_EQ(fields["empty"], "");
  // Asked with count, since [] would itself add a missing name and spoil the size check.
  EXPECT_EQ(fields.count("flag"), 1u);
  EXPECT_EQ(fields.size(), 4u);
}

TEST(ParseFormFields, KeepsBrokenEscapesAsTyped) {
  EXPECT_EQ(ParseFormFields("a=%zz%4")["a"], "%zz%4");
  EXPECT_EQ(ParseFormFields("a=%")["a"], "%");
  // The length is given because a plain literal would end at the zero byte.
  EXPECT_EQ(ParseFormFields("a=%00b")["a"], std::string("\0b", 2));
}

TEST(CookieValue, FindsTheNamedCookie) {
  struct Case {
    const char* header;
    const char* name;
    const char* value;
  } cases[] = {
      {"a=1; tovik_session=abc; b=2", "tovik_session", "abc"},
      {"tovik_session=abc", "tovik_session", "abc"},
      {"xtovik_session=abc", "tovik_session", ""},
      {"tovik_session_x=abc", "tovik_session", ""},
      {"", "tovik_session", ""},
      {"garbage;;;=", "tovik_session", ""},
  };
  // A name must match whole: neither a longer beginning nor a longer end counts.
  for (const Case& c : cases) EXPECT_EQ(CookieValue(c.header, c.name), c.value) << c.header;
}

}  // namespace
