#include "ime/rime/encoder_reading.h"

#include <algorithm>

namespace tabulor::ime::rime {
namespace {

// An item as the formula writes it: negative indexes count from the back, -1 the last.
TCodePlace ItemOf(std::string_view formula, std::size_t item) {
  char character = formula[2 * item];
  char key = formula[2 * item + 1];
  return {character >= 'U' ? character - 'Z' - 1 : character - 'A',
          key >= 'u' ? key - 'z' - 1 : key - 'a'};
}

}  // namespace

std::vector<std::optional<TCodePlace>> RimeEncoderTakes(
    std::string_view formula, const std::vector<std::size_t>& code_lengths) {
  const int syllables = static_cast<int>(code_lengths.size());
  std::vector<std::optional<TCodePlace>> takes(formula.size() / 2);
  TCodePlace previous;  // the last item taken, as written
  TCodePlace encoded;   // the last place taken
  for (std::size_t i = 0; i < takes.size(); ++i) {
    const TCodePlace current = ItemOf(formula, i);
    TCodePlace place = current;
    if (place.character < 0) place.character += syllables;
    if (place.character >= syllables || place.character < 0) continue;
    if (current.character < 0 && place.character < encoded.character) continue;
    // Without a tail anchor a key counted from the back is counted from the code's end, and one
    // from the front is its index.
    const int keys = static_cast<int>(code_lengths[static_cast<std::size_t>(place.character)]);
    if (place.key < 0) place.key += keys;
    if (place.key >= keys || place.key < 0) continue;
    if ((current.character < 0 || current.key < 0) && place.character == encoded.character &&
        place.key <= encoded.key && !(current == previous)) {
      continue;
    }
    takes[i] = place;
    previous = current;
    encoded = place;
  }
  return takes;
}

std::string RimeEncodes(std::string_view formula, const std::vector<std::string>& codes) {
  std::vector<std::size_t> lengths;
  for (const std::string& code : codes) lengths.push_back(code.size());
  std::string encoded;
  for (const std::optional<TCodePlace>& place : RimeEncoderTakes(formula, lengths)) {
    if (place) {
      encoded +=
          codes[static_cast<std::size_t>(place->character)][static_cast<std::size_t>(place->key)];
    }
  }
  return encoded;
}

std::vector<TCodePlace> FormulaNames(std::string_view formula, std::size_t length) {
  std::vector<TCodePlace> names;
  for (std::size_t i = 0; i < formula.size() / 2; ++i) {
    TCodePlace place = ItemOf(formula, i);
    if (place.character < 0) place.character += static_cast<int>(length);
    names.push_back(place);
  }
  return names;
}

std::optional<TMisreading> RimeMisreads(std::string_view formula, std::size_t min_length,
                                        std::size_t max_length) {
  // Codes long enough for every key the items name, counted from the front or the back.
  int longest = 1;
  for (std::size_t i = 0; i < formula.size() / 2; ++i) {
    TCodePlace item = ItemOf(formula, i);
    longest = std::max(longest, item.key < 0 ? -item.key : item.key + 1);
  }
  for (std::size_t length = min_length; length <= max_length; ++length) {
    std::vector<std::size_t> lengths(length, static_cast<std::size_t>(longest));
    std::vector<std::optional<TCodePlace>> takes = RimeEncoderTakes(formula, lengths);
    std::vector<TCodePlace> names = FormulaNames(formula, length);
    for (std::size_t i = 0; i < takes.size(); ++i) {
      if (takes[i]) continue;
      bool outside = names[i].character < 0 || names[i].character >= static_cast<int>(length);
      return TMisreading{i, length, outside};
    }
  }
  return std::nullopt;
}

}  // namespace tabulor::ime::rime
