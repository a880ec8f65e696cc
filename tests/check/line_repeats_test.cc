#include "check/line_repeats.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tabulor::check {
namespace {

using TRepeat = TLineRepeats::TRepeat;

// The repeats as a map of every text to its first line finds them.
std::vector<TRepeat> RepeatsByMap(const std::vector<std::u16string>& lines) {
  std::map<std::u16string, std::uint32_t> first;
  std::vector<TRepeat> repeats;
  for (std::uint32_t number = 1; number <= lines.size(); ++number) {
    auto [place, added] = first.try_emplace(lines[number - 1], number);
    if (!added) repeats.push_back({number, place->second});
  }
  return repeats;
}

std::vector<TRepeat> RepeatsFound(const std::vector<std::u16string>& lines) {
  TLineRepeats repeats;
  for (std::uint32_t number = 1; number <= lines.size(); ++number) {
    repeats.Add(lines[number - 1], number);
  }
  return repeats.TakeRepeats();
}

// Lines numbered 1 to `count`: distinct texts, with every `every`-th line a copy of one of a
// few texts seen before; `crowd` copies of one more text come last, more than a bucket sorts
// by insertion.
std::vector<std::u16string> Lines(std::size_t count, std::size_t every, std::size_t crowd) {
  std::vector<std::u16string> lines;
  for (std::size_t i = 0; i < count; ++i) {
    if (every != 0 && i >= every && i % every == 0) {
      lines.push_back(lines[(i * 7) % (i / 2)]);
    } else {
      lines.push_back(u"字" + std::u16string(1, static_cast<char16_t>(0x4E00 + i % 20000)) +
                      u"abc" + std::u16string(1, static_cast<char16_t>(u'a' + i / 20000)));
    }
  }
  for (std::size_t i = 0; i < crowd; ++i) lines.push_back(u"又ab");
  return lines;
}

TEST(LineRepeatsTest, FindsEachRepeatWithItsFirstLineInLineOrder) {
  struct TCase {
    std::size_t count, every, crowd;
  };
  for (const TCase& c : std::vector<TCase>{{0, 0, 0},  // no lines
                                           {5, 2, 0},  // a few, sorted whole
                                           {1, 0, 3},
                                           {3000, 3, 0},  // bucketed
                                           {70000, 5, 40}}) {
    std::vector<std::u16string> lines = Lines(c.count, c.every, c.crowd);
    std::vector<TRepeat> expected = RepeatsByMap(lines);
    std::vector<TRepeat> found = RepeatsFound(lines);
    ASSERT_EQ(found.size(), expected.size()) << c.count << " lines";
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].line, expected[i].line) << c.count << " lines, repeat " << i;
      EXPECT_EQ(found[i].first, expected[i].first) << c.count << " lines, repeat " << i;
    }
  }
}

}  // namespace
}  // namespace tabulor::check
