/*
 * Pins down that a key set gathers whole UTF-8 characters, not bytes, over several calls, in
 * first-seen order until sorted, and that code lengths count characters too.
 */
#include "ime/libime/key_set.h"

#include <gtest/gtest.h>

namespace tabulor::ime::libime {
namespace {

TEST(KeySetTest, HoldsWhatWasAddedOnceAndNoSpaces) {
  TKeySet keys;
  keys.Add("cab\tb a;");
  keys.Add("é");
  EXPECT_EQ(keys.Text(), "cab;é");
  EXPECT_TRUE(keys.Holds("abc;"));
  EXPECT_TRUE(keys.Holds("aé"));
  EXPECT_FALSE(keys.Holds("ad"));
  EXPECT_FALSE(keys.Holds("a b"));
  // ü shares its first byte, C3, with the held é, so the lookup must compare whole characters.
  EXPECT_FALSE(keys.Holds("ü"));
  EXPECT_FALSE(keys.Holds("\xC3"));  // no whole character
  EXPECT_TRUE(keys.Holds(""));
}

TEST(KeySetTest, SortsItsTextByCodePoint) {
  TKeySet keys;
  keys.Add("zé;a");
  keys.Add("ä");
  keys.SortText();
  EXPECT_EQ(keys.Text(), ";azäé");
}

TEST(KeySetTest, CountsCharactersAsLibimeCountsCodeLengths) {
  EXPECT_EQ(Utf8CharacterCount(""), 0u);
  EXPECT_EQ(Utf8CharacterCount("abcde"), 5u);
  EXPECT_EQ(Utf8CharacterCount("éé"), 2u);
  // A lead byte with nothing after it counts as one character: 1 + 1.
  EXPECT_EQ(Utf8CharacterCount("a\xC3"), 2u);
}

}  // namespace
}  // namespace tabulor::ime::libime
