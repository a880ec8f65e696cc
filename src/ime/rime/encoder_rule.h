// Phrase rules as Rime's encoder formulas, and those it cannot express.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ime/entry_note.h"
#include "source/description.h"

namespace tabulor::ime::rime {

using ime::TRefusedRule;
using ime::TRuleLines;

/// One rule of the dictionary's encoder: phrases of `min_length` to `max_length` characters
/// (one length when they are equal) get the keys that `formula` names.
struct TEncoderRule {
  std::size_t min_length = 0;
  std::size_t max_length = 0;
  std::string formula;  ///< "AaAbBaBb": a character (A first, Z last), then a key (a first)
};

/// The longest phrase that the rule for four or more characters covers.
inline constexpr std::size_t kLongestEncodedPhrase = 32;

/// The rule items of a source rule ("p11+p12+p21+p22", already trimmed) as a Rime formula; ""
/// and `formula` set, or why Rime cannot express it: an item that is not "pXY" or "nXY", a digit
/// outside 1 to 9, or a character counted from the back beyond the sixth (Rime names the last
/// six characters U to Z).
std::string EncoderFormula(std::string_view items, std::string& formula);

/// Why Rime's encoder would read `rule`, made from the source's `items`, otherwise than the items
/// say, or "": it passes over an item that names a character past the end of a phrase the rule
/// covers, or one counted from the back that lands on a key at or before the last it took.
std::string EncoderMisreading(std::string_view items, const TEncoderRule& rule);

/// The encoder rules for ce2, ce3 and ca4 (values in UTF-8, trimmed or not): phrases of two,
/// of three, and of four to kLongestEncodedPhrase characters. Rules not given are skipped; those
/// Rime cannot express, or that its encoder would read otherwise, are appended to `refused`.
std::vector<TEncoderRule> EncoderRules(const std::string& ce2, const std::string& ce3,
                                       const std::string& ca4, const TRuleLines& lines,
                                       std::vector<TRefusedRule>& refused);
/// The same for the rules of `table`, with their lines.
std::vector<TEncoderRule> EncoderRulesOf(const source::TLocatedTable& table,
                                         std::vector<TRefusedRule>& refused);

}  // namespace tabulor::ime::rime
