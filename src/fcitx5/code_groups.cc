#include "fcitx5/code_groups.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace tabulor::fcitx5 {

namespace {

// Nearly every code is kept in its entry, whose bytes then name it exactly: such codes are
// grouped by those bytes, packed into a number. The few longer codes are grouped by their text.
std::uint64_t PackedCode(const TCChar& entry) {
  // The seven bytes the entry keeps, read as two overlapping words: copied through a buffer,
  // they would be stored in pieces and read back whole, which the processor cannot forward.
  static_assert(sizeof(ShortNarrowText) == 7 && std::is_trivially_copyable_v<ShortNarrowText>);
  const char* bytes = reinterpret_cast<const char*>(&entry.Code);
  std::uint32_t low;
  std::uint32_t high;
  std::memcpy(&low, bytes, sizeof low);
  std::memcpy(&high, bytes + 3, sizeof high);
  return low | (std::uint64_t{high} << 24);  // byte 3 lies in both, at the same place
}

// The text of a packed code: its bytes, then their count in the last byte the entry keeps.
std::string_view PackedText(const std::uint64_t& key) {
  const char* bytes = reinterpret_cast<const char*>(&key);
  return {bytes, static_cast<std::size_t>(bytes[ShortNarrowText::kInPlace])};
}

// Marks a code that the entries do not keep in place (the packed ones leave the top byte 0).
constexpr std::uint64_t kLongCode = std::uint64_t{1} << 63;

std::uint64_t Mixed(std::uint64_t key) { return key * 0x9E3779B97F4A7C15u; }

// The packed codes are first spread over buckets by their top bits, so that each bucket is then
// grouped with a table small enough to stay in the cache: one table for all the codes of a
// large source table would be looked up at random places in memory, once per entry.
constexpr unsigned kBucketBits = 8;
constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;

std::size_t BucketOf(std::uint64_t key) {
  return static_cast<std::size_t>(Mixed(key) >> (64 - kBucketBits));
}

struct TKeyedEntry {
  std::uint64_t key;
  std::uint32_t entry;
};

// An open-addressed table from the packed codes of one bucket to their groups.
class TBucketIndex {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  /// Empties the table and makes room for `codes` codes.
  void Reset(std::size_t codes) {
    bits_ = 4;
    while ((std::size_t{1} << bits_) < codes * 2) ++bits_;
    slots_.assign(std::size_t{1} << bits_, Slot{});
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
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t group = kNone;
  };
  std::vector<Slot> slots_;
  unsigned bits_ = 0;
  std::size_t mask_ = 0;
};

// Sets `group_of` for every entry and makes its groups, counting their entries.
void NumberGroups(const TEntryList& list, TCodeGroups& groups) {
  std::size_t count = list.Count();
  std::vector<TCodeGroup>& made = groups.groups;
  auto group_for = [&](std::uint32_t group, std::uint64_t code) {
    if (group == made.size()) {
      made.emplace_back();
      groups.codes.push_back(code);
    }
    ++made[group].size;
    return group;
  };
  std::unordered_map<std::string_view, std::uint32_t> long_codes;
  std::vector<std::size_t> bucket_starts(kBuckets + 1, 0);
  for (std::size_t entry = 0; entry < count; ++entry) {
    const TCChar& record = *list.Record(entry);
    if (record.Code.InPlace()) {
      ++bucket_starts[BucketOf(PackedCode(record)) + 1];
      continue;
    }
    std::string_view code = list.Code(record);
    auto next_group = static_cast<std::uint32_t>(made.size());
    groups.group_of[entry] =
        group_for(long_codes.try_emplace(code, next_group).first->second, kLongCode | entry);
  }
  for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
    bucket_starts[bucket + 1] += bucket_starts[bucket];
  }
  std::vector<TKeyedEntry> keyed(bucket_starts[kBuckets]);
  std::vector<std::size_t> next(bucket_starts.begin(), bucket_starts.end() - 1);
  for (std::size_t entry = 0; entry < count; ++entry) {
    const TCChar& record = *list.Record(entry);
    if (!record.Code.InPlace()) continue;
    std::uint64_t key = PackedCode(record);
    keyed[next[BucketOf(key)]++] = {key, static_cast<std::uint32_t>(entry)};
  }
  TBucketIndex index;
  // Each entry's group is stored where the entry lies in the table, which is anywhere: the
  // places are asked for some entries ahead, so that the stores need not wait for them.
  constexpr std::size_t kAhead = 16;
  for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
    index.Reset(bucket_starts[bucket + 1] - bucket_starts[bucket]);
    for (std::size_t i = bucket_starts[bucket]; i < bucket_starts[bucket + 1]; ++i) {
      if (i + kAhead < keyed.size())
        __builtin_prefetch(&groups.group_of[keyed[i + kAhead].entry], 1);
      std::uint64_t key = keyed[i].key;
      std::uint32_t group = index.GroupOf(key, static_cast<std::uint32_t>(made.size()));
      groups.group_of[keyed[i].entry] = group_for(group, key);
    }
  }
}

}  // namespace

std::string_view TCodeGroups::Code(std::size_t group, const TEntryList& list) const {
  const std::uint64_t& code = codes[group];
  if ((code & kLongCode) != 0) return list.Code(*list.Record(code & ~kLongCode));
  return PackedText(code);
}

TCodeGroups GroupByCode(const TEntryList& list) {
  TCodeGroups groups;
  std::size_t count = list.Count();
  groups.group_of.resize(count);
  NumberGroups(list, groups);
  std::uint32_t start = 0;
  for (TCodeGroup& group : groups.groups) {
    group.start = start;
    group.kept = group.size;
    start += group.size;
  }
  groups.members.resize(count);
  std::vector<std::uint32_t> next(groups.size());
  for (std::size_t group = 0; group < groups.size(); ++group)
    next[group] = groups.groups[group].start;
  for (std::size_t entry = 0; entry < count; ++entry) {
    const TCChar& record = *list.Record(entry);
    groups.members[next[groups.group_of[entry]]++] = {static_cast<std::uint32_t>(entry),
                                                      record.Chars.index, record.Freq};
  }
  return groups;
}

void OrderByFrequency(TCodeGroups& groups) {
  auto higher = [](const TCandidate& first, const TCandidate& second) {
    return first.freq > second.freq;
  };
  for (const TCodeGroup& group : groups.groups) {
    if (group.size < 2) continue;
    auto begin = groups.members.begin() + group.start;
    auto end = begin + group.size;
    // Most codes have a few candidates, which an insertion sort orders without a buffer.
    constexpr std::uint32_t kFew = 16;
    if (group.size > kFew) {
      std::stable_sort(begin, end, higher);
      continue;
    }
    for (auto next = begin + 1; next != end; ++next) {
      TCandidate moved = *next;
      auto place = next;
      for (; place != begin && higher(moved, *(place - 1)); --place) *place = *(place - 1);
      *place = moved;
    }
  }
}

std::vector<std::uint32_t> CandidateOrder(TCodeGroups& groups) {
  std::vector<std::uint32_t> order;
  order.reserve(groups.members.size());
  for (std::size_t entry = 0; entry < groups.group_of.size(); ++entry) {
    TCodeGroup& left = groups.groups[groups.group_of[entry]];
    if (left.kept == 0) continue;
    // The one candidate of a code that no other entry has is the entry itself.
    order.push_back(left.size == 1 ? static_cast<std::uint32_t>(entry)
                                   : groups.members[left.start].entry);
    ++left.start;
    --left.kept;
  }
  return order;
}

}  // namespace tabulor::fcitx5
