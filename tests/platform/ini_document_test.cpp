// The in-memory initialisation file: what Set stores is what Get reads back, also in
// files edited by hand that repeat a section or a name.
#include "platform/ini_document.h"

#include <gtest/gtest.h>

namespace {

struct SetCase {
  const char* text;
  const char* section;
  const char* name;
  const char* value;
  const char* serialized;  // after the Set
};

TEST(IniDocumentTest, SetValueIsReadBackAndChangesOnlyItsEntry) {
  const SetCase cases[] = {
      {"[Config]\nConfigDir=/a/\n", "config", "CONFIGDIR", "/b/", "[Config]\nConfigDir=/b/\n"},
      {"", "Flink", "Port", "25", "[Flink]\nPort=25\n"},
      {"[Flink]\nServer=x\n", "Flink", "Port", "", "[Flink]\nServer=x\nPort=\n"},
      // A repeated section: Get reads the last one, so Set changes that one.
      {"[Config]\nConfigDir=/a/\n[config]\nconfigdir=/b/\n", "Config", "ConfigDir", "/c/",
       "[Config]\nConfigDir=/a/\n\n[config]\nconfigdir=/c/\n"},
      // A repeated name in one section: the last one is read and changed.
      {"[Config]\nConfigDir=/a/\nCONFIGDIR=/b/\n", "Config", "ConfigDir", "/c/",
       "[Config]\nConfigDir=/a/\nCONFIGDIR=/c/\n"},
      // The name only in the first of two sections: that entry is changed.
      {"[Config]\nConfigDir=/a/\n[Config]\nOther=1\n", "Config", "ConfigDir", "/c/",
       "[Config]\nConfigDir=/c/\n\n[Config]\nOther=1\n"},
      // A new name in a repeated section goes to the last one.
      {"[Config]\nA=1\n[Config]\nB=2\n", "Config", "C", "3", "[Config]\nA=1\n\n[Config]\nB=2\nC=3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto doc = platform::IniDocument::Parse(c.text);
    doc.Set(c.section, c.name, c.value);
    EXPECT_EQ(doc.Get(c.section, c.name), c.value);
    EXPECT_EQ(doc.Serialize(), c.serialized);
    EXPECT_EQ(platform::IniDocument::Parse(doc.Serialize()).Get(c.section, c.name), c.value);
  }
}

}  // namespace
