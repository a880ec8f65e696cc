#include "check/line_repeats.h"

#include <algorithm>
#include <functional>

namespace tabulor::check {

void TLineRepeats::Add(std::u16string_view line, std::uint32_t number) {
  notes_.emplace_back(std::hash<std::u16string_view>{}(line), number);
}

std::vector<TLineRepeats::TRepeat> TLineRepeats::TakeRepeats() {
  // The notes are spread over buckets by the top bits of their hashes, each bucket in line
  // order, and each bucket is then sorted in the cache: a sort of all the notes at once would
  // pass over all of them many times. About a hundred notes a bucket, with at most 4,096
  // buckets, gathered a quarter at a time, so that the copy takes a quarter of the notes' room.
  unsigned bits = 0;
  while (bits < 12 && (std::size_t{128} << bits) <= notes_.size()) ++bits;
  const std::size_t buckets = std::size_t{1} << bits;
  auto bucket_of = [bits](const TNote& note) {
    return bits == 0 ? std::size_t{0} : static_cast<std::size_t>(note.hash_high >> (32 - bits));
  };
  std::vector<std::size_t> starts(buckets + 1, 0);
  for (const TNote& note : notes_) ++starts[bucket_of(note) + 1];
  for (std::size_t bucket = 0; bucket < buckets; ++bucket) starts[bucket + 1] += starts[bucket];
  const std::size_t rounds = std::min<std::size_t>(4, buckets);
  std::vector<TRepeat> repeats;
  std::vector<TNote> bucketed;
  std::vector<std::size_t> next;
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
      if (starts[bucket] == starts[bucket + 1]) continue;  // no note, and maybe no storage
      TNote* begin = bucketed.data() + (starts[bucket] - offset);
      TNote* end = bucketed.data() + (starts[bucket + 1] - offset);
      std::sort(begin, end, [](const TNote& a, const TNote& b) {
        return a.Hash() != b.Hash() ? a.Hash() < b.Hash() : a.number < b.number;
      });
      for (TNote* note = begin + 1; note < end; ++note) {
        TNote* first = note - 1;
        for (; note < end && note->Hash() == first->Hash(); ++note) {
          repeats.push_back({note->number, first->number});
        }
      }
    }
  }
  notes_ = std::vector<TNote>();
  std::sort(repeats.begin(), repeats.end(),
            [](const TRepeat& a, const TRepeat& b) { return a.line < b.line; });
  return repeats;
}

}  // namespace tabulor::check
