#include "ime/cin/cin_plan.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "order/candidate_order.h"
#include "runtime/encoding.h"

namespace tabulor::ime::cin {
namespace {

using order::TCandidate;

constexpr char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

// Decides, code by code, which entries the file keeps, and gathers the keys they use.
class TCinKeeper {
 public:
  TCinKeeper(const source::TLocatedTable& table, TCinPlan& plan)
      : list_(table.entries), plan_(plan), word_fates_(list_.Words().size(), kUnknown) {
    std::string scratch;
    for (char byte : runtime::NarrowAsUtf8(table.info.UsedCodes, scratch)) {
      if (IsCinKey(static_cast<unsigned char>(byte)))
        used_[static_cast<unsigned char>(byte)] = true;
    }
  }

  std::size_t Keep(std::string_view narrow_code, TCandidate* begin, TCandidate* end) {
    std::string code(runtime::NarrowAsUtf8(narrow_code, scratch_));
    CinFate fate = CinCodeFate(code);
    if (LeavesOut(fate)) {
      for (TCandidate* member = begin; member != end; ++member) Note(member->entry, fate);
      return 0;
    }
    seen_words_.clear();
    TCandidate* kept_end = begin;
    for (TCandidate* candidate = begin; candidate != end; ++candidate) {
      CinFate word_fate = WordFate(candidate->word);
      if (LeavesOut(word_fate)) {
        Note(candidate->entry, word_fate);
        continue;
      }
      auto [place, fresh] = seen_words_.emplace(candidate->word, candidate->entry);
      if (!fresh) {
        Note(candidate->entry, CinFate::kDuplicate, place->second);
        continue;
      }
      *kept_end++ = *candidate;
    }
    if (kept_end != begin) AddCode(code);
    return static_cast<std::size_t>(kept_end - begin);
  }

  /// Once every code has been kept or not: the keys, the case, the longest code, the lines
  /// grouped by code.
  void Finish(const std::vector<std::uint32_t>& places) {
    plan_.keep_key_case = case_clash_;
    std::array<bool, 128> keys{};
    for (std::size_t c = 0; c < used_.size(); ++c) {
      if (!used_[c]) continue;
      char key = static_cast<char>(c);
      keys[static_cast<unsigned char>(plan_.keep_key_case ? key : FoldCase(key))] = true;
    }
    for (std::size_t c = 0; c < keys.size(); ++c) {
      if (keys[c]) plan_.keys += static_cast<char>(c);
    }
    plan_.max_code_length = MaxCinCodeLength(plan_.keys.size());
    GroupLines(places);
    ChooseSelectionKeys(keys);
    std::sort(plan_.notes.begin(), plan_.notes.end(),
              [](const TCinNote& a, const TCinNote& b) { return a.entry < b.entry; });
  }

 private:
  static constexpr std::uint8_t kUnknown = 0xFF;

  CinFate WordFate(std::uint32_t word) {
    std::uint8_t& fate = word_fates_[word];
    if (fate == kUnknown) fate = static_cast<std::uint8_t>(CinWordFate(list_.Words().Wide(word)));
    return static_cast<CinFate>(fate);
  }

  void AddCode(const std::string& code) {
    for (char byte : code) used_[static_cast<unsigned char>(byte)] = true;
    std::string folded = CinWrittenCode(code, false);
    auto [place, fresh] = folded_.emplace(folded, code);
    if (!fresh && place->second != code) case_clash_ = true;
  }

  void Note(std::uint32_t entry, CinFate fate, std::uint32_t original = 0) {
    plan_.notes.push_back({entry, fate, original});
  }

  // The entries in their places put together by code, the codes in the order of their first
  // places; the codes too long for the keys found are left out here.
  void GroupLines(const std::vector<std::uint32_t>& places) {
    std::unordered_map<std::string_view, std::size_t> group_of;
    std::vector<std::vector<std::uint32_t>> groups;
    for (std::uint32_t entry : places) {
      std::string_view code = list_.Code(*list_.Added(entry));
      auto [place, fresh] = group_of.emplace(code, groups.size());
      if (fresh) groups.emplace_back();
      groups[place->second].push_back(entry);
    }
    plan_.lines.reserve(places.size());
    for (const std::vector<std::uint32_t>& group : groups) {
      std::string_view code = list_.Code(*list_.Added(group.front()));
      if (code.size() > plan_.max_code_length) {
        for (std::uint32_t entry : group) Note(entry, CinFate::kCodeTooLong);
        continue;
      }
      plan_.lines.insert(plan_.lines.end(), group.begin(), group.end());
    }
  }

  // Up to ten selection keys, none of them a key: digits first, then punctuation, then
  // lower-case letters; the digits where every character is a key.
  void ChooseSelectionKeys(const std::array<bool, 128>& keys) {
    constexpr std::string_view kPreferred =
        "1234567890!@$^&*()-=[];',./<>?:\"{}|\\`~_+#abcdefghijklmnopqrstuvwxyz";
    for (char c : kPreferred) {
      if (plan_.selkeys.size() == kMaxCodeLength) break;
      if (!keys[static_cast<unsigned char>(c)]) plan_.selkeys += c;
    }
    if (plan_.selkeys.empty()) plan_.selkeys = "1234567890";
  }

  const source::TEntryList& list_;
  TCinPlan& plan_;
  std::vector<std::uint8_t> word_fates_;  // by word, CinWordFate once known
  std::array<bool, 128> used_{};          // the keys of UsedCodes and of the codes kept
  std::unordered_map<std::uint32_t, std::uint32_t> seen_words_;  // of one code: word, entry
  std::unordered_map<std::string, std::string> folded_;          // folded code, first code
  bool case_clash_ = false;
  std::string scratch_;
};

void NameWhatIsNotCarried(const source::TLocatedTable& table, TCinPlan& plan) {
  const source::TEntryList& list = table.entries;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    if (list.Added(i)->Freq != 0) {
      plan.not_carried.push_back("frequencies");
      break;
    }
  }
  if (!table.rule.ce2.empty() || !table.rule.ce3.empty() || !table.rule.ca4.empty()) {
    plan.not_carried.push_back("phrase rules");
  }
  if (table.info.WildChar != 0) plan.not_carried.push_back("WildChar");
}

}  // namespace

std::string CinWrittenCode(std::string_view code, bool keep_key_case) {
  std::string written(code);
  if (!keep_key_case) std::transform(written.begin(), written.end(), written.begin(), FoldCase);
  return written;
}

TCinPlan PlanCin(const source::TLocatedTable& table) {
  TCinPlan plan;
  TCinKeeper keeper(table, plan);
  std::vector<std::uint32_t> places = order::ArrangeCandidates(
      table.entries, [&keeper](std::string_view code, TCandidate* begin, TCandidate* end) {
        return keeper.Keep(code, begin, end);
      });
  keeper.Finish(places);
  NameWhatIsNotCarried(table, plan);
  return plan;
}

}  // namespace tabulor::ime::cin
