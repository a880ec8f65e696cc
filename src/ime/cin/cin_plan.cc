#include "ime/cin/cin_plan.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "order/candidate_order.h"
#include "runtime/encoding.h"

namespace tabulor::ime::cin {
namespace {

using order::TCandidate;

constexpr char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

constexpr std::uint32_t kNone = 0xFFFFFFFF;

bool HasUpperCase(std::string_view code) {
  return std::any_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

TCinEntries::TCinEntries(const source::TLocatedTable& table, Want want)
    : table_(table), list_(table.entries), want_(want) {
  // Every word's fate at once, in the order the words lie in memory.
  const source::TWordTable& words = list_.Words();
  word_fates_.resize(words.size());
  for (std::uint32_t word = 0; word < words.size(); ++word) {
    word_fates_[word] = static_cast<std::uint8_t>(CinWordFate(words.Wide(word)));
  }
  std::string scratch;
  for (char byte : runtime::NarrowAsUtf8(table.info.UsedCodes, scratch)) {
    if (IsCinKey(static_cast<unsigned char>(byte))) used_[static_cast<unsigned char>(byte)] = true;
  }
  if (want_ == Want::kNotes) return;
  kept_.reserve(list_.Count());
  last_of_code_.reserve(list_.Count());
  start_at_.assign(list_.Count(), kNone);
}

std::size_t TCinEntries::Keep(std::string_view narrow_code, TCandidate* begin, TCandidate* end) {
  std::string_view code = runtime::NarrowAsUtf8(narrow_code, scratch_);
  CinFate fate = CinCodeFate(code);
  if (LeavesOut(fate)) {
    for (TCandidate* member = begin; member != end; ++member) Note(member->entry, fate);
    return 0;
  }
  // The code's first place is that of its first entry in the table, whichever is kept.
  std::uint32_t first = begin->entry;
  if (want_ == Want::kPlan) {
    for (TCandidate* member = begin + 1; member != end; ++member)
      first = std::min(first, member->entry);
  }
  TCandidate* kept_end = KeepWords(begin, end);
  if (kept_end == begin) return 0;
  if (want_ == Want::kNotes) {
    for (char byte : code) used_[static_cast<unsigned char>(byte)] = true;
    any_upper_case_ = any_upper_case_ || HasUpperCase(code);
    if (code.size() > kMaxCodeLengthWideKeys) {  // rare: the entries kept, found again
      for (TCandidate* candidate = begin; candidate != end; ++candidate) {
        bool first_of_word = std::none_of(begin, candidate, [candidate](const TCandidate& earlier) {
          return earlier.word == candidate->word;
        });
        if (!LeavesOut(WordFate(candidate->word)) && first_of_word)
          longer_than_wide_.push_back(candidate->entry);
      }
    }
    return static_cast<std::size_t>(kept_end - begin);
  }
  start_at_[first] = static_cast<std::uint32_t>(kept_.size());
  for (TCandidate* kept = begin; kept != kept_end; ++kept) {
    kept_.push_back(kept->entry);
    last_of_code_.push_back(kept + 1 == kept_end);
  }
  AddCode(code, start_at_[first]);
  return static_cast<std::size_t>(kept_end - begin);
}

TCinPlan TCinEntries::Finish() {
  if (want_ == Want::kNotes) return FinishNotes();
  plan_.keep_key_case = HasCaseClash();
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
  GroupLines();
  ChooseSelectionKeys(keys);
  std::sort(plan_.notes.begin(), plan_.notes.end(),
            [](const TCinNote& a, const TCinNote& b) { return a.entry < b.entry; });
  NameWhatIsNotCarried();
  return std::move(plan_);
}

// Moves the candidates whose words the file keeps to the front, in their order: each word
// once; gives the end of those kept.
TCinPlan TCinEntries::FinishNotes() {
  std::array<bool, 128> folded{};
  std::size_t unfolded_keys = 0;
  for (std::size_t c = 0; c < used_.size(); ++c) {
    if (!used_[c]) continue;
    ++unfolded_keys;
    folded[static_cast<unsigned char>(FoldCase(static_cast<char>(c)))] = true;
  }
  auto folded_keys = static_cast<std::size_t>(std::count(folded.begin(), folded.end(), true));
  std::size_t limit = MaxCinCodeLength(folded_keys);
  if (any_upper_case_ && MaxCinCodeLength(unfolded_keys) != limit) {
    return PlanCin(table_);  // whether codes differ by case alone sets the limit
  }
  plan_.max_code_length = limit;
  if (limit < kMaxCodeLength) {
    for (std::uint32_t entry : longer_than_wide_) Note(entry, CinFate::kCodeTooLong);
  }
  std::sort(plan_.notes.begin(), plan_.notes.end(),
            [](const TCinNote& a, const TCinNote& b) { return a.entry < b.entry; });
  return std::move(plan_);
}

TCandidate* TCinEntries::KeepWords(TCandidate* begin, TCandidate* end) {
  bool scan = end - begin <= kScannedGroup;
  if (!scan) seen_words_.clear();
  // The notes alone leave the candidates where they are: a repeat's original is the first
  // candidate before it of its word, which was kept, as its word's fate is the same.
  bool compact = want_ == Want::kPlan;
  TCandidate* kept_end = begin;
  std::size_t kept = 0;
  for (TCandidate* candidate = begin; candidate != end; ++candidate) {
    CinFate word_fate = WordFate(candidate->word);
    if (LeavesOut(word_fate)) {
      Note(candidate->entry, word_fate);
      continue;
    }
    std::uint32_t original = kNone;
    if (scan) {
      auto same = std::find_if(begin, candidate, [candidate](const TCandidate& earlier) {
        return earlier.word == candidate->word;
      });
      if (same != candidate) original = same->entry;
    } else {
      auto [place, fresh] = seen_words_.emplace(candidate->word, candidate->entry);
      if (!fresh) original = place->second;
    }
    if (original != kNone) {
      Note(candidate->entry, CinFate::kDuplicate, original);
      continue;
    }
    ++kept;
    if (compact) *kept_end++ = *candidate;
  }
  return begin + kept;
}

void TCinEntries::AddCode(std::string_view code, std::uint32_t start) {
  for (char byte : code) used_[static_cast<unsigned char>(byte)] = true;
  if (HasUpperCase(code)) upper_case_starts_.push_back(start);
}

// The code, in UTF-8, of the candidates kept that begin at `start` in kept_.
std::string_view TCinEntries::CodeAt(std::uint32_t start) {
  return runtime::NarrowAsUtf8(list_.Code(*list_.Added(kept_[start])), scratch_);
}

// Whether two codes kept differ by letter case alone: one of them holds an upper-case letter.
bool TCinEntries::HasCaseClash() {
  if (upper_case_starts_.empty()) return false;
  std::unordered_map<std::string, std::string> first_of;  // folded code, first code
  for (std::uint32_t start : upper_case_starts_) {
    std::string code(CodeAt(start));
    auto [place, fresh] = first_of.emplace(CinWrittenCode(code, false), code);
    if (!fresh && place->second != code) return true;
  }
  for (std::uint32_t start : start_at_) {
    if (start == kNone) continue;
    std::string_view code = CodeAt(start);
    if (HasUpperCase(code)) continue;
    if (first_of.find(std::string(code)) != first_of.end()) return true;
  }
  return false;
}

// The candidates kept put together by code, the codes in the order of their first places,
// which are those of their first entries; the codes too long for the keys found are left out
// here.
void TCinEntries::GroupLines() {
  plan_.lines.reserve(kept_.size());
  for (std::uint32_t start : start_at_) {
    if (start == kNone) continue;
    std::uint32_t end = start;
    while (!last_of_code_[end]) ++end;
    auto first = kept_.begin() + start, last = kept_.begin() + end + 1;
    // Codes longer than kMaxCodeLength were left out at once; a shorter limit needs a look.
    if (plan_.max_code_length < kMaxCodeLength && CodeAt(start).size() > plan_.max_code_length) {
      for (auto entry = first; entry != last; ++entry) Note(*entry, CinFate::kCodeTooLong);
      continue;
    }
    plan_.lines.insert(plan_.lines.end(), first, last);
  }
  std::vector<std::uint32_t>().swap(kept_);
  std::vector<std::uint32_t>().swap(start_at_);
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

void TCinEntries::Note(std::uint32_t entry, CinFate fate, std::uint32_t original) {
  plan_.notes.push_back({entry, fate, original});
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
  // Each code's candidates come once, in their order; where the table places them, the
  // entries work out by themselves.
  order::VisitCandidates(table.entries,
                         [&entries](std::string_view code, TCandidate* begin, TCandidate* end) {
                           return entries.Keep(code, begin, end);
                         });
  return entries.Finish();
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
