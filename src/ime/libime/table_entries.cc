#include "ime/libime/table_entries.h"

#include <algorithm>

#include "runtime/encoding.h"

namespace tabulor::ime::libime {

TTableEntries::TTableEntries(const source::TMBInfo& info, const source::TWordTable& words,
                             Want want)
    : word_facts_(words), filter_(words, word_facts_), max_length_(info.MaxCodes), want_(want) {
  keys_.Add(runtime::NarrowAsUtf8(info.UsedCodes, scratch_));
  keys_given_ = !keys_.empty();
  length_given_ = max_length_ != 0;
}

std::optional<DropReason> TTableEntries::Judge(std::string_view narrow_code) {
  if (!narrow_code.empty() && keys_.HoldsAsAscii(narrow_code)) {
    // ASCII, the same in every character set, and of known keys: only its length is news.
    if (!length_given_) max_length_ = std::max(max_length_, narrow_code.size());
    if (narrow_code.size() > max_length_) return DropReason::kCodeTooLong;
    return std::nullopt;
  }
  std::string_view code = runtime::NarrowAsUtf8(narrow_code, scratch_);
  if (!keys_given_) keys_.Add(code);
  std::size_t length = Utf8CharacterCount(code);
  if (!length_given_) max_length_ = std::max(max_length_, length);
  // A length found from the codes holds every code, so only a given one is checked.
  return CodeDrop(code, length, keys_, length_given_ ? max_length_ : length);
}

std::size_t TTableEntries::Keep(std::string_view narrow_code, order::TCandidate* begin,
                                order::TCandidate* end) {
  if (auto reason = Judge(narrow_code)) {
    for (order::TCandidate* member = begin; member != end; ++member) {
      dropped_.push_back({member->entry, *reason, 0});
    }
    return 0;
  }
  return filter_.Filter(begin, end, dropped_, want_);
}

void TTableEntries::Finish() {
  // The codes came in no useful order: the keys found in them are listed in a fixed one.
  if (!keys_given_) keys_.SortText();
  max_length_ = std::max<std::size_t>(max_length_, 1);
  std::sort(dropped_.begin(), dropped_.end(),
            [](const TDroppedEntry& a, const TDroppedEntry& b) { return a.entry < b.entry; });
}

}  // namespace tabulor::ime::libime
