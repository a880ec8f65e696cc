#include "order/keyed_sort.h"

#include <algorithm>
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
  const std::vector<std::uint32_t>& ranks = WordTable.FoldedRanks();
  std::vector<TSortKey> keys(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const TCChar* entry = list.Record(order[i]);
    keys[i] = {CodeKey(entry->Code.view()), ranks[entry->Chars.index], order[i]};
  }
  WordTable.ReleaseRanks();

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
