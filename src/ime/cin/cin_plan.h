// What a .cin file holds of a source table, and what it leaves out and why.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ime/cin/cin_reading.h"
#include "ime/entry_note.h"
#include "order/candidate_order.h"
#include "source/located_table.h"

namespace tabulor::ime::cin {

/// An entry that the file leaves out, and for a duplicate the entry it repeats.
using TCinNote = TEntryNote<CinFate>;

/// Everything the .cin file holds, and what it leaves out.
struct TCinPlan {
  std::string keys;            ///< the key characters for %keyname, in ASCII order
  std::string selkeys;         ///< for %selkey: none of them a key
  bool keep_key_case = false;  ///< two codes differ by letter case only
  std::size_t max_code_length = kMaxCodeLength;
  /// Entry numbers, in the order of the chardef lines: each code's lines together, the codes
  /// in the order of their first entries.
  std::vector<std::uint32_t> lines;
  std::vector<TCinNote> notes;  ///< in the order of their entries
  /// What the source has that no .cin reader holds: "frequencies", "phrase rules", "WildChar".
  std::vector<std::string_view> not_carried;
};

/// Goes through the candidates of each code, as order::VisitCandidates gives them, and keeps
/// those that every .cin reader reads alike; gathers the keys of the codes kept. Once all are
/// in, Finish groups the lines by code, the codes in the order of their first entries, and
/// leaves out the codes too long for the keys found.
class TCinEntries {
 public:
  /// For kNotes, Finish gives the notes alone, which need no record of the lines.
  using Want = ime::Want;

  explicit TCinEntries(const source::TLocatedTable& table, Want want = Want::kPlan);
  TCinEntries(const TCinEntries&) = delete;
  TCinEntries& operator=(const TCinEntries&) = delete;

  /// Moves the candidates of one code (in the locale's character set) that the file keeps to
  /// the front, in their order, and returns how many there are; notes the others. Asked for
  /// the notes alone, it moves none.
  std::size_t Keep(std::string_view narrow_code, order::TCandidate* begin, order::TCandidate* end);
  /// The plan, once every code has been kept or not; for kNotes, only its notes and keys.
  TCinPlan Finish();

 private:
  // Groups up to this size find their repeated words by a scan, larger ones through a map.
  static constexpr std::ptrdiff_t kScannedGroup = 16;

  CinFate WordFate(std::uint32_t word) const { return static_cast<CinFate>(word_fates_[word]); }
  // Moves the candidates whose words the file keeps to the front, in their order: each word
  // once; gives the end of those kept.
  order::TCandidate* KeepWords(order::TCandidate* begin, order::TCandidate* end);
  void AddCode(std::string_view code, std::uint32_t start);
  // The code, in UTF-8, of the candidates kept that begin at `start` in kept_.
  std::string_view CodeAt(std::uint32_t start);
  bool HasCaseClash();
  void GroupLines();
  void ChooseSelectionKeys(const std::array<bool, 128>& keys);
  void Note(std::uint32_t entry, CinFate fate, std::uint32_t original = 0);
  void NameWhatIsNotCarried();
  // Finish for kNotes: the codes too long for the keys found, with the keys counted folded and
  // not; where the two counts give other limits, the case decides, which the whole plan tells.
  TCinPlan FinishNotes();

  const source::TLocatedTable& table_;
  const source::TEntryList& list_;
  Want want_;
  TCinPlan plan_;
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
  // For kNotes: the entries kept of codes too long for a table of many keys (rare), and
  // whether any code kept holds upper case.
  std::vector<std::uint32_t> longer_than_wide_;
  bool any_upper_case_ = false;
  std::string scratch_;
};

/// Works out the file for `table`: one chardef line per entry that every reader reads alike,
/// the candidates of a code by frequency, highest first, ties in table order; the keys of
/// UsedCodes and of the codes written; the selection keys; the leftovers, by entry number.
TCinPlan PlanCin(const source::TLocatedTable& table);

/// The code (UTF-8) as the file writes it: in lower case, as every reader folds it, unless the
/// table needs %keep_key_case.
std::string CinWrittenCode(std::string_view code, bool keep_key_case);

/// The stable name of a fate, shown in brackets after a warning about it.
std::string_view CinKind(CinFate fate);
/// Why an entry of that fate is left out, for a warning ("its code is empty, ..."); a repeat
/// names the line of the entry it repeats.
std::string CinWhy(CinFate fate, std::size_t max_code_length, std::size_t original_line);

}  // namespace tabulor::ime::cin
