#include "source_format/frequency_rows.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace tabulor::source_format {
namespace {

// What the entries written say of one word of the word table.
struct TWordValues {
  bool seen = false;
  bool clashes = false;  // its entries have more than one frequency
  std::int32_t first = 0;
  std::int32_t highest = 0;
  std::size_t line = 0;  // of its first entry
};

// The words that look up alike, with the highest value among them.
struct TGroup {
  std::string_view word;
  std::int32_t highest = 0;
  bool clashes = false;
  std::size_t line = 0;
  std::size_t clash = 0;  // its place among the clashes + 1, or 0
};

// By code, the candidate of the lowest value so far, in an open-addressed table that grows as
// codes come. A slot holds that candidate's entry alone: the entry gives its code's text, and
// its word its value, so that a slot takes four bytes, where a node of a map would take some
// fifty for each of a million codes.
class TLowestByCode {
 public:
  TLowestByCode(const source::TEntryList& list, const std::vector<std::int32_t>& value_of)
      : list_(list), value_of_(value_of) {
    Grow();
  }

  /// The slot of the code of `entry`, holding the lowest candidate before it; nullptr where the
  /// code is new, which then gets `entry`.
  std::uint32_t* Find(std::uint32_t entry) {
    std::string_view code = CodeOf(entry);
    std::size_t at = std::hash<std::string_view>{}(code)&mask_;
    for (; slots_[at] != kEmpty; at = (at + 1) & mask_) {
      if (CodeOf(slots_[at]) == code) return &slots_[at];
    }
    slots_[at] = entry;
    if (++used_ * 2 > slots_.size()) Grow();
    return nullptr;
  }

  std::int32_t ValueOf(std::uint32_t entry) const {
    return value_of_[list_.Added(entry)->Chars.index];
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

  std::string_view CodeOf(std::uint32_t entry) const { return list_.Code(*list_.Added(entry)); }

  void Grow() {
    std::vector<std::uint32_t> old = std::exchange(
        slots_, std::vector<std::uint32_t>(std::max<std::size_t>(16, slots_.size() * 2), kEmpty));
    mask_ = slots_.size() - 1;
    for (std::uint32_t kept : old) {
      if (kept == kEmpty) continue;
      std::size_t at = std::hash<std::string_view>{}(CodeOf(kept)) & mask_;
      while (slots_[at] != kEmpty) at = (at + 1) & mask_;
      slots_[at] = kept;
    }
  }

  const source::TEntryList& list_;
  const std::vector<std::int32_t>& value_of_;
  std::vector<std::uint32_t> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

// The entries, numbered in `entries` in order of addition, that `value_of` (by word index) lists
// before an earlier entry of their code; each is named with the earlier entry of the lowest
// value, the first of those.
std::vector<TOrderChange> OrderChanges(const source::TEntryList& list,
                                       const std::vector<std::uint32_t>& entries,
                                       const std::vector<std::int32_t>& value_of) {
  TLowestByCode lowest(list, value_of);
  std::vector<TOrderChange> changes;
  for (std::uint32_t number : entries) {
    std::uint32_t* slot = lowest.Find(number);
    if (slot == nullptr) continue;
    std::int32_t value = lowest.ValueOf(number);
    std::int32_t earlier = lowest.ValueOf(*slot);
    if (value > earlier) {
      changes.push_back({number, *slot, value});
    } else if (value < earlier) {
      *slot = number;
    }
  }
  return changes;
}

}  // namespace

bool RowHoldsWord(std::string_view word) {
  return !word.empty() && word.find_first_of(" \n\r") == std::string_view::npos;
}

TFrequencyRows PlanFrequencyRows(const source::TLocatedTable& table,
                                 const std::vector<std::uint32_t>& entries) {
  const source::TEntryList& list = table.entries;
  const source::TWordTable& words = list.Words();
  std::vector<TWordValues> values(words.size());
  std::vector<std::uint32_t> seen;
  for (std::uint32_t number : entries) {
    const source::TCChar& entry = *list.Added(number);
    TWordValues& word = values[entry.Chars.index];
    if (!word.seen) {
      word = {true, false, entry.Freq, entry.Freq, table.LineOf(number)};
      seen.push_back(entry.Chars.index);
    } else if (entry.Freq != word.first) {
      word.clashes = true;
      word.highest = std::max(word.highest, entry.Freq);
    }
  }
  // Byte order of the texts the look-up compares, first entry first among equal texts.
  std::stable_sort(seen.begin(), seen.end(), [&words](std::uint32_t a, std::uint32_t b) {
    return words.Narrow(a) < words.Narrow(b);
  });

  TFrequencyRows plan;
  // At most a group and a row a word: room made once, rather than doubled on the way.
  std::vector<TGroup> groups;
  groups.reserve(seen.size());
  std::vector<std::uint32_t> group_of(words.size(), 0);  // + 1
  for (std::uint32_t index : seen) {
    const TWordValues& word = values[index];
    std::string_view text = words.Narrow(index);
    if (groups.empty() || groups.back().word != text) {
      groups.push_back({text, word.highest, word.clashes, word.line, 0});
    } else {
      TGroup& group = groups.back();
      group.clashes = group.clashes || word.clashes || word.first != group.highest ||
                      word.highest != group.highest;
      group.highest = std::max(group.highest, word.highest);
      group.line = std::min(group.line, word.line);
    }
    group_of[index] = static_cast<std::uint32_t>(groups.size());
  }
  if (table.frequencies_keep_order_only) {
    values = std::vector<TWordValues>();
    std::vector<std::int32_t> value_of(words.size(), 0);
    for (std::uint32_t index : seen) {
      const TGroup& group = groups[group_of[index] - 1];
      if (RowHoldsWord(group.word)) value_of[index] = group.highest;
    }
    seen = std::vector<std::uint32_t>();
    group_of = std::vector<std::uint32_t>();
    plan.rows.reserve(groups.size());
    for (const TGroup& group : groups) {
      if (RowHoldsWord(group.word)) plan.rows.push_back({group.word, group.highest});
    }
    groups = std::vector<TGroup>();
    plan.order_changes = OrderChanges(list, entries, value_of);
    return plan;
  }
  plan.rows.reserve(groups.size());
  for (TGroup& group : groups) {
    if (!RowHoldsWord(group.word)) {
      // The word gets 0 from any pv.txt: nothing is lost where that is its value.
      if (group.highest != 0 || group.clashes) {
        plan.uncarried.push_back({group.word, group.highest, group.line});
      }
      continue;
    }
    plan.rows.push_back({group.word, group.highest});
    if (group.clashes) {
      plan.clashes.push_back({group.word, {}, group.highest});
      group.clash = plan.clashes.size();
    }
  }
  std::sort(plan.uncarried.begin(), plan.uncarried.end(),
            [](const auto& a, const auto& b) { return a.line < b.line; });
  if (plan.clashes.empty()) return plan;
  // The values of each clash, in the order of the entries, each with its first line.
  for (std::uint32_t number : entries) {
    const source::TCChar& entry = *list.Added(number);
    std::size_t clash = groups[group_of[entry.Chars.index] - 1].clash;
    if (clash == 0) continue;
    auto& met = plan.clashes[clash - 1].values;
    bool known = std::any_of(met.begin(), met.end(),
                             [&entry](const auto& value) { return value.first == entry.Freq; });
    if (!known) met.emplace_back(entry.Freq, table.LineOf(number));
  }
  std::sort(plan.clashes.begin(), plan.clashes.end(), [](const auto& a, const auto& b) {
    return a.values.front().second < b.values.front().second;
  });
  return plan;
}

}  // namespace tabulor::source_format
