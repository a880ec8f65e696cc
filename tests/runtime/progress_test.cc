/*
 * Checks at which positions of a run of n steps a progress mark is due. Advance remembers the last
 * mark between calls, so one TProgressMarks object serves one run with rising positions. A mark
 * falls due once progress is more than two percent past the last mark's percentage. The tests
 * compare Advance with fixed lists and with MarkDue, whose caller has to keep that percentage
 * itself.
 */
#include "runtime/progress.h"

#include <gtest/gtest.h>

namespace tabulor {
namespace {

using namespace tabulor::runtime;

// Positions 0..n-1 before which the table writer puts a mark.
std::vector<std::uint64_t> MarkPositions(std::uint64_t n) {
  TProgressMarks marks;
  std::vector<std::uint64_t> positions;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (marks.Advance(i, n)) positions.push_back(i);
  }
  return positions;
}

bool Contains(const std::vector<std::uint64_t>& positions, std::uint64_t position) {
  return std::find(positions.begin(), positions.end(), position) != positions.end();
}

TEST(TProgressMarks, MarkCounts) {
  EXPECT_EQ(MarkPositions(1).size(), 0u);
  EXPECT_EQ(MarkPositions(2), (std::vector<std::uint64_t>{1}));
  EXPECT_EQ(MarkPositions(10).size(), 9u);
  std::vector<std::uint64_t> every_third;
  for (std::uint64_t i = 3; i < 100; i += 3) every_third.push_back(i);
  EXPECT_EQ(MarkPositions(100), every_third);
}

TEST(TProgressMarks, ExtendedPrecisionRounding) {
  // At 15 and 30 of 50 the exact difference is 2; the rounded one is just above.
  EXPECT_EQ(MarkPositions(50),
            (std::vector<std::uint64_t>{2,  4,  6,  8,  10, 12, 14, 15, 17, 19, 21, 23, 25,
                                        27, 29, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48}));
  // The first mark is at 21, which is 2.1 percent and is remembered as 2, so the next one needs
  // more than 4. Position 300 is exactly 2 past 28 and is marked through rounding, while 320,
  // exactly 2 past 30, is not.
  std::vector<std::uint64_t> thousand = MarkPositions(1000);
  EXPECT_EQ(thousand.size(), 49u);
  EXPECT_EQ(thousand.front(), 21u);
  for (std::uint64_t position : {300u, 540u, 600u}) EXPECT_TRUE(Contains(thousand, position));
  EXPECT_FALSE(Contains(thousand, 320));
}

TEST(TProgressMarks, SameMarksAsTheRuleAtEveryStep) {
  for (std::uint64_t n = 1; n <= 3000; n += n < 300 ? 1 : 37) {
    std::vector<std::uint64_t> expected;
    std::int32_t last = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
      if (MarkDue(i, n, last)) {
        expected.push_back(i);
        last = static_cast<std::int32_t>(i * 100 / n);
      }
    }
    ASSERT_EQ(MarkPositions(n), expected) << "n = " << n;
  }
}

TEST(TProgressMarks, LargeTotalsDoNotOverflow) {
  TProgressMarks marks;
  // Half of this total times 100 needs 46 bits, so 32-bit arithmetic would overflow.
  const std::uint64_t total = std::uint64_t{1} << 40;
  EXPECT_TRUE(marks.Advance(total / 2, total));
  EXPECT_FALSE(marks.Advance(total / 2 + 1, total));
  EXPECT_TRUE(marks.Advance(total, total));
}

}  // namespace
}  // namespace tabulor
