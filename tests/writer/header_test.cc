/*
 * Checks how a sorted entry list becomes prompt lines and how a header file's bytes become wide
 * text. Both table-driven tests set a locale for the life of a scope, then compare whole strings,
 * so a missing or extra line feed fails a case. Prompt cases are written as short strings that a
 * helper turns into an entry list.
 */
#include "writer/header.h"

#include <gtest/gtest.h>

#include "entry_support.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "test_support.h"

namespace tabulor {
namespace {

using namespace tabulor::runtime;
using namespace tabulor::source;
using namespace tabulor::writer;

using testing::ScopedLocale;
using testing::ScopedTempDir;
using testing::WriteFile;

// A sorted list written as "code/word" entries.
TEntryList ListOf(const std::vector<std::string>& entries) {
  TEntryList list;
  for (const std::string& text : entries) {
    // The first slash splits code from word, so "/e1" gives an empty code with the word "e1".
    auto slash = text.find('/');
    testing::AddEntry(list, text.substr(0, slash), NarrowToWide(text.substr(slash + 1)));
  }
  return list;
}

TEST(BuildCharPrompts, OneLinePerRunOfOneKeyCodes) {
  ScopedLocale locale("C.UTF-8");
  struct Case {
    std::vector<std::string> sorted;
    std::u16string prompts;
  } cases[] = {
      {{"a/w1", "a/w2", "b/w3", "ab/w4", "ba/w5"}, u"a w1\nb w3\n"},
      {{"a/w1", "b/w2", "ba/w3", "bb/w4", "ca/w5"}, u"a w1\nb w2\n"},
      {{"a/w1", "A/w2", "a/w3", "bc/w4"}, u"a w1\nA w2\na w3\n"},
      // No one-key code at all: no prompt line.
      {{"ab/w1", "ba/w2"}, u""},
      // The walk reaching the end of the list simply ends.
      {{"a/w1", "b/w2", "c/w3"}, u"a w1\nb w2\nc w3\n"},
      {{"a/w1", "ab/w2", "ac/w3"}, u"a w1\n"},
      {{"x/only"}, u"x only\n"},
      // Empty codes take no part; a code whose one character takes several bytes is longer.
      {{"/e1", "/e2", "a/w1", "b/w2"}, u"a w1\nb w2\n"},
      {{"é/w1", "a/w2"}, u""},
  };
  // Runs are judged by neighbours: a, A, a gives three lines. A longer code ends the walk, so
  // "a/w2" after "é/w1" yields nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.sorted));
    EXPECT_EQ(BuildCharPrompts(ListOf(c.sorted)), c.prompts);
  }
}

TEST(BuildCharPrompts, EmptyListIsAListIndexFailure) {
  try {
    BuildCharPrompts(TEntryList{});
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::kListIndex);
    EXPECT_STREQ(failure.what(), "List index out of bounds (0)");
  }
}

TEST(ReadHeaderFile, EveryLineEndsInOneLineFeed) {
  ScopedTempDir dir;
  struct Case {
    const char* locale;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"C.UTF-8", "", u""},
      {"C.UTF-8", "a\r\nb", u"a\nb\n"},
      {"C.UTF-8", "a\r\nb\n", u"a\nb\n"},
      {"C.UTF-8", "\n\n", u"\n\n"},
      {"C.UTF-8", "名\xF0\x9F\x98\x80\xFF\n", u"名\xD83D\xDE00?\n"},
      {"C", "\xE5\x90\x8D\n", u"???\n"},
  };
  // The locale decides the decoding: three bytes of one character become three question marks
  // under "C".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    ScopedLocale locale(c.locale);
    // The temporary stream closes within this call, so the bytes are on file before the read.
    WriteFile(dir / "h", c.bytes);
    EXPECT_EQ(ReadHeaderFile(dir / "h"), c.text);
  }
}

}  // namespace
}  // namespace tabulor
