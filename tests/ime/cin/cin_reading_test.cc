#include "ime/cin/cin_reading.h"

#include <gtest/gtest.h>

#include <string>

namespace tabulor::ime::cin {
namespace {

TEST(CinReadingTest, CodeFates) {
  struct TCase {
    std::string code;
    CinFate fate;
  };
  const TCase cases[] = {
      {"a", CinFate::kKept},
      {"Zz09!~", CinFate::kKept},
      {"aaaaaaaaaa", CinFate::kKept},          // 10 keys, hime's most
      {"aaaaaaaaaaa", CinFate::kCodeTooLong},  // 11: hime-cin2gtab refuses the file
      {"", CinFate::kEmptyCode},
      {"#a", CinFate::kKeyNotTaken},  // a comment line in hime, gcin, PIME, jscin
      {"a#", CinFate::kKeyNotTaken},  // "#" cannot be named under %keyname
      {"a b", CinFate::kKeyNotTaken},
      {"a\tb", CinFate::kKeyNotTaken},
      {"\xC3\xA9", CinFate::kKeyNotTaken},  // é: hime indexes its key table with it
      {"%a", CinFate::kReadAsCommand},      // jscin: a command inside %chardef
      {"a%", CinFate::kKept},
      {"a%chardef", CinFate::kReadAsCommand},  // PIME passes the line over
      {"a%CharDef", CinFate::kReadAsCommand},  // written in lower case, as every reader folds it
  };
  for (const TCase& c : cases) EXPECT_EQ(CinCodeFate(c.code), c.fate) << c.code;
  EXPECT_EQ(CinCodeFate("aaaaaaaaaa", MaxCinCodeLength(63)), CinFate::kCodeTooLong);
  EXPECT_EQ(CinCodeFate("aaaaaaaaa", MaxCinCodeLength(63)), CinFate::kKept);
  EXPECT_EQ(MaxCinCodeLength(62), kMaxCodeLength);
}

TEST(CinReadingTest, WordFates) {
  struct TCase {
    std::u16string word;
    CinFate fate;
  };
  const TCase cases[] = {
      {u"中", CinFate::kKept},
      {u"#中", CinFate::kKept},  // a value, not a line start: every reader keeps it
      {u"%中", CinFate::kKept},
      {u"\U00020000", CinFate::kKept},
      {u"", CinFate::kEmptyWord},
      {u"中 文", CinFate::kWordWithSpace},       // jscin keeps "中"
      {u"中\u3000文", CinFate::kWordWithSpace},  // PIME makes it U+3000 alone
      {u"中\u00A0", CinFate::kWordWithSpace},
      {u"中\t", CinFate::kWordWithSpace},
      {u"中\x01", CinFate::kWordNotCarried},
      {std::u16string(1, char16_t(0xD800)), CinFate::kWordNotCarried},
      {u"x%chardef", CinFate::kReadAsCommand},
      {std::u16string(133, u'中') + u"ab", CinFate::kKept},  // 401 bytes
      {std::u16string(134, u'中'), CinFate::kWordTooLong},   // 402 bytes
  };
  for (const TCase& c : cases) EXPECT_EQ(CinWordFate(c.word), c.fate);
}

TEST(CinReadingTest, TheCodeIsJudgedBeforeTheWord) {
  EXPECT_EQ(CinEntryFate(u"", "#a"), CinFate::kKeyNotTaken);
  EXPECT_EQ(CinEntryFate(u"中 文", "a"), CinFate::kWordWithSpace);
  EXPECT_EQ(CinEntryFate(u"中", "a"), CinFate::kKept);
}

}  // namespace
}  // namespace tabulor::ime::cin
