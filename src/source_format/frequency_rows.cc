#include "source_format/frequency_rows.h"

#include <algorithm>
#include <unordered_map>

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

// The entries, numbered in `entries` in order of addition, that `value_of` (by word index) lists
// before an earlier entry of their code; each is named with the earlier entry of the lowest
// value, the first of those.
std::vector<TOrderChange> OrderChanges(const source::TEntryList& list,
                                       const std::vector<std::uint32_t>& entries,
                                       const std::vector<std::int32_t>& value_of) {
  struct TLowest {
    std::uint32_t entry = 0;
    std::int32_t value = 0;
  };
  std::unordered_map<std::string_view, TLowest> lowest;  // by code
  std::vector<TOrderChange> changes;
  for (std::uint32_t number : entries) {
    const source::TCChar& entry = *list.Added(number);
    std::int32_t value = value_of[entry.Chars.index];
    auto [at, first] = lowest.try_emplace(list.Code(entry), TLowest{number, value});
    if (first) continue;
    if (value > at->second.value) {
      changes.push_back({number, at->second.entry, value});
    } else if (value < at->second.value) {
      at->second = {number, value};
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
  std::vector<TGroup> groups;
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
    std::vector<std::int32_t> value_of(words.size(), 0);
    for (std::uint32_t index : seen) {
      const TGroup& group = groups[group_of[index] - 1];
      if (RowHoldsWord(group.word)) value_of[index] = group.highest;
    }
    for (const TGroup& group : groups) {
      if (RowHoldsWord(group.word)) plan.rows.push_back({group.word, group.highest});
    }
    plan.order_changes = OrderChanges(list, entries, value_of);
    return plan;
  }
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
