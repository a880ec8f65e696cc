#include "source/word_table.h"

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

constexpr std::uint64_t kIndexMask = 0xFFFFFFFFu;

}  // namespace

void TWordTable::Grow() {
  std::vector<std::uint64_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
  std::size_t mask = slots_.size() - 1;
  for (std::uint64_t slot : old) {
    if (slot == 0) continue;
    std::size_t at = static_cast<std::size_t>(slot >> 32) & mask;
    // Rehash from the stored upper half: its low bits pick the slot.
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

std::uint32_t TWordTable::Intern(std::u16string_view word) {
  if ((words_.size() + 1) * 2 > slots_.size()) Grow();
  std::uint64_t hash = Hash(word);
  std::uint64_t tag = hash >> 32;
  std::size_t mask = slots_.size() - 1;
  std::size_t at = static_cast<std::size_t>(tag) & mask;
  for (; slots_[at] != 0; at = (at + 1) & mask) {
    std::uint64_t slot = slots_[at];
    if ((slot >> 32) != tag) continue;
    auto index = static_cast<std::uint32_t>((slot & kIndexMask) - 1);
    if (words_[index].Chars.view() == word) return index;
  }
  TWord entry;
  entry.Chars = WideText::Store(word);
  std::string narrow = WideToNarrow(word);
  entry.NarrowChars = NarrowText::Store(narrow);
  entry.Freq = LookupFrequencyOf(narrow);
  auto index = static_cast<std::uint32_t>(words_.size());
  words_.push_back(entry);
  slots_[at] = (tag << 32) | (index + 1u);
  return index;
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
