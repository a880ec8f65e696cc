#include "order/scan_tree.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "order/compare.h"

namespace tabulor::order {
namespace {

// Positions are taken a block at a time at the leaves: the tree stays small, and a scan looks
// at most at two blocks entry by entry.
constexpr std::size_t kBlock = 16;

constexpr std::uint64_t kLongCodeBits = TSortKey::kLongCode << TSortKey::kLengthShift;
// A long code's number: its group above this shift, its place in the group below.
constexpr unsigned kPlaceBits = 32;
constexpr std::uint64_t kLongGroups = std::uint64_t{1} << (TSortKey::kLengthShift - kPlaceBits);

bool IsLong(std::uint64_t code) { return (code >> TSortKey::kLengthShift) == TSortKey::kLongCode; }

// The group of codes that fold alike, then the code reversed, as one number. A short code's
// case bits sit below its folded bytes, a long code's place below its group.
std::uint64_t GroupOf(std::uint64_t code) {
  std::uint64_t low = IsLong(code) ? (std::uint64_t{1} << kPlaceBits) - 1
                                   : (std::uint64_t{1} << TSortKey::kCaseBits) - 1;
  return code ^ low;
}

// Long codes in the keys' order: by length, then folded bytes; their exact bytes then keep
// different codes of one group apart.
int CompareLongCodes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return CompareNoCase(a, b);
}

}  // namespace

TScanTree::TScanTree(TSortKey* items, std::size_t count, const source::TEntryList& list)
    : items_(items), count_(count), codes_(count) {
  for (std::size_t i = 0; i < count; ++i) codes_[i] = items[i].code;
  if (!NumberLongCodes(list)) {
    built_ = false;
    return;
  }
  std::size_t blocks = (count + kBlock - 1) / kBlock;
  while (leaves_ < blocks) leaves_ *= 2;
  nodes_.resize(2 * leaves_);
  for (std::size_t b = 0; b < blocks; ++b) nodes_[leaves_ + b] = LeafOf(b);
  for (std::size_t v = leaves_ - 1; v >= 1; --v)
    nodes_[v] = Merge(nodes_[2 * v], nodes_[2 * v + 1]);
}

bool TScanTree::NumberLongCodes(const source::TEntryList& list) {
  std::vector<std::uint32_t> longs;
  for (std::size_t i = 0; i < count_; ++i) {
    if (IsLong(codes_[i])) longs.push_back(static_cast<std::uint32_t>(i));
  }
  if (longs.empty()) return true;
  auto code_at = [&](std::uint32_t position) {
    return list.Code(*list.Added(items_[position].number));
  };
  std::sort(longs.begin(), longs.end(), [&](std::uint32_t a, std::uint32_t b) {
    std::string_view code_a = code_at(a);
    std::string_view code_b = code_at(b);
    int order = CompareLongCodes(code_a, code_b);
    return order != 0 ? order < 0 : code_a < code_b;
  });
  std::uint64_t group = 0;
  std::uint64_t place = 0;
  for (std::size_t k = 0; k < longs.size(); ++k) {
    if (k > 0) {
      std::string_view before = code_at(longs[k - 1]);
      std::string_view here = code_at(longs[k]);
      if (CompareLongCodes(before, here) != 0) {
        ++group;
        place = 0;
      } else if (before != here) {
        ++place;
      }
    }
    if (group >= kLongGroups) return false;
    codes_[longs[k]] = kLongCodeBits | group << kPlaceBits | place;
  }
  return true;
}

TScanPivot TScanTree::PivotAt(std::ptrdiff_t position) const {
  auto at = static_cast<std::size_t>(position);
  return {codes_[at], GroupOf(codes_[at]), items_[at].word_rank};
}

// Before the pivot: the pivot's code with a lower word, or a group that comes first. A code of
// an earlier group has both a lower code number and a lower group number; another code of the
// pivot's group has one of the two higher than the pivot's.
bool TScanTree::ComesBefore(std::ptrdiff_t position, const TScanPivot& pivot) const {
  ++steps_;
  auto at = static_cast<std::size_t>(position);
  std::uint64_t code = codes_[at];
  if (code == pivot.code) return items_[at].word_rank < pivot.word;
  return code < pivot.code && GroupOf(code) < pivot.group;
}

bool TScanTree::ComesAfter(std::ptrdiff_t position, const TScanPivot& pivot) const {
  ++steps_;
  auto at = static_cast<std::size_t>(position);
  std::uint64_t code = codes_[at];
  if (code == pivot.code) return items_[at].word_rank > pivot.word;
  return code > pivot.code && GroupOf(code) > pivot.group;
}

TScanTree::TNode TScanTree::Merge(const TNode& a, const TNode& b) const {
  ++steps_;
  TNode merged;
  bool a_higher = a.max_code > b.max_code || (a.max_code == b.max_code && a.max_word > b.max_word);
  merged.max_code = a_higher ? a.max_code : b.max_code;
  merged.max_word = a_higher ? a.max_word : b.max_word;
  bool a_lower = a.min_code < b.min_code || (a.min_code == b.min_code && a.min_word < b.min_word);
  merged.min_code = a_lower ? a.min_code : b.min_code;
  merged.min_word = a_lower ? a.min_word : b.min_word;
  merged.max_group = std::max(a.max_group, b.max_group);
  merged.min_group = std::min(a.min_group, b.min_group);
  return merged;
}

