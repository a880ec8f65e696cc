#include "source/word_table.h"

#include <algorithm>
#include <numeric>

#include "freq/frequency_list.h"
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
  return hash ^ (hash >> 29);
}

constexpr std::size_t kHeadUnits = 4;

std::uint64_t Head(std::u16string_view word) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < kHeadUnits && i < word.size(); ++i) {
    head |= static_cast<std::uint64_t>(word[i]) << (16 * i);
  }
  return head;
}

std::uint32_t Tag(std::uint64_t hash, std::size_t length) {
  return static_cast<std::uint32_t>(std::min<std::size_t>(length, 255) << 24) |
         static_cast<std::uint32_t>(hash >> 40);
}

// The first eight bytes, big-endian, zero-padded: orders words as a byte comparison does
// whenever two prefixes differ.
std::uint64_t BytePrefix(std::string_view word) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    prefix = (prefix << 8) | (i < word.size() ? static_cast<unsigned char>(word[i]) : 0u);
  }
  return prefix;
}

}  // namespace

void TWordTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.index == 0) continue;
    std::size_t at = static_cast<std::size_t>(Hash(words_[slot.index - 1].Chars.view())) & mask;
    while (slots_[at].index != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

std::uint32_t TWordTable::Intern(std::u16string_view word) {
  if ((words_.size() + 1) * 10 > slots_.size() * 7) Grow();
  std::uint64_t hash = Hash(word);
  std::uint64_t head = Head(word);
  std::uint32_t tag = Tag(hash, word.size());
  std::size_t mask = slots_.size() - 1;
  std::size_t at = static_cast<std::size_t>(hash) & mask;
  for (; slots_[at].index != 0; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.tag != tag || slot.head != head) continue;
    std::uint32_t index = slot.index - 1;
    if (word.size() <= kHeadUnits || words_[index].Chars.view() == word) return index;
  }
  TWord entry;
  entry.Chars = WideText::Store(word);
  entry.NarrowChars = NarrowText::Store(WideToNarrow(word));
  auto index = static_cast<std::uint32_t>(words_.size());
  words_.push_back(entry);
  slots_[at] = Slot{head, index + 1, tag};
  return index;
}

void TWordTable::LookUpFrequencies() {
  std::vector<std::uint64_t> prefixes(words_.size());
  for (std::size_t i = 0; i < words_.size(); ++i) {
    prefixes[i] = BytePrefix(words_[i].NarrowChars.view());
  }
  std::vector<std::uint32_t> order(words_.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (prefixes[a] != prefixes[b]) return prefixes[a] < prefixes[b];
    return words_[a].NarrowChars.view() < words_[b].NarrowChars.view();
  });
  for (std::uint32_t index : order) {
    words_[index].Freq = LookupFrequencyOf(words_[index].NarrowChars.view());
  }
}

void TWordTable::ReleaseIndex() {
  slots_.clear();
  slots_.shrink_to_fit();
}

void TWordTable::Clear() {
  words_.clear();
  words_.shrink_to_fit();
  ReleaseIndex();
}

}  // namespace tabulor
