#include "order/keyed_sort.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "order/compare.h"
#include "order/sort_list.h"
#include "source/word_table.h"

namespace tabulor {
namespace {

constexpr unsigned kLengthShift = 61;
constexpr std::uint64_t kLongCode = 7;
constexpr std::size_t kKeyBytes = 6;
constexpr unsigned kCaseBits = 6;

constexpr unsigned char Fold(unsigned char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 0x20) : byte;
}

// The first eight bytes of a word, folded, big-endian: orders words as CompareNoCase does
// whenever the two prefixes differ.
std::uint64_t FoldedPrefix(std::string_view word) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    prefix <<= 8;
    if (i < word.size()) prefix |= Fold(static_cast<unsigned char>(word[i]));
  }
  return prefix;
}

// Each word's rank in the case-folded order of all words: equal ranks exactly for words that
// CompareNoCase finds equal.
std::vector<std::uint32_t> RankWords() {
  std::size_t count = WordTable.size();
  std::vector<std::uint64_t> prefixes(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    prefixes[i] = FoldedPrefix(WordTable[i].NarrowChars.view());
  }
  auto compare = [&](std::uint32_t a, std::uint32_t b) {
    if (prefixes[a] != prefixes[b]) return prefixes[a] < prefixes[b] ? -1 : 1;
    return static_cast<int>(CompareNoCase(WordTable[a].NarrowChars.view(),
                                          WordTable[b].NarrowChars.view()));
  };
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return compare(a, b) < 0; });
  std::vector<std::uint32_t> ranks(count);
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && compare(order[i - 1], order[i]) != 0) ++rank;
    ranks[order[i]] = rank;
  }
  return ranks;
}

}  // namespace

std::uint64_t CodeKey(std::string_view code) {
  if (code.size() > kKeyBytes) return kLongCode << kLengthShift;
  std::uint64_t folded = 0;
  std::uint64_t lower = 0;
  for (std::size_t i = 0; i < kKeyBytes; ++i) {
    unsigned char byte = i < code.size() ? static_cast<unsigned char>(code[i]) : 0u;
    folded = (folded << 8) | Fold(byte);
    lower = (lower << 1) | (byte >= 'a' && byte <= 'z' ? 1u : 0u);
  }
  return (static_cast<std::uint64_t>(code.size()) << kLengthShift) | (folded << 7) | lower;
}

void SortEntriesByKeys(TEntryList& list) {
  std::vector<std::uint32_t>& order = list.Order();
  std::vector<std::uint32_t> ranks = RankWords();
  std::vector<TSortKey> keys(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const TCChar* entry = list.Record(order[i]);
    keys[i] = {CodeKey(entry->Code.view()), ranks[entry->Chars.index], order[i]};
  }
  ranks = std::vector<std::uint32_t>();

  // Every result has the sign CompareEntriesConverted gives for the two entries.
  auto compare = [&list](const TSortKey& a, const TSortKey& b) -> std::int32_t {
    // The length sits above the folded bytes, so this compares lengths first.
    std::uint64_t folded_a = a.code >> kCaseBits;
    std::uint64_t folded_b = b.code >> kCaseBits;
    if (folded_a != folded_b) return folded_a < folded_b ? -1 : 1;
    if ((a.code >> kLengthShift) == kLongCode) {
      return CompareEntriesConverted(list.Record(a.number), list.Record(b.number));
    }
    if (a.code != b.code) return 0;  // the same letters in other cases
    if (a.word_rank != b.word_rank) return a.word_rank < b.word_rank ? -1 : 1;
    return 0;
  };
  SortList(keys, compare);
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].number;
}

}  // namespace tabulor
