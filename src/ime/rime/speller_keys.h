// The alphabet of Rime's speller, and its delimiters.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

namespace tabulor::ime::rime {

/// The speller's alphabet: the key characters that Rime's speller takes, UsedCodes' first in
/// their order, then the others that codes use.
class TSpellerKeys {
 public:
  /// Adds the keys of UsedCodes (UTF-8), in their order.
  void AddGiven(std::string_view used_codes);
  /// Adds the keys of a code (UTF-8) that are not in the alphabet yet.
  void AddUsed(std::string_view code);

  bool Holds(char key) const { return keys_.test(static_cast<unsigned char>(key)); }
  /// The alphabet: the given keys, then the others in the order of their bytes.
  std::string Alphabet() const;
  /// The keys the speller reads as separating syllables: the space and those of ";'" that are
  /// no key (a delimiter that is a key would split codes).
  std::string Delimiter() const;
  /// The keys that are ASCII punctuation, in the alphabet's order.
  std::string Punctuation() const;

 private:
  std::bitset<128> keys_;
  std::bitset<128> used_only_;
  std::string given_;
};

}  // namespace tabulor::ime::rime
