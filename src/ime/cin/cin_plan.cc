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

// Decides, code by code, which entries the file keeps, and gathers the keys they use.
class TCinKeeper {
 public:
  TCinKeeper(const source::TLocatedTable& table, TCinPlan& plan)
      : list_(table.entries), plan_(plan) {
    // Every word's fate at once, in the order the words lie in memory.
    const source::TWordTable& words = list_.Words();
    word_fates_.resize(words.size());
    for (std::uint32_t word = 0; word < words.size(); ++word) {
      word_fates_[word] = static_cast<std::uint8_t>(CinWordFate(words.Wide(word)));
    }
    std::string scratch;
    for (char byte : runtime::NarrowAsUtf8(table.info.UsedCodes, scratch)) {
      if (IsCinKey(static_cast<unsigned char>(byte)))
        used_[static_cast<unsigned char>(byte)] = true;
    }
    kept_.reserve(list_.Count());
    last_of_code_.reserve(list_.Count());
    start_at_.assign(list_.Count(), kNone);
  }

  std::size_t Keep(std::string_view narrow_code, TCandidate* begin, TCandidate* end) {
    std::string_view code = runtime::NarrowAsUtf8(narrow_code, scratch_);
    CinFate fate = CinCodeFate(code);
    if (LeavesOut(fate)) {
      for (TCandidate* member = begin; member != end; ++member) Note(member->entry, fate);
      return 0;
    }
    // The code's first place is that of its first entry in the table, whichever is kept.
    std::uint32_t first = begin->entry;
    for (TCandidate* member = begin + 1; member != end; ++member)
      first = std::min(first, member->entry);
    TCandidate* kept_end = KeepWords(begin, end);
    if (kept_end == begin) return 0;
    start_at_[first] = static_cast<std::uint32_t>(kept_.size());
    for (TCandidate* kept = begin; kept != kept_end; ++kept) {
      kept_.push_back(kept->entry);
      last_of_code_.push_back(kept + 1 == kept_end);
    }
    AddCode(code, start_at_[first]);
    return static_cast<std::size_t>(kept_end - begin);
  }

  /// Once every code has been kept or not: the keys, the case, the longest code, the lines
  /// grouped by code.
  void Finish() {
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
  }

 private:
  // Groups up to this size find their repeated words by a scan, larger ones through a map.
  static constexpr std::ptrdiff_t kScannedGroup = 16;

  CinFate WordFate(std::uint32_t word) const { return static_cast<CinFate>(word_fates_[word]); }

  // Moves the candidates whose words the file keeps to the front, in their order: each word
  // once; gives the end of those kept.
  TCandidate* KeepWords(TCandidate* begin, TCandidate* end) {
    bool scan = end - begin <= kScannedGroup;
    if (!scan) seen_words_.clear();
    TCandidate* kept_end = begin;
    for (TCandidate* candidate = begin; candidate != end; ++candidate) {
      CinFate word_fate = WordFate(candidate->word);
      if (LeavesOut(word_fate)) {
        Note(candidate->entry, word_fate);
        continue;
      }
      std::uint32_t original = kNone;
      if (scan) {
        auto same = std::find_if(begin, kept_end, [candidate](const TCandidate& kept) {
          return kept.word == candidate->word;
        });
        if (same != kept_end) original = same->entry;
      } else {
        auto [place, fresh] = seen_words_.emplace(candidate->word, candidate->entry);
        if (!fresh) original = place->second;
      }
      if (original != kNone) {
        Note(candidate->entry, CinFate::kDuplicate, original);
        continue;
      }
      *kept_end++ = *candidate;
    }
    return kept_end;
  }

  void AddCode(std::string_view code, std::uint32_t start) {
    for (char byte : code) used_[static_cast<unsigned char>(byte)] = true;
    if (HasUpperCase(code)) upper_case_starts_.push_back(start);
  }

  // The code, in UTF-8, of the candidates kept that begin at `start` in kept_.
  std::string_view CodeAt(std::uint32_t start) {
    return runtime::NarrowAsUtf8(list_.Code(*list_.Added(kept_[start])), scratch_);
  }

  // Whether two codes kept differ by letter case alone: one of them holds an upper-case letter.
  bool HasCaseClash() {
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
  void GroupLines() {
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
  void ChooseSelectionKeys(const std::array<bool, 128>& keys) {
    constexpr std::string_view kPreferred =
        "1234567890!@$^&*()-=[];',./<>?:\"{}|\\`~_+#abcdefghijklmnopqrstuvwxyz";
    for (char c : kPreferred) {
      if (plan_.selkeys.size() == kMaxCodeLength) break;
      if (!keys[static_cast<unsigned char>(c)]) plan_.selkeys += c;
    }
    if (plan_.selkeys.empty()) plan_.selkeys = "1234567890";
  }

  void Note(std::uint32_t entry, CinFate fate, std::uint32_t original = 0) {
    plan_.notes.push_back({entry, fate, original});
  }

  const source::TEntryList& list_;
  TCinPlan& plan_;
  std::vector<std::uint8_t> word_fates_;  // by word, its CinWordFate
  std::array<bool, 128> used_{};          // the keys of UsedCodes and of the codes kept
  std::unordered_map<std::uint32_t, std::uint32_t> seen_words_;  // of one code: word, entry
  // The candidates kept, code by code in the order Keep met the codes, each code's in their
  // order; whether each is the last of its code; by entry, where the candidates of the code
  // whose first entry in the table it is begin in kept_, or kNone.
  std::vector<std::uint32_t> kept_;
  std::vector<bool> last_of_code_;
  std::vector<std::uint32_t> start_at_;
  std::vector<std::uint32_t> upper_case_starts_;  // of the codes that hold upper case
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
  // Each code's candidates come once, in their order; where the table places them, the keeper
  // works out by itself.
  order::KeepCandidates(table.entries,
                        [&keeper](std::string_view code, TCandidate* begin, TCandidate* end) {
                          return keeper.Keep(code, begin, end);
                        });
  keeper.Finish();
  NameWhatIsNotCarried(table, plan);
  return plan;
}

}  // namespace tabulor::ime::cin
