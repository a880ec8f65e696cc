// The items of phrase rules (ce2, ce3, ca4).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabulor::source {

/// One item of a phrase rule (ce2, ce3, ca4), "pXY" or "nXY" in either letter case: key Y of
/// the code of character X, the characters counted from the front (p) or the back (n) of the
/// phrase, the keys from the front of the code.
struct TRuleItem {
  bool from_back = false;
  char character = '1';  ///< X as written, not yet known to be a digit
  char key = '1';        ///< Y as written, likewise
};

/// The rule value without the spaces and tabs around it.
std::string_view TrimRuleValue(std::string_view value);

/// The items of a rule value, as they stand between its "+" signs; empty ones too.
std::vector<std::string_view> SplitRuleItems(std::string_view items);

/// Reads one item of three characters, p or n first: "" and `item` filled, or why it is none.
std::string ReadRuleItem(std::string_view text, TRuleItem& item);

}  // namespace tabulor::source
