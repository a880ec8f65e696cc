#include "runtime/quoted_text.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/escaped_text.h"

namespace tabulor::runtime {
namespace {

// Table text in a message: every control character, ill-formed byte and noncharacter escaped,
// the rest as it is.
TEST(QuotedTextTest, EscapesWhatWouldNotShowAsItself) {
  struct TCase {
    std::string text;
    std::string quoted;
  };
  const TCase cases[] = {
      {"中文 ab", "'中文 ab'"},
      {"a\tb\nc\rd", "'a\\tb\\nc\\rd'"},
      {"a\x01\x7F", "'a\\x01\\x7F'"},
      {"\xC2\x85", "'\\xC2\\x85'"},  // C1 control
      {"a\xFF"
       "b",
       "'a\\xFFb'"},                                     // no UTF-8
      {"a\\b", "'a\\\\b'"},                              // a backslash is doubled
      {"\xEF\xBF\xBE\xEF\xB7\x90", "'\\uFFFE\\uFDD0'"},  // noncharacters
      {"\xF4\x8F\xBF\xBF", "'\\U0010FFFF'"},
      {"\xEF\xBC\x8C", "'，'"},  // a fullwidth comma beside them is no noncharacter
  };
  for (const TCase& c : cases) EXPECT_EQ(Quoted(c.text), c.quoted) << c.text;
  // A finding keeps its backslashes, but escapes the same characters.
  EXPECT_EQ(EscapedControls("a\\b\xEF\xBF\xBF\x01"), "a\\b\\uFFFF\\x01");
  std::string long_text(70, 'x');
  EXPECT_EQ(Quoted(long_text), "'" + std::string(kQuotedCharacters, 'x') + "...'");
}

}  // namespace
}  // namespace tabulor::runtime
