#include "ime/cin/cin_plan.h"

#include <algorithm>

#include "runtime/encoding.h"

namespace tabulor::ime::cin {
namespace {

using order::TCandidate;

constexpr char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

constexpr std::uint8_t kUnknown = 0xFF;

}  // namespace

TCinEntries::TCinEntries(const source::TLocatedTable& table)
    : table_(table), list_(table.entries), word_fates_(list_.Words().size(), kUnknown) {
  std::string scratch;
  for (char byte : runtime::NarrowAsUtf8(table.info.UsedCodes, scratch)) {
    if (IsCinKey(static_cast<unsigned char>(byte))) used_[static_cast<unsigned char>(byte)] = true;
  }
}

std::size_t TCinEntries::Keep(std::string_view narrow_code, TCandidate* begin, TCandidate* end) {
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

TCinPlan TCinEntries::Finish(const std::vector<std::uint32_t>& places) {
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
  NameWhatIsNotCarried();
  return std::move(plan_);
}

CinFate TCinEntries::WordFate(std::uint32_t word) {
  std::uint8_t& fate = word_fates_[word];
  if (fate == kUnknown) fate = static_cast<std::uint8_t>(CinWordFate(list_.Words().Wide(word)));
  return static_cast<CinFate>(fate);
}

void TCinEntries::AddCode(const std::string& code) {
  for (char byte : code) used_[static_cast<unsigned char>(byte)] = true;
  std::string folded = CinWrittenCode(code, false);
  auto [place, fresh] = folded_.emplace(folded, code);
  if (!fresh && place->second != code) case_clash_ = true;
}

void TCinEntries::Note(std::uint32_t entry, CinFate fate, std::uint32_t original) {
  plan_.notes.push_back({entry, fate, original});
}

// The entries in their places put together by code, the codes in the order of their first
// places; the codes too long for the keys found are left out here.
void TCinEntries::GroupLines(const std::vector<std::uint32_t>& places) {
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
void TCinEntries::ChooseSelectionKeys(const std::array<bool, 128>& keys) {
  constexpr std::string_view kPreferred =
      "1234567890!@$^&*()-=[];',./<>?:\"{}|\\`~_+#abcdefghijklmnopqrstuvwxyz";
  for (char c : kPreferred) {
    if (plan_.selkeys.size() == kMaxCodeLength) break;
    if (!keys[static_cast<unsigned char>(c)]) plan_.selkeys += c;
  }
  if (plan_.selkeys.empty()) plan_.selkeys = "1234567890";
}

void TCinEntries::NameWhatIsNotCarried() {
  const source::TEntryList& list = list_;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    if (list.Added(i)->Freq != 0) {
      plan_.not_carried.push_back("frequencies");
      break;
    }
  }
  if (!table_.rule.ce2.empty() || !table_.rule.ce3.empty() || !table_.rule.ca4.empty()) {
    plan_.not_carried.push_back("phrase rules");
  }
  if (table_.info.WildChar != 0) plan_.not_carried.push_back("WildChar");
}

std::string CinWrittenCode(std::string_view code, bool keep_key_case) {
  std::string written(code);
  if (!keep_key_case) std::transform(written.begin(), written.end(), written.begin(), FoldCase);
  return written;
}

TCinPlan PlanCin(const source::TLocatedTable& table) {
  TCinEntries entries(table);
  std::vector<std::uint32_t> places = order::ArrangeCandidates(
      table.entries, [&entries](std::string_view code, TCandidate* begin, TCandidate* end) {
        return entries.Keep(code, begin, end);
      });
  return entries.Finish(places);
}

std::string_view CinKind(CinFate fate) {
  switch (fate) {
    case CinFate::kEmptyCode:
      return "empty-code";
    case CinFate::kCodeTooLong:
      return "code-too-long";
    case CinFate::kKeyNotTaken:
      return "code-not-typable";
    case CinFate::kReadAsCommand:
      return "read-as-command";
    case CinFate::kEmptyWord:
      return "empty-word";
    case CinFate::kWordWithSpace:
      return "space-in-word";
    case CinFate::kWordNotCarried:
      return "word-not-carried";
    case CinFate::kWordTooLong:
      return "word-too-long";
    case CinFate::kDuplicate:
    case CinFate::kKept:
      break;
  }
  return "duplicate-entry";
}

std::string CinWhy(CinFate fate, std::size_t max_code_length, std::size_t original_line) {
  switch (fate) {
    case CinFate::kEmptyCode:
      return "its code is empty, and the line would hold the word alone";
    case CinFate::kCodeTooLong:
      return "its code is longer than " + std::to_string(max_code_length) +
             " keys, which hime-cin2gtab refuses or garbles";
    case CinFate::kKeyNotTaken:
      return "its code holds a character that no .cin reader takes as a key (printable ASCII "
             "but '#')";
    case CinFate::kReadAsCommand:
      return "its line would be read as a command (a code beginning with '%', or '%chardef' in "
             "the line)";
    case CinFate::kEmptyWord:
      return "its word is empty";
    case CinFate::kWordWithSpace:
      return "its word holds white space, at which jscin and PIME cut it";
    case CinFate::kWordNotCarried:
      return "its word holds a control character or a lone surrogate, which the file cannot "
             "carry";
    case CinFate::kWordTooLong:
      return "its word is longer than " + std::to_string(kMaxWordBytes) +
             " bytes, which hime-cin2gtab refuses";
    case CinFate::kDuplicate:
    case CinFate::kKept:
      break;
  }
  return "it repeats the entry of line " + std::to_string(original_line);
}

}  // namespace tabulor::ime::cin
