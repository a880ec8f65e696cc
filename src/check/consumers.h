#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabulor::check {

/// What header.txt tells SCIM about keys.
struct TKeyRules {
  std::bitset<256> valid;          ///< the bytes of VALID_INPUT_CHARS
  bool have_valid = false;         ///< VALID_INPUT_CHARS was given
  std::size_t max_key_length = 0;  ///< MAX_KEY_LENGTH, or 0 where it was not given or unusable
};

/// What SCIM's table compiler makes of one table line.
enum class ScimReading {
  kKept,
  kEmptyKey,          ///< the line begins with its tab: the word is read as the key
  kWordSplit,         ///< a space or tab in the word: the word is cut there
  kKeySplit,          ///< a tab in the key: the key is cut there
  kKeyCut,            ///< the key is longer than MAX_KEY_LENGTH and is cut to it
  kWordCut,           ///< the word is longer than 255 bytes and is cut to 255
  kFrequencyClamped,  ///< the frequency is outside 0 to 65535
  kDropped,           ///< the line gives no entry
};

struct TScimOutcome {
  ScimReading reading = ScimReading::kKept;
  bool dropped = false;  ///< the entry is lost
  /// Where the key (as SCIM reads it) holds a byte outside VALID_INPUT_CHARS, or npos.
  std::size_t invalid_at = std::string::npos;
};

/// Longest word SCIM keeps, in bytes of UTF-8.
inline constexpr std::size_t kScimMaxWordBytes = 255;
/// Largest frequency SCIM keeps as it is.
inline constexpr std::int32_t kScimMaxFrequency = 65535;

/// SCIM's reading of the table line "code TAB word TAB frequency" (code and word in UTF-8): it
/// splits the line at runs of spaces and tabs into key, word and frequency, cuts the key to
/// MAX_KEY_LENGTH and the word to 255 bytes, and drops a line whose cut key holds a byte outside
/// VALID_INPUT_CHARS.
TScimOutcome ScimReads(std::string_view code, std::string_view word, std::int32_t frequency,
                       const TKeyRules& rules);

/// Whether ibus-table-createdb keeps the same line: it takes only lines of a non-empty key, a
/// non-empty word and a frequency of digits, separated by single tabs.
bool IbusKeeps(std::string_view code, std::string_view word, std::int32_t frequency);

}  // namespace tabulor::check
