/*
 * Cuts a rule's text into views of the caller's string, which must outlive them, and checks each
 * item's form: "p11+n21" splits into "p11" and "n21".
 */
#include "source/phrase_rule.h"

namespace tabulor::source {

std::string_view TrimRuleValue(std::string_view value) {
  constexpr std::string_view kSpaces = " \t";
  std::size_t first = value.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  return value.substr(first, value.find_last_not_of(kSpaces) - first + 1);
}

std::vector<std::string_view> SplitRuleItems(std::string_view items) {
  std::vector<std::string_view> pieces;
  for (;;) {
    // With no plus left, substr takes the rest, so an empty value gives one empty piece and "p11+"
    // gives "p11" and an empty one.
    std::size_t plus = items.find('+');
    pieces.push_back(items.substr(0, plus));
    if (plus == std::string_view::npos) return pieces;
    items.remove_prefix(plus + 1);
  }
}

std::string ReadRuleItem(std::string_view text, TRuleItem& item) {
  // Both checks come before the first assignment, so a refused item leaves `item` as it was.
  if (text.size() != 3) return "item '" + std::string(text) + "' is not three characters";
  char from = text[0];
  if (from != 'p' && from != 'P' && from != 'n' && from != 'N') {
    return "item '" + std::string(text) + "' does not begin with p or n";
  }
  item.from_back = from == 'n' || from == 'N';
  item.character = text[1];
  item.key = text[2];
  return "";
}

}  // namespace tabulor::source
