/*
 * Turns the phrase rules ce2, ce3 and ca4 into formulas for Rime's encoder and sets aside, with a
 * reason, those it cannot follow. EncoderRulesOf converts a table's values to UTF-8 for
 * EncoderRules, which trims each one, has EncoderFormula translate it and then EncoderMisreading
 * try the result on the phrase lengths covered. Both report through a string, where "" means
 * success.
 */
#include "ime/rime/encoder_rule.h"

#include "ime/rime/encoder_reading.h"
#include "runtime/encoding.h"
#include "source/phrase_rule.h"

namespace tabulor::ime::rime {
namespace {

// Zero is excluded because digits are turned into offsets by subtracting '1'.
constexpr bool IsDigit(char digit) { return digit >= '1' && digit <= '9'; }

// Rime counts characters from the front with A to T and from the back with Z down to U.
constexpr std::size_t kCountedFromBack = 6;

std::string Characters(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters");
}

}  // namespace

std::string EncoderMisreading(std::string_view items, const TEncoderRule& rule) {
  std::optional<TMisreading> misreading =
      RimeMisreads(rule.formula, rule.min_length, rule.max_length);
  if (!misreading) return "";
  // The index fits the source items because EncoderFormula writes exactly two letters for each, in
  // order. For ce2 "n11+n21" the formula is "ZaYa": Z takes character 1, Y falls back to character
  // 0, so item 1, "n21", is reported.
  std::string item(source::SplitRuleItems(items)[misreading->item]);
  std::string phrases = rule.min_length == rule.max_length
                            ? "its phrases of " + Characters(rule.min_length)
                            : "its phrases of " + Characters(misreading->length);
  if (misreading->outside) {
    return "item '" + item + "' names a character past the end of " + phrases +
           ", which Rime's encoder passes over";
  }
  return "Rime's encoder passes over item '" + item + "' in " + phrases +
         ": counted from the back, it lands on a key at or before the last one taken";
}

std::string EncoderFormula(std::string_view items, std::string& formula) {
  // After a refusal the formula may still hold the items translated before it, so it is usable
  // only when "" is returned.
  formula.clear();
  if (items.empty()) return "it has no items";
  for (std::string_view text : source::SplitRuleItems(items)) {
    source::TRuleItem item;
    std::string refusal = source::ReadRuleItem(text, item);
    if (!refusal.empty()) return refusal;
    if (!IsDigit(item.character) || !IsDigit(item.key)) {
      return "item '" + std::string(text) + "' has a digit outside 1 to 9";
    }
    auto character = static_cast<std::size_t>(item.character - '1');
    // A seventh character from the back would become 'T', which Rime reads as the twentieth from
    // the front.
    if (item.from_back && character >= kCountedFromBack) {
      return "item '" + std::string(text) + "' counts more than " +
             std::to_string(kCountedFromBack) + " characters from the back";
    }
    // "p12" becomes "Ab" and "n21" becomes "Ya". Keys reach at most 'i', so they are never taken
    // for the letters from 'u' on that count from the back.
    formula +=
        item.from_back ? static_cast<char>('Z' - character) : static_cast<char>('A' + character);
    formula += static_cast<char>('a' + (item.key - '1'));
  }
  return "";
}

std::vector<TEncoderRule> EncoderRules(const std::string& ce2, const std::string& ce3,
                                       const std::string& ca4, const TRuleLines& lines,
                                       std::vector<TRefusedRule>& refused) {
  struct TSourceRule {
    const char* name;
    const std::string& value;
    std::size_t min_length;
    std::size_t max_length;
    std::size_t line;
  };
  const TSourceRule source_rules[] = {
      {"ce2", ce2, 2, 2, lines.ce2},
      {"ce3", ce3, 3, 3, lines.ce3},
      {"ca4", ca4, 4, kLongestEncodedPhrase, lines.ca4},
  };
  std::vector<TEncoderRule> rules;
  for (const TSourceRule& rule : source_rules) {
    std::string_view items = source::TrimRuleValue(rule.value);
    // Skipped here, since EncoderFormula would refuse an empty value as having no items.
    if (items.empty()) continue;  // not given
    TEncoderRule encoder_rule{rule.min_length, rule.max_length, ""};
    std::string reason = EncoderFormula(items, encoder_rule.formula);
    // Tried only on a complete formula, whose items match the source's one for one.
    if (reason.empty()) reason = EncoderMisreading(items, encoder_rule);
    if (reason.empty()) {
      rules.push_back(std::move(encoder_rule));
    } else {
      refused.push_back({rule.name, rule.value, rule.line, reason});
    }
  }
  return rules;
}

std::vector<TEncoderRule> EncoderRulesOf(const source::TLocatedTable& table,
                                         std::vector<TRefusedRule>& refused) {
  std::string ce2, ce3, ca4;
  runtime::AppendNarrowToUtf8(table.rule.ce2, ce2);
  runtime::AppendNarrowToUtf8(table.rule.ce3, ce3);
  runtime::AppendNarrowToUtf8(table.rule.ca4, ca4);
  return EncoderRules(ce2, ce3, ca4, RuleLinesOf(table), refused);
}

}  // namespace tabulor::ime::rime
