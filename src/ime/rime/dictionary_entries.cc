/*
 * Decides, code by code, which entries a Rime dictionary keeps, and gathers the keys, the longest
 * code and the size on the way. Keep judges the code first, then each word, moving kept candidates
 * to the front and passing what is to be reported to Note. It also sets the state that RepeatOf
 * reads, which holds for the current code alone. Finish belongs after the last Keep.
 */
#include "ime/rime/dictionary_entries.h"

#include <algorithm>

#include "runtime/encoding.h"

namespace tabulor::ime::rime {
namespace {

// Most codes have a few candidates, compared one by one; more are sorted by word.
constexpr std::ptrdiff_t kFew = 16;

}  // namespace

TDictionaryEntries::TDictionaryEntries(const source::TMBInfo& info, const source::TWordTable& words)
    : forms_(words), max_codes_(info.MaxCodes), narrow_is_utf8_(runtime::encoding::NarrowIsUtf8()) {
  keys_.AddGiven(runtime::NarrowAsUtf8(info.UsedCodes, scratch_));
}

// Different word numbers can still be written alike, but the written forms are compared only when
// the table has such words.
std::uint32_t TDictionaryEntries::RepeatOf(const order::TCandidate* candidate,
                                           const order::TCandidate* kept_begin,
                                           const order::TCandidate* kept_end) const {
  if (sorted_repeats_ != nullptr)
    return (*sorted_repeats_)[static_cast<std::size_t>(candidate - begin_)];
  for (const order::TCandidate* kept = kept_begin; kept != kept_end; ++kept) {
    if (kept->word == candidate->word ||
        (forms_.AnyWrittenAlike() &&
         forms_.Written(kept->word) == forms_.Written(candidate->word))) {
      return kept->entry;
    }
  }
  return kNone;
}

std::size_t TDictionaryEntries::Keep(std::string_view narrow_code, order::TCandidate* begin,
                                     order::TCandidate* end) {
  code_ = narrow_is_utf8_ ? narrow_code : runtime::NarrowAsUtf8(narrow_code, scratch_);
  RimeFate fate = RimeCodeFate(code_, max_codes_);
  if (LeavesOut(fate)) {
    for (order::TCandidate* member = begin; member != end; ++member) Note(member->entry, fate);
    return 0;
  }
  keys_.AddUsed(code_);
  longest_ = std::max(longest_, code_.size());
  begin_ = begin;
  sorted_repeats_ = nullptr;
  if (end - begin > kFew) {
    // This must come before the loop, which overwrites the front of the range; the result is
    // indexed by a candidate's original position.
    sorted_repeats_ =
        &repeats_.Find(begin, end, [this](std::uint32_t word) { return forms_.Written(word); });
  }
  order::TCandidate* kept_end = begin;
  for (order::TCandidate* candidate = begin; candidate != end; ++candidate) {
    // A word that breaks its line is no earlier candidate that a later one repeats: it comes
    // first, as it did when the line was left out.
    if (forms_.BreaksLine(candidate->word)) {
      Note(candidate->entry, RimeFate::kWordBreaksColumns);
      continue;
    }
    std::uint32_t repeated = RepeatOf(candidate, begin, kept_end);
    if (repeated != kNone) {
      Note(candidate->entry, RimeFate::kDuplicate, repeated);
      continue;
    }
    // An entry can be kept and noted at once; Note adds to `left_out_` only for fates that leave
    // it out.
    if (fate != RimeFate::kKept) Note(candidate->entry, fate);
    size_.Add(forms_.Utf8Size(candidate->word), code_.size(), candidate->entry);
    *kept_end++ = *candidate;
  }
  return static_cast<std::size_t>(kept_end - begin);
}

void TDictionaryEntries::Finish() {
  // A given MaxCodes wins. Otherwise it is the longest kept code in UTF-8 bytes, and 1 when no
  // code was kept.
  max_code_length_ = max_codes_ != 0 ? max_codes_ : std::max<std::size_t>(longest_, 1);
  std::sort(notes_.begin(), notes_.end(),
            [](const TRimeNote& a, const TRimeNote& b) { return a.entry < b.entry; });
}

void TDictionaryEntries::Note(std::uint32_t entry, RimeFate fate, std::uint32_t original) {
  notes_.push_back({entry, fate, original});
  if (LeavesOut(fate)) ++left_out_;
}

}  // namespace tabulor::ime::rime
