#include "ime/scim/table_reading.h"

#include <algorithm>
#include <vector>

namespace tabulor::ime::scim {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The fields of a line split at runs of spaces and tabs, leading ones skipped.
std::vector<std::string_view> BlankFields(std::string_view line, std::size_t most) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (fields.size() < most) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

bool HasBlank(std::string_view text) {
  // A lambda, which the loop takes in, where a pointer to IsBlank would be called at each byte.
  return std::any_of(text.begin(), text.end(), [](char c) { return IsBlank(c); });
}

std::size_t FirstInvalid(std::string_view key, const TKeyRules& rules) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (!rules.valid[static_cast<unsigned char>(key[i])]) return i;
  }
  return std::string::npos;
}

// SCIM's reading of a line of the table body, split at runs of spaces and tabs: the key, cut to
// MAX_KEY_LENGTH, must be made of VALID_INPUT_CHARS.
bool ScimMakesEntry(std::string_view line, const TKeyRules& rules) {
  std::vector<std::string_view> fields = BlankFields(line, 2);
  if (fields.size() < 2) return false;  // "Invalid line in content"
  std::string_view key = fields[0];
  if (rules.max_key_length > 0 && key.size() > rules.max_key_length) {
    key = key.substr(0, rules.max_key_length);
  }
  return !rules.have_valid || FirstInvalid(key, rules) == std::string::npos;
}

std::string TableLine(std::string_view code, std::string_view word, std::int32_t frequency) {
  std::string line;
  line.append(code).append(1, '\t').append(word).append(1, '\t').append(std::to_string(frequency));
  return line;
}

bool HasLineFeed(std::string_view text) { return text.find('\n') != std::string_view::npos; }

// Whether the text holds a control character (a tab or a line break among them): nearly no
// code or word does, which one short loop over both tells before anything else is looked at.
bool HasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Whether the text holds a control character or a space.
bool HasControlOrSpace(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// One line of the table as ibus-table-createdb's pattern takes it:
// ([^\t]+)\t([^\t]+)\t([0-9]+)(\t.*)?$, comment lines (###) passed over.
bool IbusTakes(std::string_view line) {
  if (line.substr(0, 3) == "###") return false;
  std::size_t first = line.find('\t');
  if (first == 0 || first == std::string_view::npos) return false;
  std::size_t second = line.find('\t', first + 1);
  if (second == first + 1 || second == std::string_view::npos) return false;
  std::string_view digits = line.substr(second + 1);
  digits = digits.substr(0, digits.find('\t'));
  return !digits.empty() &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsScimTrimmed(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\n' || c == '\r'; }

}  // namespace

TScimOutcome ScimReads(std::string_view code, std::string_view word, std::int32_t frequency,
                       const TKeyRules& rules) {
  TScimOutcome outcome;
  // Nearly no code or word holds a control character or a space, which one loop over each
  // tells: then neither splits the line, and only the lengths and the key's characters count.
  bool plain = !HasControlOrSpace(code) && !HasControlOrSpace(word);
  bool controls = !plain && (HasControl(code) || HasControl(word));
  if (controls && (HasLineFeed(code) || HasLineFeed(word))) {
    // Each piece is a line of its own; the entry as written is gone either way.
    std::string line = TableLine(code, word, frequency);
    bool any = false;
    for (std::size_t start = 0; start <= line.size();) {
      std::size_t end = std::min(line.find('\n', start), line.size());
      any = any || ScimMakesEntry(std::string_view(line).substr(start, end - start), rules);
      start = end + 1;
    }
    outcome.reading = any ? ScimReading::kLineSplit : ScimReading::kDropped;
    outcome.dropped = !any;
    return outcome;
  }
  std::string_view key = code;
  std::string line;  // made only for the lines that are not read field by field
  if (code.empty() || (!plain && (HasBlank(code) || HasBlank(word)))) {
    line = TableLine(code, word, frequency);
    std::vector<std::string_view> fields = BlankFields(line, 2);
    if (fields.size() < 2) {
      outcome.reading = ScimReading::kDropped;
      outcome.dropped = true;
      return outcome;
    }
    key = fields[0];
    outcome.reading = code.empty()     ? ScimReading::kEmptyKey
                      : HasBlank(code) ? ScimReading::kKeySplit
                                       : ScimReading::kWordSplit;
  } else if (rules.max_key_length > 0 && code.size() > rules.max_key_length) {
    outcome.reading = ScimReading::kKeyCut;
  } else if (word.size() > kScimMaxWordBytes) {
    outcome.reading = ScimReading::kWordCut;
  } else if (frequency < 0 || frequency > kScimMaxFrequency) {
    outcome.reading = ScimReading::kFrequencyClamped;
  }
  if (rules.max_key_length > 0 && key.size() > rules.max_key_length) {
    key = key.substr(0, rules.max_key_length);
  }
  if (rules.have_valid) outcome.invalid_at = FirstInvalid(key, rules);
  outcome.dropped = outcome.invalid_at != std::string::npos;
  return outcome;
}

IbusReading IbusReads(std::string_view code, std::string_view word, std::int32_t frequency) {
  if (!HasControl(code) && !HasControl(word)) {
    // The line's three fields are the code, the word and the frequency as they are: the pattern
    // needs each of them, the frequency as digits, and passes over a comment line.
    bool takes = !code.empty() && !word.empty() && frequency >= 0 && !code.starts_with("###");
    return takes ? IbusReading::kKept : IbusReading::kDropped;
  }
  if (!HasLineFeed(code) && !HasLineFeed(word)) {
    return IbusTakes(TableLine(code, word, frequency)) ? IbusReading::kKept : IbusReading::kDropped;
  }
  std::string line = TableLine(code, word, frequency);
  for (std::size_t start = 0; start <= line.size();) {
    std::size_t end = std::min(line.find('\n', start), line.size());
    if (IbusTakes(std::string_view(line).substr(start, end - start))) return IbusReading::kChanged;
    start = end + 1;
  }
  return IbusReading::kDropped;
}

bool ScimRefusesPromptLine(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  while (!line.empty() && IsScimTrimmed(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsScimTrimmed(line.back())) line.remove_suffix(1);
  if (line.empty()) return false;
  std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return true;  // a key without its character
  // The key is one character: one byte, or the bytes of one UTF-8 character.
  std::string_view key = line.substr(0, space);
  auto lead = static_cast<unsigned char>(key[0]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return key.size() != length;
}

IbusDefinitionLine IbusReadsDefinitionLine(std::string_view line) {
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos ||
      line.substr(0, equals).find('\t') != std::string_view::npos)
    return IbusDefinitionLine::kOther;
  std::size_t count = static_cast<std::size_t>(std::count(line.begin(), line.end(), '='));
  if (count == 1) return IbusDefinitionLine::kAttribute;
  // str.split('==') must give two pieces: one "==" that does not overlap another.
  std::size_t pairs = 0;
  for (std::size_t at = line.find("=="); at != std::string_view::npos; at = line.find("==", at + 2))
    ++pairs;
  return pairs == 1 ? IbusDefinitionLine::kMisread : IbusDefinitionLine::kStops;
}

bool PythonReadsInt(std::string_view text) {
  auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  if (text.empty()) return false;
  bool after_digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      after_digit = true;
    } else if (c == '_' && after_digit) {
      after_digit = false;
    } else {
      return false;
    }
  }
  return after_digit;
}

}  // namespace tabulor::ime::scim
