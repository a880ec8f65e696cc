#include "source/word_table.h"

#include <algorithm>
#include <array>
#include <new>
#include <numeric>
#include <utility>

#include "runtime/byte_fold.h"
#include "runtime/encoding.h"
#include "runtime/prefix_sort.h"

namespace tabulor::source {

namespace {

std::uint64_t Hash(std::u16string_view word) {
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a over the units
  for (char16_t unit : word) {
    hash ^= unit;
    hash *= 0x100000001b3u;
  }
  // Mix every bit into the upper ones, which choose the slot.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdu;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53u;
  return hash ^ (hash >> 33);
}

constexpr std::size_t kHeadUnits = 4;

// The first four units: with the length, equal heads mean equal words of up to four units.
std::uint64_t Head(std::u16string_view word) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < kHeadUnits && i < word.size(); ++i) {
    head |= static_cast<std::uint64_t>(word[i]) << (16 * i);
  }
  return head;
}

}  // namespace

std::uint32_t TWordTable::HashOf(std::u16string_view word) {
  return static_cast<std::uint32_t>(Hash(word) >> 32);
}

// The length is kept exactly up to the head's four units; 5 stands for any longer word.
TWordTable::TSlot TWordTable::MakeSlot(std::u16string_view word, std::uint32_t index,
                                       std::uint32_t hash) {
  auto length = static_cast<std::uint32_t>(std::min<std::size_t>(word.size(), kHeadUnits + 1));
  return TSlot{Head(word), (length << kIndexBits) | (index + 1), hash};
}

// A slot is chosen by the top bits of the stored hash, so growing needs no word's text.
std::size_t TWordTable::SlotOf(std::uint32_t hash) const {
  return static_cast<std::size_t>(hash >> (32 - slot_bits_));
}

void TWordTable::Place(const TSlot& slot) {
  std::size_t mask = slots_.size() - 1;
  std::size_t at = SlotOf(slot.hash);
  while (slots_[at].index_and_length != 0) at = (at + 1) & mask;
  slots_[at] = slot;
}

// The index of a small table starts small: it grows as words come.
constexpr unsigned kFewestSlotBits = 6;

unsigned TWordTable::BitsFor(std::size_t words) {
  unsigned bits = kFewestSlotBits;
  while ((std::size_t{1} << bits) * 7 < (words + 1) * 10) ++bits;
  return bits;
}

void TWordTable::Reserve(std::size_t words) {
  words_.reserve(words);
  unsigned bits = BitsFor(words);
  if (!slots_.empty() || !words_.empty() || bits > 30) return;  // only an empty index
  slot_bits_ = bits;
  slots_.assign(std::size_t{1} << slot_bits_, TSlot{});
}

void TWordTable::Reindex() {
  slot_bits_ = BitsFor(words_.size());
  slots_.assign(std::size_t{1} << slot_bits_, TSlot{});
  for (std::uint32_t i = 0; i < words_.size(); ++i) {
    std::u16string_view word = Wide(i);
    Place(MakeSlot(word, i, HashOf(word)));
  }
}

void TWordTable::Grow() {
  std::vector<TSlot> old = std::move(slots_);
  slot_bits_ = old.empty() ? kFewestSlotBits : slot_bits_ + 1;
  if (slot_bits_ > 32) throw std::bad_alloc();
  slots_.assign(std::size_t{1} << slot_bits_, TSlot{});
  for (const TSlot& slot : old) {
    if (slot.index_and_length != 0) Place(slot);
  }
}

void TWordTable::PrefetchSlot(std::uint32_t hash) const {
  if (!slots_.empty()) runtime::PrefetchMemory(&slots_[SlotOf(hash)]);
}

std::uint32_t TWordTable::Intern(std::u16string_view word, std::uint32_t hash) {
  if (slots_.empty() && !words_.empty()) Reindex();  // the index was released
  if ((words_.size() + 1) * 10 > slots_.size() * 7) Grow();
  TSlot wanted = MakeSlot(word, 0, hash);
  constexpr std::uint32_t kIndexMask = (std::uint32_t{1} << kIndexBits) - 1;
  std::size_t mask = slots_.size() - 1;
  std::size_t at = SlotOf(hash);
  for (; slots_[at].index_and_length != 0; at = (at + 1) & mask) {
    const TSlot& slot = slots_[at];
    if (slot.hash != hash || slot.head != wanted.head ||
        (slot.index_and_length & ~kIndexMask) != (wanted.index_and_length & ~kIndexMask)) {
      continue;
    }
    std::uint32_t index = (slot.index_and_length & kIndexMask) - 1;
    if (word.size() <= kHeadUnits || Wide(index) == word) return index;
  }
  std::uint32_t index = Store(word);
  slots_[at] = MakeSlot(word, index, hash);
  return index;
}

std::uint32_t TWordTable::Add(std::u16string_view word) {
  ReleaseIndex();  // words kept twice cannot be found by the index
  return Store(word);
}

std::uint32_t TWordTable::Store(std::u16string_view word) {
  constexpr std::uint32_t kIndexMask = (std::uint32_t{1} << kIndexBits) - 1;
  if (words_.size() >= kIndexMask - 1) throw std::bad_alloc();  // no room for the index
  TWord entry;
  entry.Chars = runtime::WideText::Store(word, wide_texts_);
  entry.NarrowChars = runtime::WordNarrowText::Store(runtime::WideToNarrow(word), narrow_texts_);
  auto index = static_cast<std::uint32_t>(words_.size());
  words_.push_back(entry);
  return index;
}

void TWordTable::LookUpFrequencies(const freq::TFrequencyList& frequencies) {
  // The folded order is about the byte order of the frequency list, which keeps the look-ups
  // close together; it is kept for the sort, which ranks the words in that order.
  folded_order_ = FoldedPrefixOrder();
  const std::vector<runtime::TPrefixed>& order = folded_order_;
  auto index_at = [&order](std::size_t i) { return order[i].index; };
  // The words lie scattered in memory in this order: fetch each record, then its text, a few
  // look-ups ahead.
  constexpr std::size_t kAhead = 16;
  std::size_t count = order.size();
  std::size_t hint = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) PrefetchRecord(index_at(i + kAhead));
    if (i + kAhead / 2 < count) PrefetchText(index_at(i + kAhead / 2), true);
    TWord& word = words_[index_at(i)];
    word.Freq = frequencies.LookupNear(word.NarrowChars.view(narrow_texts_), hint);
  }
}

std::vector<runtime::TPrefixed> TWordTable::FoldedPrefixOrder() const {
  std::vector<runtime::TPrefixed> order(words_.size());
  for (std::uint32_t i = 0; i < words_.size(); ++i)
    order[i] = {runtime::BigEndianPrefix(Narrow(i), true), i};
  runtime::SortByPrefix(order);
  return order;
}

std::vector<runtime::TPrefixed> TWordTable::TakeFoldedPrefixOrder() {
  if (folded_order_.size() != words_.size()) return FoldedPrefixOrder();
  return std::exchange(folded_order_, {});
}

void TWordTable::ReleaseIndex() {
  slots_ = std::vector<TSlot>();
  slot_bits_ = 0;
}

void TWordTable::Clear() {
  words_.clear();
  folded_order_ = std::vector<runtime::TPrefixed>();
  ReleaseIndex();
  wide_texts_.Reset();
  narrow_texts_.Reset();
}

}  // namespace tabulor::source
