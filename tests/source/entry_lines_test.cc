#include "source/entry_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace tabulor::source {
namespace {

// Lines of every kind of step: several entries on a line, lines without entries between, far
// jumps, and enough entries to cross blocks, a far jump right at a block's start among them.
TEST(EntryLinesTest, GivesBackTheLineOfEveryEntry) {
  TEntryLines lines;
  std::vector<std::uint64_t> expected;
  std::uint64_t line = 3;
  for (std::size_t i = 0; i < 1000; ++i) {
    std::size_t count = i % 3;
    line += i % 7 == 0 ? 254 + i : 1 + i % 2;
    if (i == 20) line += std::uint64_t{1} << 40;
    lines.Add(line, count);
    expected.insert(expected.end(), count, line);
  }
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t number = 0; number < expected.size(); ++number) {
    ASSERT_EQ(lines.LineOf(number), expected[number]) << number;
  }
}

}  // namespace
}  // namespace tabulor::source
