#include "source/word_table.h"

#include <algorithm>
#include <array>
#include <new>
#include <numeric>
#include <utility>

#include "freq/frequency_list.h"
#include "order/compare.h"
#include "runtime/encoding.h"

namespace tabulor {

TWordTable WordTable;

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

// The first eight bytes with a to z folded, big-endian, zero-padded: orders words as
// CompareNoCase does whenever two prefixes differ.
std::uint64_t FoldedPrefix(std::string_view word) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    unsigned byte = i < word.size() ? static_cast<unsigned char>(word[i]) : 0u;
    if (byte >= 'a' && byte <= 'z') byte -= 0x20;
    prefix = (prefix << 8) | byte;
  }
  return prefix;
}

}  // namespace

std::uint32_t TWordTable::HashOf(std::u16string_view word) {
  return static_cast<std::uint32_t>(Hash(word) >> 32);
}

// The length is kept exactly up to the head's four units; 5 stands for any longer word.
TWordTable::Slot TWordTable::MakeSlot(std::u16string_view word, std::uint32_t index,
                                      std::uint32_t hash) {
  auto length = static_cast<std::uint32_t>(std::min<std::size_t>(word.size(), kHeadUnits + 1));
  return Slot{Head(word), (length << kIndexBits) | (index + 1), hash};
}

// A slot is chosen by the top bits of the stored hash, so growing needs no word's text.
std::size_t TWordTable::SlotOf(std::uint32_t hash) const {
  return static_cast<std::size_t>(hash >> (32 - slot_bits_));
}

void TWordTable::Place(const Slot& slot) {
  std::size_t mask = slots_.size() - 1;
  std::size_t at = SlotOf(slot.hash);
  while (slots_[at].index_and_length != 0) at = (at + 1) & mask;
  slots_[at] = slot;
}

unsigned TWordTable::BitsFor(std::size_t words) {
  unsigned bits = 10;
  while ((std::size_t{1} << bits) * 7 < (words + 1) * 10) ++bits;
  return bits;
}

void TWordTable::Reserve(std::size_t words) {
  words_.reserve(words);
  unsigned bits = BitsFor(words);
  if (!slots_.empty() || !words_.empty() || bits > 30) return;  // only an empty index
  slot_bits_ = bits;
  slots_.assign(std::size_t{1} << slot_bits_, Slot{});
}

void TWordTable::Reindex() {
  slot_bits_ = BitsFor(words_.size());
  slots_.assign(std::size_t{1} << slot_bits_, Slot{});
  for (std::uint32_t i = 0; i < words_.size(); ++i) {
    std::u16string_view word = words_[i].Chars.view();
    Place(MakeSlot(word, i, HashOf(word)));
  }
}

void TWordTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slot_bits_ = old.empty() ? 10 : slot_bits_ + 1;
  if (slot_bits_ > 32) throw std::bad_alloc();
  slots_.assign(std::size_t{1} << slot_bits_, Slot{});
  for (const Slot& slot : old) {
    if (slot.index_and_length != 0) Place(slot);
  }
}

void TWordTable::PrefetchSlot(std::uint32_t hash) const {
  if (!slots_.empty()) PrefetchMemory(&slots_[SlotOf(hash)]);
}

std::uint32_t TWordTable::Intern(std::u16string_view word, std::uint32_t hash) {
  if (slots_.empty() && !words_.empty()) Reindex();  // the index was released
  if ((words_.size() + 1) * 10 > slots_.size() * 7) Grow();
  Slot wanted = MakeSlot(word, 0, hash);
  constexpr std::uint32_t kIndexMask = (std::uint32_t{1} << kIndexBits) - 1;
  std::size_t mask = slots_.size() - 1;
  std::size_t at = SlotOf(hash);
  for (; slots_[at].index_and_length != 0; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.hash != hash || slot.head != wanted.head ||
        (slot.index_and_length & ~kIndexMask) != (wanted.index_and_length & ~kIndexMask)) {
      continue;
    }
    std::uint32_t index = (slot.index_and_length & kIndexMask) - 1;
    if (word.size() <= kHeadUnits || words_[index].Chars.view() == word) return index;
  }
  if (words_.size() >= kIndexMask - 1) throw std::bad_alloc();  // no room for the index
  TWord entry;
  entry.Chars = WideText::Store(word);
  entry.NarrowChars = WordNarrowText::Store(WideToNarrow(word));
  auto index = static_cast<std::uint32_t>(words_.size());
  words_.push_back(entry);
  slots_[at] = MakeSlot(word, index, hash);
  return index;
}

