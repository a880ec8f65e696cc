#include "fcitx5/entry_filter.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "fcitx5/text_forms.h"

namespace tabulor::fcitx5 {

// Why one candidate of a code that is kept is dropped, if it is; the candidates kept before it
// in its group are remembered.
class TCandidateCheck {
 public:
  TCandidateCheck(const TWordTable& words, const TWordFacts& facts)
      : words_(words), facts_(facts) {}

  void StartGroup() {
    kept_.clear();
    // Clearing a map clears all its buckets, as many as its largest group needed.
    if (!seen_.empty()) seen_.clear();
  }

  /// Why a word cannot be written, if it cannot.
  std::optional<DropReason> WordDrop(std::uint32_t word) const {
    if (facts_.Empty(word)) return DropReason::kEmptyWord;
    if (facts_.HasLineBreak(word)) return DropReason::kLineBreakInWord;
    return std::nullopt;
  }

  std::optional<DropReason> Check(const TCandidate& candidate, std::uint32_t& original) {
    std::uint32_t word = candidate.word;
    if (auto reason = WordDrop(word)) return reason;
    if (auto repeated = Find(word)) {
      original = *repeated;
      return DropReason::kDuplicate;
    }
    Keep(word, candidate.entry);
    return std::nullopt;
  }

 private:
  // Most codes have a few candidates: those are compared one by one, more through a map.
  static constexpr std::size_t kListed = 16;

  struct TKept {
    std::uint32_t word;
    std::uint32_t entry;
  };

  // The words are interned, so one text is one word, unless spaces around it differ.
  bool SameWord(std::uint32_t first, std::uint32_t second) const {
    if (first == second) return true;
    if (!facts_.NeedsTrim(first) && !facts_.NeedsTrim(second)) return false;
    return Trimmed(first) == Trimmed(second);
  }

  std::u16string_view Trimmed(std::uint32_t word) const { return TrimLineSpace(words_.Wide(word)); }

  std::optional<std::uint32_t> Find(std::uint32_t word) const {
    if (!seen_.empty()) {
      auto found = seen_.find(Trimmed(word));
      if (found != seen_.end()) return found->second;
      return std::nullopt;
    }
    for (const TKept& kept : kept_) {
      if (SameWord(kept.word, word)) return kept.entry;
    }
    return std::nullopt;
  }

  void Keep(std::uint32_t word, std::uint32_t entry) {
    if (!seen_.empty()) {
      seen_.emplace(Trimmed(word), entry);
      return;
    }
    kept_.push_back({word, entry});
    if (kept_.size() > kListed) {
      for (const TKept& kept : kept_) seen_.emplace(Trimmed(kept.word), kept.entry);
    }
  }

  const TWordTable& words_;
  const TWordFacts& facts_;
  std::vector<TKept> kept_;
  std::unordered_map<std::u16string_view, std::uint32_t> seen_;
};

std::optional<DropReason> CodeDrop(std::string_view code, std::size_t length, const TKeySet& keys,
                                   std::size_t max_length) {
  if (code.empty()) return DropReason::kEmptyCode;
  if (!keys.Holds(code)) return DropReason::kCodeOutsideKeys;
  if (length > max_length) return DropReason::kCodeTooLong;
  return std::nullopt;
}

TCandidateFilter::TCandidateFilter(const TWordTable& words, const TWordFacts& facts)
    : check_(std::make_unique<TCandidateCheck>(words, facts)) {}

TCandidateFilter::~TCandidateFilter() = default;

std::size_t TCandidateFilter::Filter(TCandidate* begin, TCandidate* end,
                                     std::vector<TDroppedEntry>& dropped) {
  if (end - begin == 1) {
    if (auto reason = check_->WordDrop(begin->word)) {
      dropped.push_back({begin->entry, *reason, 0});
      return 0;
    }
    return 1;
  }
  check_->StartGroup();
  TCandidate* kept_end = std::remove_if(begin, end, [&](const TCandidate& candidate) {
    std::uint32_t original = 0;
    auto reason = check_->Check(candidate, original);
    if (reason) dropped.push_back({candidate.entry, *reason, original});
    return reason.has_value();
  });
  return static_cast<std::size_t>(kept_end - begin);
}

}  // namespace tabulor::fcitx5
