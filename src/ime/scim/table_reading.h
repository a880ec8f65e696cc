// What SCIM's table compiler and IBus's importer make of a table line.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabulor::ime::scim {

/// What header.txt tells SCIM about keys.
struct TKeyRules {
  std::bitset<256> valid;          ///< the bytes of VALID_INPUT_CHARS
  bool have_valid = false;         ///< VALID_INPUT_CHARS was given
  std::size_t max_key_length = 0;  ///< MAX_KEY_LENGTH, or 0 where it was not given or unusable
  /// header.txt leaves IBus's definition section open, so that the key prompts after it are
  /// read as definition lines too.
  bool ibus_definition_open = false;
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
  kLineSplit,         ///< an LF in the key or word: the pieces are read as lines of their own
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

/// What ibus-table-createdb makes of the same line.
enum class IbusReading {
  kKept,
  kChanged,  ///< an LF splits the line, and a piece of it is imported as another entry
  kDropped,  ///< no entry is imported
};

/// IBus's reading: it splits the table at LF and takes only lines of a non-empty key, a
/// non-empty word and a frequency of digits, separated by single tabs.
IbusReading IbusReads(std::string_view code, std::string_view word, std::int32_t frequency);

/// Whether SCIM refuses the whole table for one line of its key-prompt block, as it reads the
/// line: cut at a NUL, spaces, tabs and vertical tabs trimmed at both ends, then one character,
/// a space and something; an empty line is passed over.
bool ScimRefusesPromptLine(std::string_view line);

/// What ibus-table-createdb makes of a line of the definition section.
enum class IbusDefinitionLine {
  kOther,      ///< no '=' before a tab: not an attribute
  kAttribute,  ///< one '=': the attribute before it, the value after it
  kMisread,    ///< more than one '=' but one "==": split there, the key swallowing an '='
  kStops,      ///< any other number of '=': the import stops with a Python ValueError
};
IbusDefinitionLine IbusReadsDefinitionLine(std::string_view line);

/// Whether Python's int() reads the text, as IBus reads MAX_KEY_LENGTH: spaces around it, a
/// sign, and decimal digits with single underscores between them.
bool PythonReadsInt(std::string_view text);

}  // namespace tabulor::ime::scim
