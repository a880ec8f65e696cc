/*
 * Works out from the code, word and frequency of one table line what SCIM and IBus would make of
 * it, without running either. ScimReads rebuilds the line as text only where an empty code or a
 * blank moves the field borders, then puts the resulting key through the length cut and the byte
 * check. IbusKeeps answers yes or no and needs no key rules. Nothing is kept between calls.
 */
#include "check/consumers.h"

#include <algorithm>
#include <vector>

namespace tabulor::check {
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

bool HasBlank(std::string_view text) { return std::any_of(text.begin(), text.end(), IsBlank); }

std::size_t FirstInvalid(std::string_view key, const TKeyRules& rules) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    // The cast keeps a byte such as 0xE4 at index 228; where char is signed it would otherwise
    // turn into a huge index.
    if (!rules.valid[static_cast<unsigned char>(key[i])]) return i;
  }
  return std::string::npos;
}

}  // namespace

TScimOutcome ScimReads(std::string_view code, std::string_view word, std::int32_t frequency,
                       const TKeyRules& rules) {
  TScimOutcome outcome;
  std::string_view key = code;
  std::string line;  // made only for the lines that are not read field by field
  if (code.empty() || HasBlank(code) || HasBlank(word)) {
    line.append(code).append(1, '\t').append(word).append(1, '\t').append(
        std::to_string(frequency));
    std::vector<std::string_view> fields = BlankFields(line, 2);
    // The frequency always gives one field, so fewer than two means that code and word hold
    // nothing but blanks: both empty with frequency 5 leave only "5".
    if (fields.size() < 2) {
      outcome.reading = ScimReading::kDropped;
      outcome.dropped = true;
      return outcome;
    }
    // The key now points into `line`, which must therefore outlive the checks below.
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
  // The cut comes before the byte check: with a maximum of 4, an invalid fifth byte drops nothing.
  if (rules.max_key_length > 0 && key.size() > rules.max_key_length) {
    key = key.substr(0, rules.max_key_length);
  }
  if (rules.have_valid) outcome.invalid_at = FirstInvalid(key, rules);
  outcome.dropped = outcome.invalid_at != std::string::npos;
  return outcome;
}

bool IbusKeeps(std::string_view code, std::string_view word, std::int32_t frequency) {
  if (code.empty() || word.empty() || frequency < 0) return false;
  if (code.find('\t') != std::string_view::npos) return false;
  if (code.substr(0, 3) == "###") return false;  // a comment line
  // A tab in the word makes its next piece the frequency, which must be digits.
  std::size_t tab = word.find('\t');
  if (tab == std::string_view::npos) return true;
  if (tab == 0) return false;
  // For the word "x", tab, "12" this piece is "12" and the line is kept; a word ending in its only
  // tab leaves it empty and fails.
  std::string_view next = word.substr(tab + 1);
  next = next.substr(0, next.find('\t'));
  return !next.empty() &&
         std::all_of(next.begin(), next.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace tabulor::check
