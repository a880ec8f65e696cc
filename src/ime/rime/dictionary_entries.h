// What Rime keeps of a table's entries, code by code: the compiler's reading and the speller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ime/entry_note.h"
#include "ime/rime/rime_reading.h"
#include "ime/rime/speller_keys.h"
#include "ime/rime/table_size.h"
#include "ime/rime/word_forms.h"
#include "order/candidate_order.h"
#include "order/repeats_by_number.h"
#include "source/description.h"
#include "source/word_table.h"

namespace tabulor::ime::rime {

/// An entry that a dictionary written for Rime leaves out, or holds but Rime cannot type.
using TRimeNote = TEntryNote<RimeFate>;

/// Goes through the candidates of each code, as order::ArrangeCandidates gives them, and keeps
/// those that Rime's dictionary compiler keeps: left out are the entries of a code that is empty
/// or would be split, candidates whose word breaks its line, and a candidate written like an
/// earlier one of its code (a "duplicate word definition"). Noted too are the entries kept that
/// the speller cannot type. The speller's keys are gathered from UsedCodes and the codes kept.
class TDictionaryEntries {
 public:
  TDictionaryEntries(const source::TMBInfo& info, const source::TWordTable& words);
  TDictionaryEntries(const TDictionaryEntries&) = delete;  // the finder holds on to the forms
  TDictionaryEntries& operator=(const TDictionaryEntries&) = delete;

  /// Moves the candidates of one code (in the locale's character set) that Rime keeps to the
  /// front, in their order, and returns how many there are; notes the others.
  std::size_t Keep(std::string_view narrow_code, order::TCandidate* begin, order::TCandidate* end);
  /// The last code given to Keep, in UTF-8.
  std::string_view LastCode() const { return code_; }
  /// Once every code has been kept or not: the notes in the order of the table.
  void Finish();

  const TWordForms& WordForms() const { return forms_; }
  const TSpellerKeys& Keys() const { return keys_; }
  /// MaxCodes, or the longest code kept where that is 0.
  std::size_t MaxCodeLength() const { return max_code_length_; }
  const std::vector<TRimeNote>& Notes() const { return notes_; }
  /// How many of the notes leave their entry out.
  std::size_t LeftOut() const { return left_out_; }
  /// The words and codes of the entries kept, for the size of Rime's table file; its place is
  /// an entry number.
  const TTableSize& Size() const { return size_; }

 private:
  void Note(std::uint32_t entry, RimeFate fate, std::uint32_t original = 0);
  /// The entry of the first candidate before `candidate` written alike, among those kept
  /// (`kept_begin` to `kept_end`), or kNone.
  std::uint32_t RepeatOf(const order::TCandidate* candidate, const order::TCandidate* kept_begin,
                         const order::TCandidate* kept_end) const;

  static constexpr std::uint32_t kNone = order::TRepeatsByNumber::kNoRepeat;

  TWordForms forms_;
  TSpellerKeys keys_;
  std::size_t max_codes_;
  std::size_t longest_ = 0;
  std::size_t max_code_length_ = 0;
  std::vector<TRimeNote> notes_;
  std::size_t left_out_ = 0;
  TTableSize size_;
  std::string_view code_;
  std::string scratch_;
  bool narrow_is_utf8_;  // codes are their own UTF-8
  // For a code of many candidates, which are sorted by word to find the repeats.
  const order::TCandidate* begin_ = nullptr;
  order::TRepeatsByNumber repeats_;
  const std::vector<std::uint32_t>* sorted_repeats_ = nullptr;
};

}  // namespace tabulor::ime::rime
