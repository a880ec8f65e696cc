#include "rime/dict_plan.h"

#include <algorithm>
#include <string>
#include <utility>

#include "order/candidate_order.h"
#include "order/repeats_by_number.h"
#include "runtime/encoding.h"

namespace tabulor::rime {
namespace {

using order::TCandidate;

// Finds, among the candidates of one code in their order, those whose word is written like an
// earlier one's: Rime drops such a line as a "duplicate word definition".
class TRepeatFinder {
 public:
  explicit TRepeatFinder(const ime::rime::TWordForms& forms) : forms_(forms) {}

  /// Starts on the candidates of one code.
  void Start(const TCandidate* begin, const TCandidate* end) {
    begin_ = begin;
    sorted_repeats_ = nullptr;
    if (end - begin > kFew) {
      sorted_repeats_ =
          &repeats_.Find(begin, end, [this](std::uint32_t word) { return forms_.Written(word); });
    }
  }

  /// The entry of the first candidate before `candidate` that is written alike, among those kept
  /// (`kept_begin` to `kept_end`), or kNone.
  std::uint32_t RepeatOf(const TCandidate* candidate, const TCandidate* kept_begin,
                         const TCandidate* kept_end) const {
    if (sorted_repeats_ != nullptr)
      return (*sorted_repeats_)[static_cast<std::size_t>(candidate - begin_)];
    for (const TCandidate* kept = kept_begin; kept != kept_end; ++kept) {
      if (kept->word == candidate->word ||
          (forms_.AnyWrittenAlike() &&
           forms_.Written(kept->word) == forms_.Written(candidate->word))) {
        return kept->entry;
      }
    }
    return kNone;
  }

  static constexpr std::uint32_t kNone = order::TRepeatsByNumber::kNoRepeat;

 private:
  // Most codes have a few candidates, compared one by one; more are sorted by word.
  static constexpr std::ptrdiff_t kFew = 16;

  const ime::rime::TWordForms& forms_;
  const TCandidate* begin_ = nullptr;
  order::TRepeatsByNumber repeats_;
  const std::vector<std::uint32_t>* sorted_repeats_ = nullptr;  // for a code of many
};

// Decides, code by code, what the dictionary keeps, and gathers what the schema needs.
class TCodeKeeper {
 public:
  TCodeKeeper(const source::TMBInfo& info, TDictPlan& plan)
      : plan_(plan),
        repeats_(plan.word_forms),
        max_codes_(info.MaxCodes),
        stem_lengths_(plan.stems.size(), 0),
        narrow_is_utf8_(runtime::encoding::NarrowIsUtf8()) {
    plan_.keys.AddGiven(runtime::NarrowAsUtf8(info.UsedCodes, scratch_));
  }

  std::size_t Keep(std::string_view narrow_code, TCandidate* begin, TCandidate* end) {
    std::string_view code =
        narrow_is_utf8_ ? narrow_code : runtime::NarrowAsUtf8(narrow_code, scratch_);
    ime::rime::RimeFate fate = ime::rime::RimeCodeFate(code, max_codes_);
    if (ime::rime::LeavesOut(fate)) {
      for (TCandidate* member = begin; member != end; ++member) Note(member->entry, fate);
      return 0;
    }
    plan_.keys.AddUsed(code);
    longest_ = std::max(longest_, code.size());
    repeats_.Start(begin, end);
    TCandidate* kept_end = begin;
    for (TCandidate* candidate = begin; candidate != end; ++candidate) {
      // A word that breaks its line is no earlier candidate that a later one repeats: it comes
      // first, as it did when the line was left out.
      if (plan_.word_forms.BreaksLine(candidate->word)) {
        Note(candidate->entry, ime::rime::RimeFate::kWordBreaksColumns);
        continue;
      }
      std::uint32_t repeated = repeats_.RepeatOf(candidate, begin, kept_end);
      if (repeated != TRepeatFinder::kNone) {
        Note(candidate->entry, ime::rime::RimeFate::kDuplicate, repeated);
        continue;
      }
      if (fate != ime::rime::RimeFate::kKept) Note(candidate->entry, fate);
      if (plan_.word_forms.IsCharacter(candidate->word)) OfferStem(*candidate, code.size());
      *kept_end++ = *candidate;
    }
    return static_cast<std::size_t>(kept_end - begin);
  }

  /// Once every code has been kept or not.
  void Finish() {
    plan_.max_code_length = max_codes_ != 0 ? max_codes_ : std::max<std::size_t>(longest_, 1);
    std::sort(plan_.notes.begin(), plan_.notes.end(),
              [](const TEntryNote& a, const TEntryNote& b) { return a.entry < b.entry; });
  }

 private:
  void Note(std::uint32_t entry, ime::rime::RimeFate fate, std::uint32_t original = 0) {
    plan_.notes.push_back({entry, fate, original});
    if (ime::rime::LeavesOut(fate)) ++plan_.left_out;
  }

  // A word's stem is its longest code, the first in the table among the longest.
  void OfferStem(const TCandidate& candidate, std::size_t code_length) {
    std::uint32_t& stem = plan_.stems[candidate.word];
    std::uint8_t& length = stem_lengths_[candidate.word];
    auto offered = static_cast<std::uint8_t>(std::min<std::size_t>(code_length, 0xFF));
    if (stem == kNoStem || offered > length || (offered == length && candidate.entry < stem)) {
      stem = candidate.entry;
      length = offered;
    }
  }

  TDictPlan& plan_;
  TRepeatFinder repeats_;
  std::size_t max_codes_;
  std::size_t longest_ = 0;
  std::string scratch_;
  std::vector<std::uint8_t> stem_lengths_;  // by word, the length of its stem's code
  bool narrow_is_utf8_;                     // codes are their own UTF-8
};

}  // namespace

TDictPlan PlanDictionary(const source::TMBInfo& info, const source::TMBRule& rule,
                         const source::TEntryList& list) {
  TDictPlan plan;
  plan.word_forms = ime::rime::TWordForms(list.Words());
  plan.stems.assign(list.Words().size(), kNoStem);
  TCodeKeeper keeper(info, plan);
  plan.lines = order::ArrangeCandidates(
      list, [&keeper](std::string_view code, TCandidate* begin, TCandidate* end) {
        return keeper.Keep(code, begin, end);
      });
  keeper.Finish();
  std::string ce2, ce3, ca4;
  runtime::AppendNarrowToUtf8(rule.ce2, ce2);
  runtime::AppendNarrowToUtf8(rule.ce3, ce3);
  runtime::AppendNarrowToUtf8(rule.ca4, ca4);
  plan.rules = ime::rime::EncoderRules(ce2, ce3, ca4, plan.refused_rules);
  return plan;
}

}  // namespace tabulor::rime
