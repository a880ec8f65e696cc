/*
 * Sorts the source's phrase rules into those the text table can carry and those refused with a
 * reason. PhraseRules converts each value to UTF-8, trims it and asks RuleRefusal, which checks
 * the phrase length, then each item, then their number. An empty string means accepted throughout,
 * and the first failure found is the one reported.
 */
#include "ime/libime/phrase_rule.h"

#include "runtime/encoding.h"

namespace tabulor::ime::libime {
namespace {

// With a `max_length` of 4, '4' passes and '5' fails. '0' fails too, so ItemRefusal must let the
// item of two zeros through before asking here.
bool InRange(char digit, std::size_t max_length) {
  return digit >= '1' && digit <= '9' && static_cast<std::size_t>(digit - '0') <= max_length;
}

// Why one item would be refused, or "".
std::string ItemRefusal(std::string_view text, std::size_t max_length) {
  source::TRuleItem item;
  std::string refusal = source::ReadRuleItem(text, item);
  if (!refusal.empty()) return refusal;
  // libime takes an item whose two digits are both 0, which gives no key.
  if (item.character == '0' && item.key == '0') return "";
  if (!InRange(item.character, max_length) || !InRange(item.key, max_length)) {
    // An item has one digit for each number, so the bound shown stops at 9: a `max_length` of 12
    // gives "1 to 9", 5 gives "1 to 5".
    return "item '" + std::string(text) + "' has a digit outside 1 to " +
           std::to_string(max_length > 9 ? 9 : max_length);
  }
  return "";
}

}  // namespace

std::string RuleRefusal(std::size_t phrase_length, std::string_view items, std::size_t max_length) {
  if (phrase_length > max_length) {
    return "phrases of " + std::to_string(phrase_length) + " characters exceed the longest code (" +
           std::to_string(max_length) + ")";
  }
  if (items.empty()) return "it has no items";
  std::vector<std::string_view> pieces = source::SplitRuleItems(items);
  for (std::string_view piece : pieces) {
    std::string refusal = ItemRefusal(piece, max_length);
    if (!refusal.empty()) return refusal;
  }
  // Items of two zeros count here as well, although they give no key.
  if (pieces.size() > max_length) {
    return std::to_string(pieces.size()) + " items exceed the longest code (" +
           std::to_string(max_length) + ")";
  }
  return "";
}

std::vector<TPhraseRule> PhraseRules(const source::TMBRule& rule, const TRuleLines& lines,
                                     std::size_t max_length, std::vector<TRefusedRule>& refused) {
  struct TSourceRule {
    const char* source_name;
    const char* name;
    std::size_t phrase_length;
    const std::string& value;
    std::size_t line;
  };
  const TSourceRule source_rules[] = {
      {"ce2", "e2", 2, rule.ce2, lines.ce2},
      {"ce3", "e3", 3, rule.ce3, lines.ce3},
      {"ca4", "a4", 4, rule.ca4, lines.ca4},
  };
  std::vector<TPhraseRule> rules;
  std::string value;
  for (const TSourceRule& source_rule : source_rules) {
    // The buffer serves all three rules and the conversion appends to it: uncleared, ce3 would
    // begin with the text of ce2.
    value.clear();
    runtime::AppendNarrowToUtf8(source_rule.value, value);
    std::string items(source::TrimRuleValue(value));
    if (items.empty()) continue;  // not given
    std::string reason = RuleRefusal(source_rule.phrase_length, items, max_length);
    if (reason.empty()) {
      rules.push_back({source_rule.name, items});
    } else {
      refused.push_back({source_rule.source_name, value, source_rule.line, reason});
    }
  }
  return rules;
}

}  // namespace tabulor::ime::libime
