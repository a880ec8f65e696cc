/*
 * Turns an encoder formula into phrase-rule items, one letter pair at a time, and gives the reason
 * as text when a pair has no item. "AaZb" becomes "p11+n12": first character, first key, then last
 * character, second key. The returned text must be looked at first: after a failure `items` may
 * still hold the pairs read before the bad one.
 */
#include "import/rime_formula.h"

namespace tabulor::import {

std::string RuleItemsOfFormula(std::string_view formula, std::string& items) {
  items.clear();
  if (formula.empty() || formula.size() % 2 != 0) {
    return "a formula is pairs of letters, a character then a key";
  }
  for (std::size_t at = 0; at < formula.size(); at += 2) {
    char character = formula[at];
    char key = formula[at + 1];
    // An item is its side, p or n, its character's place and its key's place.
    char item[3] = {};
    if (character >= 'A' && character <= 'I') {
      item[0] = 'p';
      item[1] = static_cast<char>('1' + (character - 'A'));
    } else if (character >= 'U' && character <= 'Z') {
      item[0] = 'n';
      // Counted backwards from Z, so Z gives 1 and U gives 6.
      item[1] = static_cast<char>('1' + ('Z' - character));
    } else if (character >= 'J' && character <= 'T') {
      return std::string("character ") + character + " lies past the ninth from the front";
    } else {
      return std::string("'") + character + "' names no character";
    }
    if (key >= 'a' && key <= 'i') {
      item[2] = static_cast<char>('1' + (key - 'a'));
    } else if (key >= 'u' && key <= 'z') {
      return std::string("key ") + key + " counts from the end of a code, which no item does";
    } else {
      return std::string("key '") + key + "' is past the ninth or no key";
    }
    if (!items.empty()) items += '+';
    items.append(item, sizeof item);
  }
  return "";
}

}  // namespace tabulor::import
