#include "ime/rime/rime_reading.h"

#include <gtest/gtest.h>

namespace tabulor::ime::rime {
namespace {

// Each case was tried with librime 1.8.5: rime_deployer --compile, and typing through its C API.
TEST(RimeReadingTest, WhatRimeCompilesAndTypes) {
  struct Case {
    std::u16string word;
    std::string code;
    std::size_t max_code_length;
    RimeFate fate;
  };
  const Case cases[] = {
      {u"中", "zh", 4, RimeFate::kKept},
      {u"#中", "z,1.", 4, RimeFate::kKept},             // "# no comment" keeps the word
      {u"中 国", "zg", 0, RimeFate::kKept},             // a space in a word is kept
      {u"中", "", 4, RimeFate::kEmptyCode},             // the compiler would encode it
      {u"中", "a b", 4, RimeFate::kCodeBreaksColumns},  // two syllables
      {u"中", "a\tb", 4, RimeFate::kCodeBreaksColumns},
      {u"中", "a\vb", 4, RimeFate::kCodeBreaksColumns},    // two syllables, as at a space
      {u"中", "a\f", 4, RimeFate::kCodeBreaksColumns},     // an empty syllable at the end
      {u"中", "a\x1F", 4, RimeFate::kCodeNotTypable},      // no white space in the C locale
      {u"中", "a\xC2\x85", 4, RimeFate::kCodeNotTypable},  // NEL: split in no locale
      {u"中", "a\xC2\xA0", 4, RimeFate::kCodeNotTypable},  // a no-break space
      {u"中\t国", "zg", 4, RimeFate::kWordBreaksColumns},
      {u"中\n", "zg", 4, RimeFate::kWordBreaksColumns},
      {u"中\r", "", 4, RimeFate::kEmptyCode},  // the code's fate first
      {u"中", "z\xC3\xA9", 4, RimeFate::kCodeNotTypable},
      {u"中", "z\x7F", 4, RimeFate::kCodeNotTypable},
      {u"中", "zhon", 4, RimeFate::kKept},
      {u"中", "zhong", 4, RimeFate::kCodeTooLong},  // the speller commits at four keys
      {u"中", "zhong", 0, RimeFate::kKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(RimeEntryFate(c.word, c.code, c.max_code_length), c.fate);
  }
  // From the facts found once: what the code says first, then the word.
  EXPECT_EQ(RimeEntryFate(RimeFate::kEmptyCode, true), RimeFate::kEmptyCode);
  EXPECT_EQ(RimeEntryFate(RimeFate::kCodeTooLong, true), RimeFate::kWordBreaksColumns);
  EXPECT_EQ(RimeEntryFate(RimeFate::kCodeNotTypable, false), RimeFate::kCodeNotTypable);
  EXPECT_TRUE(LeavesOut(RimeFate::kDuplicate));
  // What a warning says of a split code: a vertical tab or a form feed alone are named.
  EXPECT_TRUE(SplitsOnlyAtPageSpace("a\vb\f"));
  EXPECT_FALSE(SplitsOnlyAtPageSpace("a\v b"));
  EXPECT_FALSE(SplitsOnlyAtPageSpace("a\tb\v"));
  EXPECT_FALSE(SplitsOnlyAtPageSpace("ab"));
  EXPECT_FALSE(LeavesOut(RimeFate::kCodeTooLong));
}

}  // namespace
}  // namespace tabulor::ime::rime