namespace {

struct Keyed {
  std::uint64_t prefix;
  std::uint32_t index;
};

// Sorts by prefix, a byte at a time from the lowest, each pass stable; a pass in which every
// prefix has the same byte moves nothing and is left out.
void SortByPrefix(std::vector<Keyed>& keyed) {
  constexpr unsigned kPasses = 8;
  std::vector<std::array<std::size_t, 256>> counts(kPasses);
  for (auto& count : counts) count.fill(0);
  for (const Keyed& item : keyed) {
    for (unsigned pass = 0; pass < kPasses; ++pass)
      ++counts[pass][(item.prefix >> (8 * pass)) & 0xFF];
  }
  std::vector<Keyed> other(keyed.size());
  for (unsigned pass = 0; pass < kPasses; ++pass) {
    auto& count = counts[pass];
    if (std::find(count.begin(), count.end(), keyed.size()) != count.end()) continue;
    std::size_t start = 0;
    for (std::size_t& bucket : count) start += std::exchange(bucket, start);
    for (const Keyed& item : keyed) other[count[(item.prefix >> (8 * pass)) & 0xFF]++] = item;
    keyed.swap(other);
  }
}

}  // namespace

std::vector<std::uint32_t> TWordTable::RankFolded() {
  // The words are sorted by their folded prefixes; whole words are compared only where those
  // tie.
  std::vector<Keyed> keyed(words_.size());
  for (std::size_t i = 0; i < words_.size(); ++i) {
    keyed[i] = {FoldedPrefix(words_[i].NarrowChars.view()), static_cast<std::uint32_t>(i)};
  }
  SortByPrefix(keyed);
  auto compare = [this](const Keyed& a, const Keyed& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    return static_cast<int>(
        CompareNoCase(words_[a.index].NarrowChars.view(), words_[b.index].NarrowChars.view()));
  };
  for (auto run = keyed.begin(); run != keyed.end();) {
    auto run_end = std::find_if(run, keyed.end(),
                                [&](const Keyed& item) { return item.prefix != run->prefix; });
    if (run_end - run > 1) {
      std::sort(run, run_end, [&](const Keyed& a, const Keyed& b) { return compare(a, b) < 0; });
    }
    run = run_end;
  }
  std::vector<std::uint32_t> order(words_.size());
  ranks_.resize(words_.size());
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    if (i > 0 && compare(keyed[i - 1], keyed[i]) != 0) ++rank;
    order[i] = keyed[i].index;
    ranks_[keyed[i].index] = rank;
  }
  return order;
}

const std::vector<std::uint32_t>& TWordTable::FoldedRanks() {
  if (ranks_.size() != words_.size()) RankFolded();
  return ranks_;
}

void TWordTable::LookUpFrequencies() {
  std::vector<std::uint32_t> folded_order = RankFolded();
  // The words lie scattered in memory in this order: fetch each record, then its text, a few
  // look-ups ahead.
  constexpr std::size_t kAhead = 16;
  std::size_t count = folded_order.size();
  std::size_t hint = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) Prefetch(folded_order[i + kAhead]);
    if (i + kAhead / 2 < count) words_[folded_order[i + kAhead / 2]].NarrowChars.Prefetch();
    TWord& word = words_[folded_order[i]];
    word.Freq = LookupFrequencyOf(word.NarrowChars.view(), hint);
  }
}

void TWordTable::ReleaseIndex() {
  slots_ = std::vector<Slot>();
  slot_bits_ = 0;
}

void TWordTable::ReleaseRanks() { ranks_ = std::vector<std::uint32_t>(); }

void TWordTable::Clear() {
  words_ = std::vector<TWord>();
  ranks_ = std::vector<std::uint32_t>();
  ReleaseIndex();
}

}  // namespace tabulor
