#include "order/candidate_order.h"

#include <algorithm>
#include <unordered_map>

#include "order/packed_code.h"

namespace tabulor::order {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;

std::uint64_t Mixed(std::uint64_t key) { return key * 0x9E3779B97F4A7C15u; }

// The entries are first spread over buckets by the top bits of their packed codes, so that all
// the entries of a code lie in one bucket, in table order, and each bucket is then worked on
// in the cache: for a large table, one pass over all the codes at once would reach anywhere in
// memory once per entry, several times over.
constexpr unsigned kBucketBits = 8;
constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;

std::size_t BucketOf(std::uint64_t key) {
  return static_cast<std::size_t>(Mixed(key) >> (64 - kBucketBits));
}

// One entry in its bucket: its packed code, or 0 for a longer code. The code is kept in two
// halves, so that the record takes 20 bytes rather than 24 aligned for a 64-bit number.
struct TBucketEntry {
  TBucketEntry() = default;
  TBucketEntry(std::uint64_t key, TCandidate of)
      : key_low(static_cast<std::uint32_t>(key)),
        key_high(static_cast<std::uint32_t>(key >> 32)),
        candidate(of) {}
  std::uint64_t Key() const { return key_low | (std::uint64_t{key_high} << 32); }

  std::uint32_t key_low = 0;
  std::uint32_t key_high = 0;
  TCandidate candidate;
};
static_assert(sizeof(TBucketEntry) == 20);

// An open-addressed table from the packed codes of one bucket to their groups in it.
class TBucketIndex {
 public:
  /// Empties the table and makes room for `codes` codes.
  void Reset(std::size_t codes) {
    bits_ = 4;
    while ((std::size_t{1} << bits_) < codes * 2) ++bits_;
    slots_.assign(std::size_t{1} << bits_, TSlot{});
    mask_ = slots_.size() - 1;
  }

  /// The group of a code; `next_group` when it is new, which is then recorded.
  std::uint32_t GroupOf(std::uint64_t key, std::uint32_t next_group) {
    // The top bits chose the bucket; the ones below them choose the slot.
    auto slot = static_cast<std::size_t>(Mixed(key) >> (64 - kBucketBits - bits_)) & mask_;
    for (;; slot = (slot + 1) & mask_) {
      if (slots_[slot].group == kNone) {
        slots_[slot] = {key, next_group};
        return next_group;
      }
      if (slots_[slot].key == key) return slots_[slot].group;
    }
  }

 private:
  struct TSlot {
    std::uint64_t key = 0;
    std::uint32_t group = kNone;
  };
  std::vector<TSlot> slots_;
  unsigned bits_ = 0;
  std::size_t mask_ = 0;
};

// Orders the candidates of one code by frequency, highest first, ties in table order.
void OrderByFrequency(TCandidate* begin, TCandidate* end) {
  auto higher = [](const TCandidate& first, const TCandidate& second) {
    return first.freq > second.freq;
  };
  // Most codes have a few candidates, which an insertion sort orders without a buffer.
  constexpr std::ptrdiff_t kFew = 16;
  if (end - begin > kFew) {
    std::stable_sort(begin, end, higher);
    return;
  }
  for (TCandidate* next = begin + 1; next < end; ++next) {
    TCandidate moved = *next;
    TCandidate* place = next;
    for (; place != begin && higher(moved, *(place - 1)); --place) *place = *(place - 1);
    *place = moved;
  }
}

// Works on the entries of one bucket at a time, with storage kept from bucket to bucket.
class TBucketWork {
 public:
  /// Places the candidates kept in `written_at`, by entry; a null `written_at` places none.
  TBucketWork(const CandidateKeeper& keep, std::vector<std::uint32_t>* written_at)
      : keep_(keep), written_at_(written_at) {}

  /// The entries of a bucket, in table order, and the group of each among them, numbered from
  /// 0 in the order of their first entries; `code_of(group)` gives a group's code.
  template <typename CodeOf>
  void Arrange(const TBucketEntry* entries, std::size_t count, std::uint32_t groups,
               CodeOf code_of) {
    // Each group's candidates, together, in table order.
    starts_.assign(groups + 1, 0);
    for (std::size_t i = 0; i < count; ++i) ++starts_[group_of_[i] + 1];
    for (std::uint32_t group = 0; group < groups; ++group) starts_[group + 1] += starts_[group];
    members_.resize(count);
    next_.assign(starts_.begin(), starts_.end() - 1);
    for (std::size_t i = 0; i < count; ++i) members_[next_[group_of_[i]]++] = entries[i].candidate;
    // What each code keeps, in its order.
    kept_.resize(groups);
    for (std::uint32_t group = 0; group < groups; ++group) {
      TCandidate* begin = members_.data() + starts_[group];
      TCandidate* end = members_.data() + starts_[group + 1];
      OrderByFrequency(begin, end);
      kept_[group] = static_cast<std::uint32_t>(keep_(code_of(group), begin, end));
    }
    if (written_at_ != nullptr) Place(entries, count, groups);
  }

  /// By entry of the bucket, its group; filled by the caller before Arrange.
  std::vector<std::uint32_t>& GroupOf(std::size_t count) {
    group_of_.resize(count);
    return group_of_;
  }

