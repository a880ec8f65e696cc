// Items ordered by an eight-byte prefix of their text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tabulor::runtime {

/// An item to be ordered by an eight-byte prefix of its text (see BigEndianPrefix).
struct TPrefixed {
  std::uint64_t prefix;
  std::uint32_t index;
};

/// Sorts `items` by the lowest `bytes` bytes of `key(item)`, a 64-bit value, stably, one byte
/// at a time from the lowest: linear in the number of items. Each pass is a counting sort; a
/// pass in which every key has the same byte would move nothing and is left out.
template <typename Item, typename Key>
void SortByKeyBytes(std::vector<Item>& items, Key key, unsigned bytes = 8) {
  const unsigned passes = std::min(bytes, 8u);
  // A few items are ordered sooner by comparing them than by counting 256 buckets a pass.
  constexpr std::size_t kFew = 64;
  if (items.size() <= kFew) {
    const std::uint64_t mask =
        passes == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * passes)) - 1;
    std::stable_sort(items.begin(), items.end(),
                     [&key, mask](const Item& first, const Item& second) {
                       return (key(first) & mask) < (key(second) & mask);
                     });
    return;
  }
  std::vector<std::array<std::size_t, 256>> counts(passes);
  for (auto& count : counts) count.fill(0);
  for (const Item& item : items) {
    std::uint64_t value = key(item);
    for (unsigned pass = 0; pass < passes; ++pass) ++counts[pass][(value >> (8 * pass)) & 0xFF];
  }
  std::vector<Item> other(items.size());
  for (unsigned pass = 0; pass < passes; ++pass) {
    auto& count = counts[pass];
    if (std::find(count.begin(), count.end(), items.size()) != count.end()) continue;
    std::size_t start = 0;
    for (std::size_t& bucket : count) start += std::exchange(bucket, start);
    for (const Item& item : items) other[count[(key(item) >> (8 * pass)) & 0xFF]++] = item;
    items.swap(other);
  }
}

/// Sorts by the whole prefix.
inline void SortByPrefix(std::vector<TPrefixed>& items) {
  SortByKeyBytes(items, [](const TPrefixed& item) { return item.prefix; });
}

}  // namespace tabulor::runtime
