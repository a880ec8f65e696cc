/*
 * Judges the value of a phrase rule against the longest code, giving the reason for a refusal as
 * text and an empty string for a rule that passes. RuleRefusal cuts the value at its plus signs
 * and hands each piece to ItemRefusal, stopping at the first bad one. Blanks are not skipped on
 * that path, so they have to be taken off with TrimRuleValue beforehand.
 */
#include "fcitx5/phrase_rule.h"

namespace tabulor::fcitx5 {
namespace {

bool InRange(char digit, std::size_t max_length) {
  // The digit test comes first, so the subtraction gives 1 to 9 and the cast cannot wrap. With a
  // max_length of 4, '4' passes and '5' does not.
  return digit >= '1' && digit <= '9' && static_cast<std::size_t>(digit - '0') <= max_length;
}

// Why one item would be refused, or "".
std::string ItemRefusal(std::string_view item, std::size_t max_length) {
  if (item.size() != 3) return "item '" + std::string(item) + "' is not three characters";
  char from = item[0];
  if (from != 'p' && from != 'P' && from != 'n' && from != 'N') {
    return "item '" + std::string(item) + "' does not begin with p or n";
  }
  if (!InRange(item[1], max_length) || !InRange(item[2], max_length)) {
    return "item '" + std::string(item) + "' has a digit outside 1 to " +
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
  std::size_t count = 0;
  for (;;) {
    std::size_t plus = items.find('+');
    // Without a further plus, substr takes all that is left. "p11+" leaves an empty last item,
    // which is refused for not being three characters.
    std::string refusal = ItemRefusal(items.substr(0, plus), max_length);
    if (!refusal.empty()) return refusal;
    ++count;
    if (plus == std::string_view::npos) break;
    items.remove_prefix(plus + 1);
  }
  // Reached only when every item is well formed, so a bad item is reported ahead of too many
  // items.
  if (count > max_length) {
    return std::to_string(count) + " items exceed the longest code (" + std::to_string(max_length) +
           ")";
  }
  return "";
}

std::string_view TrimRuleValue(std::string_view value) {
  constexpr std::string_view kSpaces = " \t";
  std::size_t first = value.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  // Both ends are inclusive, hence the 1: for " p11 " first is 1 and the last is 3, which gives
  // three characters.
  return value.substr(first, value.find_last_not_of(kSpaces) - first + 1);
}

}  // namespace tabulor::fcitx5
