#include "ime/libime/entry_filter.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "ime/libime/text_forms.h"
#include "order/repeats_by_number.h"
#include "runtime/encoding.h"

namespace tabulor::ime::libime {

// What the filter needs to know of the candidates' words.
class TCandidateCheck {
 public:
  TCandidateCheck(const source::TWordTable& words, const TWordFacts& facts)
      : words_(words), facts_(facts) {}

  /// Why a word cannot be written, if it cannot.
  std::optional<DropReason> WordDrop(std::uint32_t word) const {
    if (facts_.Empty(word)) return DropReason::kEmptyWord;
    if (facts_.HasLineBreak(word)) return DropReason::kLineBreakInWord;
    if (facts_.HasNul(word)) return DropReason::kNulInWord;
    return std::nullopt;
  }

  /// Whether two words are written alike. The words are interned, so one text is one word,
  /// unless it is written otherwise: spaces around it trimmed, a lone surrogate as "?".
  bool SameWord(std::uint32_t first, std::uint32_t second) const {
    if (first == second) return true;
    if (!facts_.WrittenOtherwise(first) && !facts_.WrittenOtherwise(second)) return false;
    return Written(first) == Written(second);
  }

  /// For a code of many candidates whose words need no trimming: by candidate, the entry of the
  /// first candidate before it with the same word, else kNoRepeat. The interned words are the
  /// same exactly when their numbers are, so sorting the numbers finds the repeats.
  const std::vector<std::uint32_t>& RepeatsByNumber(const TCandidate* begin,
                                                    const TCandidate* end) {
    return repeats_.Find(begin, end, [](std::uint32_t word) { return word; });
  }

  /// Whether any of the candidates' words is written otherwise than it is kept.
  bool AnyWrittenOtherwise(const TCandidate* begin, const TCandidate* end) const {
    return std::any_of(begin, end, [this](const TCandidate& candidate) {
      return facts_.WrittenOtherwise(candidate.word);
    });
  }

  static constexpr std::uint32_t kNoRepeat = order::TRepeatsByNumber::kNoRepeat;

  /// For a code of many candidates, which are found through a map: forgets the last code's.
  void StartMap() {
    // Clearing a map clears all its buckets, as many as its largest code needed.
    if (!seen_.empty()) seen_.clear();
  }
  /// The entry kept before with the same word as `entry`, if any; else `entry` is kept.
  std::optional<std::uint32_t> FindOrKeep(std::uint32_t word, std::uint32_t entry) {
    auto [place, added] = seen_.try_emplace(Written(word), entry);
    if (added) return std::nullopt;
    return place->second;
  }

 private:
  // The word as the text table holds it, in UTF-8.
  std::string Written(std::uint32_t word) const {
    return runtime::WideToUtf8(TrimLineSpace(words_.Wide(word)));
  }

  const source::TWordTable& words_;
  const TWordFacts& facts_;
  std::unordered_map<std::string, std::uint32_t> seen_;
  order::TRepeatsByNumber repeats_;
};

std::optional<DropReason> CodeDrop(std::string_view code, std::size_t length, const TKeySet& keys,
                                   std::size_t max_length) {
  if (code.empty()) return DropReason::kEmptyCode;
  if (!keys.Holds(code)) return DropReason::kCodeOutsideKeys;
  if (length > max_length) return DropReason::kCodeTooLong;
  return std::nullopt;
}

TCandidateFilter::TCandidateFilter(const source::TWordTable& words, const TWordFacts& facts)
    : check_(std::make_unique<TCandidateCheck>(words, facts)) {}

TCandidateFilter::~TCandidateFilter() = default;

std::size_t TCandidateFilter::Filter(TCandidate* begin, TCandidate* end,
                                     std::vector<TDroppedEntry>& dropped, Want want) {
  bool compact = want == Want::kPlan;
  std::size_t kept = 0;
  // Most codes have a few candidates: a repeat is looked for among the ones kept before it, one
  // by one; more go through a map.
  constexpr std::ptrdiff_t kFew = 16;
  bool many = end - begin > kFew;
  bool mapped = many && check_->AnyWrittenOtherwise(begin, end);
  const std::vector<std::uint32_t>* repeats = nullptr;
  if (mapped) check_->StartMap();
  if (many && !mapped) repeats = &check_->RepeatsByNumber(begin, end);
  TCandidate* kept_end = begin;
  for (TCandidate* candidate = begin; candidate != end; ++candidate) {
    // A repeat of a word that cannot be written cannot be written either: the words' checks
    // come first, so that only words that are kept count as repeated.
    if (auto reason = check_->WordDrop(candidate->word)) {
      dropped.push_back({candidate->entry, *reason, 0});
      continue;
    }
    std::optional<std::uint32_t> original;
    if (repeats != nullptr) {
      std::uint32_t repeated = (*repeats)[static_cast<std::size_t>(candidate - begin)];
      if (repeated != TCandidateCheck::kNoRepeat) original = repeated;
    } else if (mapped) {
      original = check_->FindOrKeep(candidate->word, candidate->entry);
    } else {
      const TCandidate* searched_end = compact ? kept_end : candidate;
      for (const TCandidate* earlier = begin; earlier != searched_end; ++earlier) {
        if (check_->SameWord(earlier->word, candidate->word)) {
          original = earlier->entry;
          break;
        }
      }
    }
    if (original) {
      dropped.push_back({candidate->entry, DropReason::kDuplicate, *original});
      continue;
    }
    ++kept;
    if (compact) *kept_end++ = *candidate;
  }
  return kept;
}

}  // namespace tabulor::ime::libime
