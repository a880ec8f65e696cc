#include "check/rime_repeats.h"

#include <algorithm>
#include <bit>

namespace tabulor::check {

// Most notes are alone with their hash, and repeat none and are repeated by none: one look per
// note into two bitmaps of 8 bits per note finds those whose hash's low bits another note shares,
// where sorting all of them would take twenty looks per note.
std::vector<TRimeRepeats::TNote> TRimeRepeats::TakeSharedHashes() {
  std::size_t bits = std::bit_ceil(std::max<std::size_t>(count_ * 8, 64));
  std::vector<std::uint64_t> met(bits / 64), met_again(bits / 64);
  auto word = [&](const TNote& note) { return (note.hash & (bits - 1)) / 64; };
  auto bit = [](const TNote& note) { return std::uint64_t{1} << (note.hash % 64); };
  auto for_each_note = [this](auto visit) {
    for (std::size_t i = 0; i < count_; ++i) visit(blocks_[i / kBlockSize][i % kBlockSize]);
  };
  for_each_note([&](const TNote& note) {
    std::uint64_t& once = met[word(note)];
    if ((once & bit(note)) != 0) met_again[word(note)] |= bit(note);
    once |= bit(note);
  });
  std::vector<TNote> shared;
  for_each_note([&](const TNote& note) {
    if ((met_again[word(note)] & bit(note)) != 0) shared.push_back(note);
  });
  blocks_.clear();
  blocks_.shrink_to_fit();
  count_ = 0;
  return shared;
}

std::vector<TRimeRepeats::TRepeat> TRimeRepeats::TakeRepeats(const SameEntry& same) {
  std::vector<TNote> notes = TakeSharedHashes();
  std::sort(notes.begin(), notes.end(), [](const TNote& a, const TNote& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.entry < b.entry;
  });
  std::vector<TRepeat> repeats;
  for (std::size_t group = 0, end = 0; group < notes.size(); group = end) {
    end = group + 1;
    while (end < notes.size() && notes[end].hash == notes[group].hash) ++end;
    for (std::size_t i = group + 1; i < end; ++i) {
      // Nearly always the group is one entry written again and again; else the hash is shared
      // by other entries, and the first earlier one that is the same is the one repeated.
      std::size_t first = group;
      while (first < i && !same(notes[first].entry, notes[i].entry)) ++first;
      if (first < i) repeats.push_back({notes[i].entry, notes[i].line, notes[first].line});
    }
  }
  std::sort(repeats.begin(), repeats.end(),
            [](const TRepeat& a, const TRepeat& b) { return a.entry < b.entry; });
  return repeats;
}

}  // namespace tabulor::check
