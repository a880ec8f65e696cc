// Phrase rules as libime reads them, and those it refuses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ime/entry_note.h"
#include "source/description.h"
#include "source/phrase_rule.h"

namespace tabulor::ime::libime {

/// A phrase rule in libime's text format, "eN=" or "aN=" and its items.
struct TPhraseRule {
  std::string name;   ///< "e2", "e3" or "a4"
  std::string items;  ///< "p11+p12+p21+p22"
};

/// Why libime would refuse a rule, or "" when it takes it. Items are "pXY" or "nXY" (letter
/// case aside), joined by "+": character X from the front or the back, its code letter Y; the
/// phrase length, the number of items and every digit must lie between 1 and `max_length`.
std::string RuleRefusal(std::size_t phrase_length, std::string_view items, std::size_t max_length);

/// The source's rule value with the spaces around it dropped, which libime also drops.
using source::TrimRuleValue;

/// The rules of libime's text table for ce2, ce3 and ca4 (e2, e3, a4), with `max_length` keys
/// to a code; those not given are passed over, those libime refuses appended to `refused`.
std::vector<TPhraseRule> PhraseRules(const source::TMBRule& rule, const TRuleLines& lines,
                                     std::size_t max_length, std::vector<TRefusedRule>& refused);

}  // namespace tabulor::ime::libime
