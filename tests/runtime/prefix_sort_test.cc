#include "runtime/prefix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tabulor::runtime {
namespace {

// The counting sort of many items and the comparison sort of a few must both give the stable
// order of the key bytes asked for: sizes on both sides of the switch, keys with many ties.
TEST(PrefixSort, OrdersByTheLowKeyBytesStablyAtEverySize) {
  std::mt19937_64 random(7);
  constexpr std::size_t kSizes[] = {0, 1, 2, 63, 64, 65, 300};
  for (std::size_t size : kSizes) {
    for (unsigned bytes : {1u, 3u, 8u}) {
      std::vector<TPrefixed> items(size);
      for (std::uint32_t i = 0; i < size; ++i) {
        // Few distinct low bytes, so that equal keys are common, and high bytes that only the
        // eight-byte sort may look at.
        items[i] = {(random() & 0xFFFF'0000'0000'0000u) | (random() % 5) | (random() % 3) << 16, i};
      }
      std::uint64_t mask = bytes == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
      std::vector<TPrefixed> expected = items;
      std::stable_sort(expected.begin(), expected.end(),
                       [mask](const TPrefixed& a, const TPrefixed& b) {
                         return (a.prefix & mask) < (b.prefix & mask);
                       });
      SortByKeyBytes(
          items, [](const TPrefixed& item) { return item.prefix; }, bytes);
      ASSERT_EQ(items.size(), expected.size());
      for (std::size_t i = 0; i < size; ++i) {
        EXPECT_EQ(items[i].index, expected[i].index) << "size " << size << ", bytes " << bytes;
      }
    }
  }
}

}  // namespace
}  // namespace tabulor::runtime
