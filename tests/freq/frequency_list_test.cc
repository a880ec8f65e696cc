#include "freq/frequency_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "main/driver.h"
#include "test_support.h"

namespace tabulor {
namespace {

using namespace tabulor::freq;

using testing::ScopedLocale;

// Loads pv.txt text from a scratch directory made the current one.
class FrequencyListTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = std::filesystem::current_path(); }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    main::ResetRun();
  }
  void Load(const std::string& text) {
    std::filesystem::current_path(dir_.path());
    testing::WriteFile("pv.txt", text);
    main::ResetRun();
    LoadFrequencyList(FrequencyList);
    std::filesystem::current_path(previous_);
  }
  std::vector<std::pair<std::string, std::int32_t>> LoadedRows() const {
    std::vector<std::pair<std::string, std::int32_t>> rows;
    for (std::size_t i = 0; i < FrequencyList.size(); ++i) {
      rows.emplace_back(FrequencyList.Word(i), FrequencyList.PV(i));
    }
    return rows;
  }

  testing::ScopedTempDir dir_;
  std::filesystem::path previous_;
};

using Rows = std::vector<std::pair<std::string, std::int32_t>>;

TEST_F(FrequencyListTest, LoadsRowsUpToEnd) {
  Load("\xEF\xBB\xBFw 1\r\n 5\nb  +6\nc\r $1F\nd 0x1f\n-5\nEND\nnot a row\n");  // a lone CR is
                                                                                // dropped
  EXPECT_EQ(LoadedRows(),
            (Rows{{"\xEF\xBB\xBFw", 1}, {"", 5}, {"b", 6}, {"c", 31}, {"d", 31}, {"", -5}}));
  Load("END");
  EXPECT_EQ(LoadedRows(), Rows{});
}

TEST_F(FrequencyListTest, LookupByHalving) {
  ScopedLocale locale("C.UTF-8");
  struct Case {
    std::string pv;
    std::u16string word;
    std::int32_t value;
  } cases[] = {
      {"END\n", u"a", 0},
      {"a 1\nb 2\nc 3\nEND\n", u"c", 3},
      {"a 1\nb 2\nc 3\nEND\n", u"A", 0},  // exact: another case is another word
      {"a 1\na 2\nb 3\nEND\n", u"a", 2},  // the middle row is met first
      {"b 1\na 2\nEND\n", u"a", 0},       // out of order: missed
      {"b 1\na 2\nEND\n", u"b", 1},
      {"ab 1\nabc 2\nEND\n", u"ab", 1},     // a prefix comes first
      {"z 5\n\xC3\xA9 4\nEND\n", u"é", 4},  // bytes are unsigned: é comes after z
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pv);
    Load(c.pv);
    EXPECT_EQ(LookupFrequency(FrequencyList, c.word), c.value);
  }
  // The row the halving meets, for a repeated word and for one that it misses.
  Load("a 1\na 2\nb 3\nEND\n");
  EXPECT_EQ(FrequencyList.LookupRow("a"), 1u);
  Load("b 1\na 2\nEND\n");
  EXPECT_EQ(FrequencyList.LookupRow("a"), TFrequencyList::kNoRow);
}

// The search from a hint must give what the halving gives, for lists in order, with repeated
// words, and out of order, whatever the hint.
TEST_F(FrequencyListTest, SearchFromAHintGivesTheHalvingsValue) {
  std::mt19937 random(7);
  const std::string letters = "ab\xC3\xA9";
  auto random_word = [&] {
    std::string word(random() % 4, ' ');
    for (char& byte : word) byte = letters[random() % letters.size()];
    return word;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> words(random() % 40);
    for (auto& word : words) word = random_word();
    if (round % 3 != 2) std::sort(words.begin(), words.end());  // in order, with repeats
    if (round % 3 == 1) words.erase(std::unique(words.begin(), words.end()), words.end());
    std::string pv;
    for (std::size_t i = 0; i < words.size(); ++i)
      pv += words[i] + " " + std::to_string(i + 1) + "\n";
    Load(pv + "END\n");
    std::size_t hint = random() % (words.size() + 2);
    for (int probe = 0; probe < 30; ++probe) {
      std::string word = random_word();
      SCOPED_TRACE(pv + "word '" + word + "'");
      ASSERT_EQ(FrequencyList.LookupNear(word, hint), FrequencyList.Lookup(word));
    }
  }
}

TEST_F(FrequencyListTest, WordsTheLocaleCannotHoldAreLookedUpAsMarks) {
  ScopedLocale locale("C");
  Load("?? 8\nEND\n");
  EXPECT_EQ(LookupFrequency(FrequencyList, u"中文"), 8);
  EXPECT_EQ(LookupFrequency(FrequencyList, u"中"), 0);
}

}  // namespace
}  // namespace tabulor
