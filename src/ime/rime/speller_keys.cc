/*
 * Gathers the speller's keys and derives its alphabet, delimiters and punctuation from them.
 * AddGiven has to run before AddUsed for UsedCodes to set the order, since a key already held is
 * skipped: "ba" given stays "ba", but used first it comes out as "ab".
 */
#include "ime/rime/speller_keys.h"

#include "ime/rime/rime_reading.h"

namespace tabulor::ime::rime {
namespace {

constexpr bool IsAsciiLetterOrDigit(char key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

}  // namespace

void TSpellerKeys::AddGiven(std::string_view used_codes) {
  for (char key : used_codes) {
    // The IsRimeKey test comes first because it keeps bytes of 128 and above from Holds, whose
    // 128-bit set would throw on them.
    if (!IsRimeKey(static_cast<unsigned char>(key)) || Holds(key)) continue;
    keys_.set(static_cast<unsigned char>(key));
    given_ += key;
  }
}

void TSpellerKeys::AddUsed(std::string_view code) {
  for (char key : code) {
    if (!IsRimeKey(static_cast<unsigned char>(key)) || Holds(key)) continue;
    keys_.set(static_cast<unsigned char>(key));
    used_only_.set(static_cast<unsigned char>(key));
  }
}

std::string TSpellerKeys::Alphabet() const {
  std::string alphabet = given_;
  for (std::size_t key = 0; key < used_only_.size(); ++key) {
    if (used_only_.test(key)) alphabet += static_cast<char>(key);
  }
  return alphabet;
}

std::string TSpellerKeys::Delimiter() const {
  std::string delimiter = " ";
  // With ';' in the alphabet, the result is a space and the apostrophe.
  for (char key : std::string_view(";'")) {
    if (!Holds(key)) delimiter += key;
  }
  return delimiter;
}

std::string TSpellerKeys::Punctuation() const {
  std::string punctuation;
  for (char key : Alphabet()) {
    if (!IsAsciiLetterOrDigit(key)) punctuation += key;
  }
  return punctuation;
}

}  // namespace tabulor::ime::rime
