/*
 * Turns the order of a word table into a rank per word: runs that tie on their folded prefix are
 * sorted by whole words, then a walk over the sorted list numbers them.
 */
#include "order/word_ranks.h"

#include <algorithm>

#include "order/compare.h"
#include "runtime/prefix_sort.h"

namespace tabulor::order {

std::vector<std::uint32_t> FoldedWordRanks(source::TWordTable& words) {
  // The words come sorted by their folded prefixes; whole words are compared only where those
  // tie.
  std::vector<runtime::TPrefixed> keyed = words.TakeFoldedPrefixOrder();
  auto compare = [&words](const runtime::TPrefixed& a, const runtime::TPrefixed& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    return static_cast<int>(CompareNoCase(words.Narrow(a.index), words.Narrow(b.index)));
  };
  for (auto run = keyed.begin(); run != keyed.end();) {
    auto run_end = std::find_if(run, keyed.end(), [&](const runtime::TPrefixed& item) {
      return item.prefix != run->prefix;
    });
    if (run_end - run > 1) {
      std::sort(run, run_end, [&](const runtime::TPrefixed& a, const runtime::TPrefixed& b) {
        return compare(a, b) < 0;
      });
    }
    run = run_end;
  }
  std::vector<std::uint32_t> ranks(words.size());
  std::uint32_t rank = 0;
  // The rank rises by one only where neighbours differ, so three sorted words of which the first
  // two compare equal get 0, 0, 1; each rank is stored at the word's own index, not its sorted
  // place.
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    if (i > 0 && compare(keyed[i - 1], keyed[i]) != 0) ++rank;
    ranks[keyed[i].index] = rank;
  }
  return ranks;
}

}  // namespace tabulor::order