 private:
  void Place(const TBucketEntry* entries, std::size_t count, std::uint32_t groups) {
    std::vector<std::uint32_t>& written_at = *written_at_;
    // Each place of a code gets its next candidate kept, or none once they are all placed.
    // The places lie anywhere in the table: each is asked for some entries ahead, so that the
    // stores need not wait for them.
    constexpr std::size_t kAhead = 16;
    next_.assign(groups, 0);
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kAhead < count)
        __builtin_prefetch(&written_at[entries[i + kAhead].candidate.entry], 1);
      std::uint32_t group = group_of_[i];
      std::uint32_t& placed = next_[group];
      written_at[entries[i].candidate.entry] =
          placed < kept_[group] ? members_[starts_[group] + placed++].entry : kNone;
    }
  }

  const CandidateKeeper& keep_;
  std::vector<std::uint32_t>* written_at_;
  std::vector<std::uint32_t> group_of_;
  std::vector<std::uint32_t> starts_;
  std::vector<std::uint32_t> next_;
  std::vector<std::uint32_t> kept_;
  std::vector<TCandidate> members_;
};

// Groups the entries by code and has `keep` keep each code's candidates; places them in
// `written_at` where it is given. The buckets are gathered in `rounds` parts, one after the
// other, each from a pass over the entries: more passes, less room for the gathered entries.
void KeepCandidates(const source::TEntryList& list, const CandidateKeeper& keep,
                    std::vector<std::uint32_t>* written_at, std::size_t rounds) {
  std::size_t count = list.Count();
  auto candidate_of = [&list](std::size_t entry) {
    const source::TCChar& record = *list.Added(entry);
    return TCandidate{static_cast<std::uint32_t>(entry), record.Chars.index, record.Freq};
  };
  // The entries by bucket, each bucket in table order; the longer codes apart.
  std::vector<std::size_t> bucket_starts(kBuckets + 1, 0);
  std::vector<TBucketEntry> long_codes;
  for (std::size_t entry = 0; entry < count; ++entry) {
    const source::TCChar& record = *list.Added(entry);
    if (record.Code.InPlace()) {
      ++bucket_starts[BucketOf(PackedCode(record)) + 1];
    } else {
      long_codes.push_back({0, candidate_of(entry)});
    }
  }
  for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
    bucket_starts[bucket + 1] += bucket_starts[bucket];
  }
  TBucketWork work(keep, written_at);
  TBucketIndex index;
  std::vector<std::uint64_t> group_keys;
  std::vector<TBucketEntry> bucketed;
  for (std::size_t round = 0; round < rounds; ++round) {
    std::size_t first_bucket = round * kBuckets / rounds;
    std::size_t end_bucket = (round + 1) * kBuckets / rounds;
    std::size_t offset = bucket_starts[first_bucket];
    bucketed.resize(bucket_starts[end_bucket] - offset);
    std::vector<std::size_t> next(bucket_starts.data() + first_bucket,
                                  bucket_starts.data() + end_bucket);
    for (std::size_t entry = 0; entry < count; ++entry) {
      const source::TCChar& record = *list.Added(entry);
      if (!record.Code.InPlace()) continue;
      std::uint64_t key = PackedCode(record);
      std::size_t bucket = BucketOf(key);
      if (bucket < first_bucket || bucket >= end_bucket) continue;
      bucketed[next[bucket - first_bucket]++ - offset] = {key, candidate_of(entry)};
    }
    for (std::size_t bucket = first_bucket; bucket < end_bucket; ++bucket) {
      const TBucketEntry* entries = bucketed.data() + (bucket_starts[bucket] - offset);
      std::size_t size = bucket_starts[bucket + 1] - bucket_starts[bucket];
      if (size == 0) continue;  // most buckets of a small table
      index.Reset(size);
      group_keys.clear();
      std::vector<std::uint32_t>& group_of = work.GroupOf(size);
      for (std::size_t i = 0; i < size; ++i) {
        auto next_group = static_cast<std::uint32_t>(group_keys.size());
        std::uint64_t key = entries[i].Key();
        group_of[i] = index.GroupOf(key, next_group);
        if (group_of[i] == next_group) group_keys.push_back(key);
      }
      work.Arrange(entries, size, static_cast<std::uint32_t>(group_keys.size()),
                   [&group_keys](std::uint32_t group) { return PackedText(group_keys[group]); });
    }
  }
  bucketed = std::vector<TBucketEntry>();
  if (!long_codes.empty()) {
    std::unordered_map<std::string_view, std::uint32_t> groups;
    std::vector<std::string_view> codes;
    std::vector<std::uint32_t>& group_of = work.GroupOf(long_codes.size());
    for (std::size_t i = 0; i < long_codes.size(); ++i) {
      std::string_view code = list.Code(*list.Added(long_codes[i].candidate.entry));
      auto [place, added] = groups.try_emplace(code, static_cast<std::uint32_t>(codes.size()));
      if (added) codes.push_back(code);
      group_of[i] = place->second;
    }
    work.Arrange(long_codes.data(), long_codes.size(), static_cast<std::uint32_t>(codes.size()),
                 [&codes](std::uint32_t group) { return codes[group]; });
  }
}

}  // namespace

void VisitCandidates(const source::TEntryList& list, const CandidateKeeper& keep,
                     std::size_t rounds) {
  KeepCandidates(list, keep, nullptr, rounds);
}

std::vector<std::uint32_t> ArrangeCandidates(const source::TEntryList& list,
                                             const CandidateKeeper& keep) {
  // By entry, the entry whose line is written at its place, or kNone.
  std::vector<std::uint32_t> written_at(list.Count(), kNone);
  KeepCandidates(list, keep, &written_at, 1);
  // The places without a line go, in place: no second table of every entry.
  written_at.erase(std::remove(written_at.begin(), written_at.end(), kNone), written_at.end());
  return written_at;
}

}  // namespace tabulor::order
