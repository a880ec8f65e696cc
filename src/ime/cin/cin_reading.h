// What the .cin readers (hime, gcin, OpenVanilla, PIME, jscin) make of one chardef line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ime/entry_note.h"

namespace tabulor::ime::cin {

/// What the readers do with the chardef line "code SPACE word" of one entry.
enum class CinFate : std::uint8_t {
  kKept,            ///< read alike by every reader
  kEmptyCode,       ///< the line would hold the word alone, read as a code or passed over
  kCodeTooLong,     ///< more keys than hime-cin2gtab packs: it refuses the file, or garbles it
  kKeyNotTaken,     ///< a character no reader takes as a key: outside printable ASCII, or "#"
  kReadAsCommand,   ///< a code beginning with "%", or a line holding "%chardef"
  kEmptyWord,       ///< nothing after the code: the line is passed over, or stops PIME
  kWordWithSpace,   ///< white space in the word, which jscin and PIME cut or replace
  kWordNotCarried,  ///< a control character or a lone surrogate, which the text cannot carry
  kWordTooLong,     ///< more than kMaxWordBytes bytes: hime-cin2gtab refuses the file
  kDuplicate,       ///< an earlier line has the same code and word: PIME keeps one
};

/// hime-cin2gtab packs at most 10 keys into a code, 6 bits each; from 63 keys on (64 with the
/// space) a key takes 7 bits and only 9 fit.
inline constexpr std::size_t kMaxCodeLength = 10;
inline constexpr std::size_t kMaxCodeLengthWideKeys = 9;
inline constexpr std::size_t kMostNarrowKeys = 62;
/// hime-cin2gtab refuses a value longer than this (UTF-8 bytes).
inline constexpr std::size_t kMaxWordBytes = 401;

/// Whether every reader takes the character as a key: printable ASCII but "#", which begins a
/// comment in hime, gcin, PIME and jscin (and so cannot be named under %keyname either).
constexpr bool IsCinKey(char32_t character) {
  return character > U' ' && character < 0x7F && character != U'#';
}

/// The longest code hime-cin2gtab packs for a table of `key_count` keys.
constexpr std::size_t MaxCinCodeLength(std::size_t key_count) {
  return key_count <= kMostNarrowKeys ? kMaxCodeLength : kMaxCodeLengthWideKeys;
}

/// Whether jscin's \s matches the character (ECMAScript white space and line terminators).
bool IsScriptSpace(char32_t character);

/// The fate of a code (UTF-8) for every word, with codes up to `max_length` keys; else kKept.
CinFate CinCodeFate(std::string_view code, std::size_t max_length = kMaxCodeLength);

/// The fate of a word by itself (a repeat needs the lines before it); else kKept.
CinFate CinWordFate(std::u16string_view word);

/// The fate of one entry by itself: its code's, then its word's.
CinFate CinEntryFate(std::u16string_view word, std::string_view code,
                     std::size_t max_length = kMaxCodeLength);

/// What the fate makes of the entry in the file: every entry not read alike is left out.
constexpr Outcome OutcomeOf(CinFate fate) {
  return fate == CinFate::kKept ? Outcome::kKept : Outcome::kLeftOut;
}

/// Whether the fate leaves the entry out of the file.
constexpr bool LeavesOut(CinFate fate) { return OutcomeOf(fate) == Outcome::kLeftOut; }

/// Why the entry is left out, in a few words: "code longer than 10 keys", ...
std::string_view CinFateText(CinFate fate);

}  // namespace tabulor::ime::cin
