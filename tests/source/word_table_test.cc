#include "source/word_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "test_support.h"

namespace tabulor {
namespace {

using namespace tabulor::source;

using testing::ScopedLocale;

// Every word must come back with its own index and text: words that share their first units,
// differ only in length or in a zero unit, or are longer than what a slot holds.
TEST(WordTable, EachDistinctWordKeepsItsOwnIndex) {
  ScopedLocale locale("C.UTF-8");
  TWordTable table;
  table.Reserve(1000);                   // far too few: the index must still grow
  using namespace std::string_literals;  // u"..."s keeps zero units
  std::vector<std::u16string> words = {
      u"中"s,  u"中国"s, u"中国人"s, u"中国人民"s, u"中国人民银"s, u"中国人民银行"s, u"a"s,
      u"ab"s,  u"abc"s,  u"abcd"s,   u"abcde"s,    u"abcdf"s,      u"\0"s,           u"\0\0"s,
      u"\0a"s, u"a\0"s,  u"中\0国"s, u"中国\0"s,   u"\xD800"s,     u"\xD800\xDC00"s};
  // Enough words to grow the index several times.
  for (std::size_t i = 0; i < 40000; ++i) {
    words.push_back(u"词"s + char16_t(0x4E00 + i % 9000) + std::u16string(i / 9000, u'x'));
  }
  std::map<std::u16string, std::uint32_t> indexes;
  for (int pass = 0; pass < 3; ++pass) {
    if (pass == 2) table.ReleaseIndex();  // found again through a rebuilt index
    for (const std::u16string& word : words) {
      std::uint32_t index = table.Intern(word);
      auto [known, added] = indexes.emplace(word, index);
      ASSERT_EQ(known->second, index) << "pass " << pass;
      ASSERT_EQ(table.Wide(index), word);
    }
  }
  EXPECT_EQ(table.size(), indexes.size());
}

}  // namespace
}  // namespace tabulor
