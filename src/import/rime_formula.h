// Rime's encoder formulas read back as the items of phrase rules.
#pragma once

#include <string>
#include <string_view>

namespace tabulor::import {

/// The items of a phrase rule ("p11+p12+p21+p22") that Rime's formula ("AaAbBaBb") stands
/// for: "" and `items` set, or why no items can say it. An upper-case letter names a
/// character, A to T from the front (p1 to p9 for A to I), U to Z from the back (n6 to n1); the
/// lower-case letter after it a key of its code, a to i from the front (1 to 9); keys from the
/// back (u to z) have no item.
std::string RuleItemsOfFormula(std::string_view formula, std::string& items);

}  // namespace tabulor::import
