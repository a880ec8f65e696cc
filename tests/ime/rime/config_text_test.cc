#include "ime/rime/config_text.h"

#include <gtest/gtest.h>

namespace tabulor::ime::rime {
namespace {

// rime_deployer (librime 1.8.5) read each noncharacter of a schema's name as U+FFFD, and the
// characters beside them as they were.
TEST(ConfigTextTest, NamesTheNoncharactersRimeReadsAsAReplacement) {
  struct Case {
    const char* text;
    bool holds;
    const char* named;
  };
  const Case cases[] = {
      {"五笔", false, "五笔"},
      {"a\xEF\xBF\xBE"
       "b",
       true, "aU+FFFEb"},  // U+FFFE
      {"\xEF\xBF\xBF", true, "U+FFFF"},
      {"\xEF\xB7\x90\xEF\xB7\xAF", true, "U+FDD0U+FDEF"},               // the block's ends
      {"\xEF\xB7\x8F\xEF\xB7\xB0", false, "\xEF\xB7\x8F\xEF\xB7\xB0"},  // U+FDCF, U+FDF0
      {"\xEF\xBF\xBD", false, "\xEF\xBF\xBD"},                          // U+FFFD itself
      {"\xF0\x9F\xBF\xBE", true, "U+1FFFE"},
      {"\xF4\x8F\xBF\xBF", true, "U+10FFFF"},
      {"\xF4\x8F\xBF\xBD", false, "\xF4\x8F\xBF\xBD"},  // U+10FFFD
      {"\xFF"
       "a",
       false,
       "\xFF"
       "a"},  // a stray byte stays for the quoting
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    EXPECT_EQ(HoldsNoncharacter(c.text), c.holds);
    EXPECT_EQ(NamedNoncharacters(c.text), c.named);
  }
}

}  // namespace
}  // namespace tabulor::ime::rime