// Every entry below comes before the pivot exactly when the largest (code, word) lies below the
// pivot's, so that no entry has a later code or the pivot's code with a word not lower, and the
// largest group number is not above the pivot's, so that no entry has an earlier code of the
// pivot's group. AllAfter is the mirror image.
bool TScanTree::AllBefore(const TNode& node, const TScanPivot& pivot) const {
  ++steps_;
  return (node.max_code < pivot.code ||
          (node.max_code == pivot.code && node.max_word < pivot.word)) &&
         node.max_group <= pivot.group;
}

bool TScanTree::AllAfter(const TNode& node, const TScanPivot& pivot) const {
  ++steps_;
  return (node.min_code > pivot.code ||
          (node.min_code == pivot.code && node.min_word > pivot.word)) &&
         node.min_group >= pivot.group;
}

TScanTree::TNode TScanTree::LeafOf(std::size_t block) const {
  TNode leaf;
  std::size_t end = std::min(count_, (block + 1) * kBlock);
  for (std::size_t i = block * kBlock; i < end; ++i) {
    TNode one;
    one.max_code = one.min_code = codes_[i];
    one.max_word = one.min_word = items_[i].word_rank;
    one.max_group = one.min_group = GroupOf(codes_[i]);
    leaf = Merge(leaf, one);
  }
  return leaf;
}

std::ptrdiff_t TScanTree::NextStop(std::ptrdiff_t i, const TScanPivot& pivot) const {
  auto block = static_cast<std::size_t>(i) / kBlock;
  auto end = static_cast<std::ptrdiff_t>(std::min(count_, (block + 1) * kBlock));
  for (; i < end; ++i) {
    if (!ComesBefore(i, pivot)) return i;
  }
  // Up to the first node on the right that holds a stop, then down to its first such leaf.
  std::size_t v = leaves_ + block;
  do {
    while (v & 1) v >>= 1;
    ++v;
  } while (AllBefore(nodes_[v], pivot));
  while (v < leaves_) {
    v *= 2;
    if (AllBefore(nodes_[v], pivot)) ++v;
  }
  for (i = static_cast<std::ptrdiff_t>((v - leaves_) * kBlock);; ++i) {
    if (!ComesBefore(i, pivot)) return i;
  }
}

std::ptrdiff_t TScanTree::PrevStop(std::ptrdiff_t j, const TScanPivot& pivot) const {
  auto block = static_cast<std::size_t>(j) / kBlock;
  auto start = static_cast<std::ptrdiff_t>(block * kBlock);
  for (; j >= start; --j) {
    if (!ComesAfter(j, pivot)) return j;
  }
  std::size_t v = leaves_ + block;
  do {
    while (!(v & 1)) v >>= 1;
    --v;
  } while (AllAfter(nodes_[v], pivot));
  while (v < leaves_) {
    v = 2 * v + 1;
    if (AllAfter(nodes_[v], pivot)) --v;
  }
  // A block on the left of another is whole.
  for (j = static_cast<std::ptrdiff_t>((v - leaves_ + 1) * kBlock) - 1;; --j) {
    if (!ComesAfter(j, pivot)) return j;
  }
}

void TScanTree::ExchangeLeavingTree(std::ptrdiff_t i, std::ptrdiff_t j) {
  std::swap(items_[i], items_[j]);
  std::swap(codes_[static_cast<std::size_t>(i)], codes_[static_cast<std::size_t>(j)]);
}

void TScanTree::Exchange(std::ptrdiff_t i, std::ptrdiff_t j) {
  if (i == j) return;
  ExchangeLeavingTree(i, j);
  std::size_t block_i = static_cast<std::size_t>(i) / kBlock;
  std::size_t block_j = static_cast<std::size_t>(j) / kBlock;
  RefreshBlock(block_i);
  if (block_j != block_i) RefreshBlock(block_j);
}

void TScanTree::RefreshBlock(std::size_t block) {
  std::size_t v = leaves_ + block;
  nodes_[v] = LeafOf(block);
  // Above a node that has not changed, nothing changes.
  for (v /= 2; v >= 1; v /= 2) {
    TNode merged = Merge(nodes_[2 * v], nodes_[2 * v + 1]);
    if (merged == nodes_[v]) break;
    nodes_[v] = merged;
  }
}

void TScanTree::Refresh(std::ptrdiff_t left, std::ptrdiff_t right) {
  std::size_t low = leaves_ + static_cast<std::size_t>(left) / kBlock;
  std::size_t high = leaves_ + static_cast<std::size_t>(right) / kBlock;
  for (std::size_t v = low; v <= high; ++v) nodes_[v] = LeafOf(v - leaves_);
  while (low > 1) {
    low /= 2;
    high /= 2;
    for (std::size_t v = low; v <= high; ++v) nodes_[v] = Merge(nodes_[2 * v], nodes_[2 * v + 1]);
  }
}

}  // namespace tabulor::order
