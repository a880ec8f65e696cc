#include "check/line_repeats.h"

#include <algorithm>
#include <functional>

namespace tabulor::check {

void TLineRepeats::FindRepeats(const TNote* begin, std::size_t size,
                               std::vector<std::uint32_t>& slots, std::vector<TRepeat>& repeats) {
  std::size_t slot_count = 4;
  while (slot_count < size * 2) slot_count *= 2;
  slots.assign(slot_count, 0);
  const std::size_t mask = slot_count - 1;
  for (std::size_t i = 0; i < size; ++i) {
    // The bucket took the top bits of the hash; the low ones choose the slot.
    for (std::size_t slot = begin[i].hash_low & mask;; slot = (slot + 1) & mask) {
      if (slots[slot] == 0) {
        slots[slot] = static_cast<std::uint32_t>(i + 1);
        break;
      }
      const TNote& first = begin[slots[slot] - 1];
      if (first.Hash() == begin[i].Hash()) {
        repeats.push_back({begin[i].number, first.number});
        break;
      }
    }
  }
}

void TLineRepeats::Add(std::u16string_view line, std::uint32_t number) {
  notes_.emplace_back(std::hash<std::u16string_view>{}(line), number);
}

std::vector<TLineRepeats::TRepeat> TLineRepeats::TakeRepeats() {
  // The notes are spread over buckets by the top bits of their hashes, each bucket in line
  // order, and the repeats of each bucket are then found in the cache, through a small table
  // of the hashes seen: one table of all the notes would be reached anywhere in memory once per
  // line. About a hundred notes a bucket, with at most 4,096 buckets.
  unsigned bits = 0;
  while (bits < 12 && (std::size_t{128} << bits) <= notes_.size()) ++bits;
  const std::size_t buckets = std::size_t{1} << bits;
  auto bucket_of = [bits](const TNote& note) {
    return bits == 0 ? std::size_t{0} : static_cast<std::size_t>(note.hash_high >> (32 - bits));
  };
  std::vector<std::size_t> starts(buckets + 1, 0);
  for (const TNote& note : notes_) ++starts[bucket_of(note) + 1];
  for (std::size_t bucket = 0; bucket < buckets; ++bucket) starts[bucket + 1] += starts[bucket];
  // Gathered a quarter at a time, so that the copy takes a quarter of the notes' room.
  const std::size_t rounds = std::min<std::size_t>(4, buckets);
  std::vector<TRepeat> repeats;
  std::vector<TNote> bucketed;
  std::vector<std::size_t> next;
  // By slot, the place in the bucket of the first note with its hash, plus one; 0 for none.
  std::vector<std::uint32_t> slots;
  for (std::size_t round = 0; round < rounds; ++round) {
    std::size_t first_bucket = round * buckets / rounds;
    std::size_t end_bucket = (round + 1) * buckets / rounds;
    std::size_t offset = starts[first_bucket];
    bucketed.resize(starts[end_bucket] - offset);
    next.assign(starts.data() + first_bucket, starts.data() + end_bucket);
    for (const TNote& note : notes_) {
      std::size_t bucket = bucket_of(note);
      if (bucket >= first_bucket && bucket < end_bucket)
        bucketed[next[bucket - first_bucket]++ - offset] = note;
    }
    for (std::size_t bucket = first_bucket; bucket < end_bucket; ++bucket) {
      if (starts[bucket + 1] - starts[bucket] < 2) continue;  // no repeat, and maybe no storage
      FindRepeats(bucketed.data() + (starts[bucket] - offset), starts[bucket + 1] - starts[bucket],
                  slots, repeats);
    }
  }
  notes_ = std::vector<TNote>();
  std::sort(repeats.begin(), repeats.end(),
            [](const TRepeat& a, const TRepeat& b) { return a.line < b.line; });
  return repeats;
}

}  // namespace tabulor::check
