#include "order/keyed_sort.h"

#include <algorithm>
#include <vector>

#include "order/compare.h"
#include "order/sort_list.h"
#include "order/tree_sort.h"
#include "order/word_ranks.h"
#include "runtime/byte_fold.h"

namespace tabulor::order {
namespace {

constexpr unsigned kLengthShift = TSortKey::kLengthShift;
constexpr std::uint64_t kLongCode = TSortKey::kLongCode;
constexpr std::size_t kKeyBytes = 6;
constexpr unsigned kCaseBits = TSortKey::kCaseBits;

}  // namespace

std::uint64_t CodeKey(std::string_view code) {
  if (code.size() > kKeyBytes) return kLongCode << kLengthShift;
  std::uint64_t folded = 0;
  std::uint64_t lower = 0;
  for (std::size_t i = 0; i < kKeyBytes; ++i) {
    unsigned char byte = i < code.size() ? static_cast<unsigned char>(code[i]) : 0u;
    folded = (folded << 8) | runtime::FoldByte(byte);
    lower = (lower << 1) | (byte >= 'a' && byte <= 'z' ? 1u : 0u);
  }
  return (static_cast<std::uint64_t>(code.size()) << kLengthShift) | (folded << 7) | lower;
}

namespace {

// Sorts the keys; where kCounting is set, `steps` counts the comparisons and the steps of the
// range tree.
template <bool kCounting>
void SortKeys(std::vector<TSortKey>& keys, const source::TEntryList& list, std::uint64_t& steps) {
  // Every result has the sign CompareEntriesConverted gives for the two entries. (A capture of
  // `steps` by name would go unused where nothing is counted.)
  auto compare = [&](const TSortKey& a, const TSortKey& b) -> std::int32_t {
    if constexpr (kCounting) ++steps;
    // The length sits above the folded bytes, so this compares lengths first.
    std::uint64_t folded_a = a.code >> kCaseBits;
    std::uint64_t folded_b = b.code >> kCaseBits;
    if (folded_a != folded_b) return folded_a < folded_b ? -1 : 1;
    if ((a.code >> kLengthShift) == kLongCode) {
      return CompareEntriesConverted(list, list.Added(a.number), list.Added(b.number));
    }
    if (a.code != b.code) return 0;  // the same letters in other cases
    if (a.word_rank != b.word_rank) return a.word_rank < b.word_rank ? -1 : 1;
    return 0;
  };
  // The ordering is by length, folded code and, for the very same code, word; codes that fold
  // alike but differ compare as equal. So when a chain of entries each comes strictly before
  // the next, each comes strictly before every later one: no two compare as equal, and only
  // that arrangement is sorted. In a short range, insertion finds it fastest; insertion gives
  // up at the first entry that compares as equal to its neighbour, and leaves the range to the
  // partitions, which place such entries.
  auto sort_small = [&compare](TSortKey* first, std::ptrdiff_t count) {
    TSortKey sorted[sort_detail::kSmallRange];
    for (std::ptrdiff_t k = 0; k < count; ++k) {
      TSortKey item = first[k];
      std::ptrdiff_t at = k;
      std::int32_t place = 1;
      while (at > 0 && (place = compare(item, sorted[at - 1])) < 0) {
        sorted[at] = sorted[at - 1];
        --at;
      }
      if (at > 0 && place == 0) return false;
      sorted[at] = item;
    }
    std::copy(sorted, sorted + count, first);
    return true;
  };
  // A range that its pivots keep splitting badly goes on with the scans sped up by a range
  // tree; its short parts come back here.
  auto no_hard = [](TSortKey*, std::ptrdiff_t) { return false; };
  order::ShortRangeSort sort_short = [&](TSortKey* first, std::ptrdiff_t count) {
    sort_detail::SortRange(first, 0, count - 1, compare, sort_small, no_hard);
  };
  auto sort_hard = [&](TSortKey* first, std::ptrdiff_t count) {
    return order::SortByScanTree(first, static_cast<std::size_t>(count), list, sort_short, steps);
  };
  SortList(keys, compare, sort_small, sort_hard);
}

}  // namespace

void SortEntriesByKeys(source::TEntryList& list, std::uint64_t* steps) {
  // The ranks first: the memory their making frees is there for the order of the list.
  std::vector<std::uint32_t> ranks = FoldedWordRanks(list.Words());
  std::vector<std::uint32_t>& order = list.Order();
  std::vector<TSortKey> keys;
  keys.reserve(order.size());  // filled once, not cleared first
  for (std::uint32_t number : order) {
    const source::TCChar* entry = list.Added(number);
    keys.push_back({CodeKey(list.Code(*entry)), ranks[entry->Chars.index], number});
  }
  ranks = std::vector<std::uint32_t>();
  std::uint64_t taken = 0;
  if (steps != nullptr) {
    SortKeys<true>(keys, list, taken);
    *steps = taken;
  } else {
    SortKeys<false>(keys, list, taken);
  }
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].number;
}

}  // namespace tabulor::order
