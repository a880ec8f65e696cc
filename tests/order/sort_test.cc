#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "entry_support.h"
#include "hard_orders.h"
#include "order/compare.h"
#include "order/keyed_sort.h"
#include "order/sort_list.h"
#include "runtime/encoding.h"
#include "test_support.h"

namespace tabulor {
namespace {

using namespace tabulor::runtime;
using namespace tabulor::source;
using namespace tabulor::order;

using testing::ScopedLocale;

// Entries given as code and word; sorted with both orderings, which must agree. The result
// is written as "code/word" with the word in the locale's character set.
std::vector<std::string> SortedEntries(
    const std::vector<std::pair<std::string, std::u16string>>& entries) {
  TEntryList list;  // words are converted under the current locale
  for (const auto& [code, word] : entries) testing::AddEntry(list, code, word);
  std::vector<TCChar*> items;
  for (std::size_t i = 0; i < list.Count(); ++i) items.push_back(list.Added(i));
  std::vector<TCChar*> converted_once = items;
  SortList(items, [&list](const TCChar* a, const TCChar* b) { return CompareEntries(list, a, b); });
  SortList(converted_once, [&list](const TCChar* a, const TCChar* b) {
    return CompareEntriesConverted(list, a, b);
  });
  EXPECT_EQ(items, converted_once);
  SortEntriesByKeys(list);
  std::vector<TCChar*> keyed;
  for (std::size_t i = 0; i < list.Count(); ++i) keyed.push_back(list.Added(list.Order()[i]));
  EXPECT_EQ(items, keyed);
  std::vector<std::string> result;
  for (const TCChar* entry : items) {
    result.push_back(std::string(list.Code(*entry)) + "/" + WideToNarrow(list.Word(*entry)));
  }
  return result;
}

// Entries written as "code/word", in a UTF-8 locale.
std::vector<std::string> Sorted(const std::vector<std::string>& entries) {
  std::vector<std::pair<std::string, std::u16string>> pairs;
  for (const std::string& text : entries) {
    auto slash = text.find('/');
    pairs.emplace_back(text.substr(0, slash), NarrowToWide(text.substr(slash + 1)));
  }
  return SortedEntries(pairs);
}

using List = std::vector<std::string>;

TEST(SortList, OrderingExamples) {
  ScopedLocale locale("C.UTF-8");
  struct Case {
    List before, after;
  } cases[] = {
      {{}, {}},
      {{"b/x"}, {"b/x"}},
      {{"z/w1", "aa/w2"}, {"z/w1", "aa/w2"}},
      {{"aa/w2", "z/w1"}, {"z/w1", "aa/w2"}},
      {{"AC/w2", "ab/w1"}, {"ab/w1", "AC/w2"}},
      {{"aa/w2", "A1/w1"}, {"A1/w1", "aa/w2"}},
      {{"a_/w1", "ab/w2"}, {"ab/w2", "a_/w1"}},
      {{"ab/y", "ab/x"}, {"ab/x", "ab/y"}},
      {{"x/abc", "x/ab"}, {"x/ab", "x/abc"}},
      {{"/b", "a/c", "/a"}, {"/a", "/b", "a/c"}},  // an empty code comes first
      // Entries that compare as equal end where the partitioning leaves them.
      // Codes that differ only in letter case: every pair is equal.
      {{"abc/w", "abC/w"}, {"abC/w", "abc/w"}},
      {{"abc/w", "abC/w", "aBc/w"}, {"aBc/w", "abC/w", "abc/w"}},
      {{"abc/w", "abC/w", "aBc/w", "aBC/w"}, {"aBc/w", "aBC/w", "abc/w", "abC/w"}},
      {{"abc/w", "abC/w", "aBc/w", "aBC/w", "Abc/w"},
       {"aBC/w", "Abc/w", "aBc/w", "abc/w", "abC/w"}},
      {{"ab/a", "AB/m", "ab/z"}, {"ab/z", "AB/m", "ab/a"}},
      {{"ab/x1", "b/y", "AB/x2", "a/z", "Ab/x3", "ab/w"},
       {"a/z", "b/y", "ab/w", "Ab/x3", "ab/x1", "AB/x2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.before));
    EXPECT_EQ(Sorted(c.before), c.after);
  }
}

TEST(SortList, WordsOutsideTheLocaleCompareAsMarks) {
  ScopedLocale locale("C");
  // Both words convert to "?", so they are equal and swap like any equal pair, while "A"
  // still comes after them.
  EXPECT_EQ(SortedEntries({{"a", u"A"}, {"a", u"中"}, {"a", u"文"}}), (List{"a/?", "a/?", "a/A"}));
}

TEST(CompareNoCase, FoldsOnlyAsciiLetters) {
  struct Case {
    std::string first, second;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0}, {"ab", "abc", -1}, {"", "a", -1},       {"[", "z", 1},
      {"{", "Z", 1},     {"1", "A", -1},    {"\xE9", "\xC9", 1}, {"a", "\x80", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " vs " + c.second);
    int result = CompareNoCase(c.first, c.second);
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
  }
}

TEST(SortList, PackedKeysGiveTheSameArrangement) {
  ScopedLocale locale("C.UTF-8");
  std::mt19937 random(7);
  const std::vector<std::string> letters = {"a", "A", "b", "B", "z", "_", "1", "\xC3\xA9", "~"};
  const std::vector<std::u16string> units = {u"中", u"a", u"A", u"b", u"é", u"É", u"[", u"\xD800"};
  for (unsigned round = 0; round < 20; ++round) {
    std::vector<std::pair<std::string, std::u16string>> entries;
    for (int i = 0; i < 3000; ++i) {
      std::string code;
      std::size_t length = random() % 10;  // both sides of the packed length limit
      for (std::size_t k = 0; k < length; ++k) code += letters[random() % (round % 6 + 4)];
      std::u16string word;
      std::size_t word_length = 1 + random() % 12;
      for (std::size_t k = 0; k < word_length; ++k) word += units[random() % units.size()];
      entries.emplace_back(code, word);
    }
    SortedEntries(entries);  // compares the arrangements of all three sorts
  }
}

// The partition sort as it is defined, one scan step at a time.
template <typename T, typename Compare>
void ReferenceSortRange(std::vector<T>& items, std::ptrdiff_t left, std::ptrdiff_t right,
                        Compare compare) {
  std::ptrdiff_t i = left;
  std::ptrdiff_t j = right;
  T pivot = items[static_cast<std::size_t>((left + right) / 2)];
  do {
    while (compare(items[static_cast<std::size_t>(i)], pivot) < 0) ++i;
    while (compare(items[static_cast<std::size_t>(j)], pivot) > 0) --j;
    if (i <= j) {
      std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (left < j) ReferenceSortRange(items, left, j, compare);
  if (i < right) ReferenceSortRange(items, i, right, compare);
}

TEST(SortList, BlockScansMakeTheExchangesOfSingleSteps) {
  // Orderings with many equal entries, one of them not transitive, so that the arrangement
  // shows every exchange.
  auto coarse = [](int a, int b) { return a / 16 - b / 16; };
  auto near = [](int a, int b) { return a - b >= -3 && a - b <= 3 ? 0 : a - b; };
  auto no_small = [](int*, std::ptrdiff_t) { return false; };
  std::mt19937 random(11);
  for (std::size_t n : {1u, 2u, 31u, 32u, 33u, 127u, 128u, 129u, 300u, 1000u, 4099u, 100000u}) {
    for (int spread : {4, 1000, 1 << 30}) {
      SCOPED_TRACE(::testing::Message() << n << " entries, spread " << spread);
      std::vector<int> input(n);
      for (int& value : input) value = static_cast<int>(random() % static_cast<unsigned>(spread));
      for (int pattern = 0; pattern < 3; ++pattern) {
        std::vector<int> items = input;
        if (pattern == 1) std::sort(items.begin(), items.end());
        if (pattern == 2) std::sort(items.rbegin(), items.rend());
        std::vector<int> expected = items;
        std::vector<int> near_items = items;
        std::vector<int> near_expected = items;
        std::vector<int> step_by_step = items;
        std::vector<int> near_step_by_step = items;
        ReferenceSortRange(expected, 0, static_cast<std::ptrdiff_t>(n) - 1, coarse);
        SortList(items, coarse, no_small);
        SortList(step_by_step, coarse);
        EXPECT_EQ(items, expected);
        EXPECT_EQ(step_by_step, expected);
        ReferenceSortRange(near_expected, 0, static_cast<std::ptrdiff_t>(n) - 1, near);
        SortList(near_items, near, no_small);
        SortList(near_step_by_step, near);
        EXPECT_EQ(near_items, near_expected);
        EXPECT_EQ(near_step_by_step, near_expected);
      }
    }
  }
}

// Codes that spell each rank in base 26, in the given order: plain, each rank as four entries
// of which some compare as equal (another word, letters in other cases), or codes too long for
// a key.
std::vector<std::pair<std::string, std::u16string>> HardEntries(
    const std::vector<std::uint32_t>& ranks, int kind) {
  std::vector<std::pair<std::string, std::u16string>> entries;
  for (std::uint32_t rank : ranks) {
    std::string code = kind == 2 ? "longcode" : "";
    for (std::uint32_t power = 26 * 26 * 26; power > 0; power /= 26) {
      code += static_cast<char>('a' + rank / power % 26);
    }
    std::u16string word(1, static_cast<char16_t>(u'一' + rank % 500));
    entries.emplace_back(code, word);
    if (kind == 0) continue;
    entries.emplace_back(code, word + u"二");
    std::string upper = code;
    upper.back() = static_cast<char>(upper.back() - 0x20);
    entries.emplace_back(upper, word);
    upper[1] = static_cast<char>(upper[1] - 0x20);
    entries.emplace_back(upper, u"三");
  }
  return entries;
}

TEST(SortList, HardOrdersGiveTheSameArrangement) {
  ScopedLocale locale("C.UTF-8");
  const std::uint32_t n = 1500;
  for (const auto& [name, ranks] : {std::pair{"organ pipe", hard_orders::organ_pipe(n)},
                                    std::pair{"two runs", hard_orders::two_runs(n)},
                                    std::pair{"adversary", hard_orders::adversary(n)}}) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(::testing::Message() << name << ", kind " << kind);
      SortedEntries(HardEntries(ranks, kind));  // compares the arrangements of all three sorts
    }
  }
}

TEST(SortList, AdversaryTakesFewSteps) {
  // The adversary's order makes every pass of the plain sort split off a single entry, about
  // n^2/2 comparisons; the sort with the range tree takes a small multiple of n log^2 n steps.
  const std::uint32_t n = 20000;
  std::vector<std::uint32_t> ranks = hard_orders::adversary(n);
  std::vector<std::uint32_t> plain = ranks;
  std::uint64_t comparisons = 0;
  SortList(plain, [&](std::uint32_t a, std::uint32_t b) {
    ++comparisons;
    return a < b ? -1 : a > b ? 1 : 0;
  });
  EXPECT_TRUE(std::is_sorted(plain.begin(), plain.end()));
  EXPECT_GT(comparisons, std::uint64_t{n} * n / 4);

  TEntryList list;
  for (const auto& [code, word] : HardEntries(ranks, 0)) testing::AddEntry(list, code, word);
  std::uint64_t steps = 0;
  SortEntriesByKeys(list, &steps);
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_EQ(ranks[list.Order()[i]], i);
  }
  double log_n = std::log2(double{n});
  EXPECT_LT(static_cast<double>(steps), 4 * n * log_n * log_n);
}

TEST(SortList, ManyEqualEntriesStayBalanced) {
  // All-equal keys: each pass splits its range in half, so this finishes quickly and the
  // recursion stays shallow.
  std::vector<int> items(1 << 20, 7);
  long comparisons = 0;
  SortList(items, [&](int a, int b) {
    ++comparisons;
    return a - b;
  });
  EXPECT_LT(comparisons, 25L * (1 << 20));
}

}  // namespace
}  // namespace tabulor
