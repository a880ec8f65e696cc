// How Rime's table encoder reads a formula: the keys it takes for a phrase, item by item.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulor::ime::rime {

/// One key of a phrase's code: a character of the phrase and a key of its code, both from 0.
struct TCodePlace {
  int character = 0;
  int key = 0;
  bool operator==(const TCodePlace&) const = default;
};

/// For each item of `formula` (Rime's form: "AaBbZz", characters A to T from the front and U to
/// Z from the back, keys a to t from the front and u to z from the back; a well-formed formula),
/// the key that Rime's table encoder takes for it from a phrase whose characters' codes have the
/// lengths `code_lengths`, or none where it passes the item over: a character or key that is not
/// there, or an item counted from the back that lands on a character and key at or before the
/// last it took (the encoder starts as if it had taken the first key of the first character).
/// No tail anchor.
std::vector<std::optional<TCodePlace>> RimeEncoderTakes(
    std::string_view formula, const std::vector<std::size_t>& code_lengths);

/// The code Rime's table encoder makes by `formula` from the codes of a phrase's characters; ""
/// where it takes no key (Rime then tries its next rule, or fails with "Encode failure").
std::string RimeEncodes(std::string_view formula, const std::vector<std::string>& codes);

/// The key each item of `formula` names in a phrase of `length` characters, as the item says,
/// whatever the other items: its character may lie outside the phrase.
std::vector<TCodePlace> FormulaNames(std::string_view formula, std::size_t length);

/// Where Rime's encoder reads a formula otherwise than its items say.
struct TMisreading {
  std::size_t item = 0;    ///< the first item it passes over, from 0
  std::size_t length = 0;  ///< in phrases of this many characters, the shortest where it does
  bool outside = false;    ///< the item names a character outside the phrase
};

/// Whether Rime's encoder, for some phrase of `min_length` to `max_length` characters whose
/// characters' codes hold every key the formula names, passes over an item, and which.
std::optional<TMisreading> RimeMisreads(std::string_view formula, std::size_t min_length,
                                        std::size_t max_length);

}  // namespace tabulor::ime::rime
