#include "fcitx5/entry_filter.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "fcitx5/text_forms.h"

namespace tabulor::fcitx5 {
namespace {

// Why every entry of a code is dropped, if it is.
std::optional<DropReason> CodeDrop(std::string_view code, const TKeySet& keys,
                                   std::size_t max_length) {
  if (code.empty()) return DropReason::kEmptyCode;
  if (!keys.Holds(code)) return DropReason::kCodeOutsideKeys;
  if (CharacterCount(code) > max_length) return DropReason::kCodeTooLong;
  return std::nullopt;
}

// Why one candidate of a code that is kept is dropped, if it is; `earlier` holds the words of
// the candidates kept before it.
class TCandidateCheck {
 public:
  explicit TCandidateCheck(const TEntryList& list) : list_(list) {}

  void StartGroup() {
    kept_.clear();
    seen_.clear();
  }

  std::optional<DropReason> Check(std::uint32_t entry, std::uint32_t& original) {
    std::u16string_view word = TrimLineSpace(list_.Word(*list_.Record(entry)));
    if (word.empty()) return DropReason::kEmptyWord;
    if (word.find(u'\n') != std::u16string_view::npos) return DropReason::kLineBreakInWord;
    if (auto repeated = Find(word)) {
      original = *repeated;
      return DropReason::kDuplicate;
    }
    Keep(word, entry);
    return std::nullopt;
  }

 private:
  // Most codes have a few candidates: those are compared one by one, more through a map.
  static constexpr std::size_t kListed = 16;

  std::optional<std::uint32_t> Find(std::u16string_view word) const {
    if (!seen_.empty()) {
      auto found = seen_.find(word);
      if (found != seen_.end()) return found->second;
      return std::nullopt;
    }
    for (const auto& [kept_word, entry] : kept_) {
      if (kept_word == word) return entry;
    }
    return std::nullopt;
  }

  void Keep(std::u16string_view word, std::uint32_t entry) {
    if (!seen_.empty()) {
      seen_.emplace(word, entry);
      return;
    }
    kept_.emplace_back(word, entry);
    if (kept_.size() > kListed) seen_.insert(kept_.begin(), kept_.end());
  }

  const TEntryList& list_;
  std::vector<std::pair<std::u16string_view, std::uint32_t>> kept_;
  std::unordered_map<std::u16string_view, std::uint32_t> seen_;
};

}  // namespace

void FilterEntries(const TEntryList& list, const TKeySet& keys, std::size_t max_length,
                   TCodeGroups& groups, std::vector<TDroppedEntry>& dropped) {
  TCandidateCheck check(list);
  std::string scratch;
  for (std::size_t group = 0; group < groups.size(); ++group) {
    auto begin = groups.members.begin() + groups.starts[group];
    auto end = begin + groups.kept[group];
    std::string_view code = NarrowAsUtf8(list.Code(*list.Record(*begin)), scratch);
    if (auto reason = CodeDrop(code, keys, max_length)) {
      for (auto member = begin; member != end; ++member) dropped.push_back({*member, *reason, 0});
      groups.kept[group] = 0;
      continue;
    }
    check.StartGroup();
    auto kept_end = std::remove_if(begin, end, [&](std::uint32_t entry) {
      std::uint32_t original = 0;
      auto reason = check.Check(entry, original);
      if (reason) dropped.push_back({entry, *reason, original});
      return reason.has_value();
    });
    groups.kept[group] = static_cast<std::uint32_t>(kept_end - begin);
  }
}

}  // namespace tabulor::fcitx5
