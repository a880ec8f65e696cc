#include "ime/libime/key_set.h"

#include <algorithm>

#include "runtime/ascii.h"
#include "runtime/utf8.h"

namespace tabulor::ime::libime {
namespace {

// A byte that starts no well-formed character is taken as one character of its own, which no
// key set holds.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

template <typename Each>
void ForEachCharacter(std::string_view utf8, Each each) {
  runtime::utf8::ForEachCharacter(utf8, kNoCharacter, each);
}

}  // namespace

void TKeySet::Add(std::string_view utf8) {
  // Codes of known ASCII keys add nothing, and are most of what is added.
  if (std::all_of(utf8.begin(), utf8.end(), [this](char byte) {
        auto value = static_cast<unsigned char>(byte);
        return value < 0x80 && ascii_.test(value);
      })) {
    return;
  }
  ForEachCharacter(utf8, [this](char32_t character, std::string_view bytes) {
    if (character == kNoCharacter || character == 0 || IsLineSpace(character) || Holds(character)) {
      return true;
    }
    if (character < 0x80) {
      ascii_.set(character);
    } else {
      others_.insert(std::upper_bound(others_.begin(), others_.end(), character), character);
    }
    text_ += bytes;
    return true;
  });
}

void TKeySet::SortText() {
  std::string sorted;
  for (char32_t character = 0; character < 0x80; ++character) {
    if (ascii_.test(character)) sorted += static_cast<char>(character);
  }
  // The other characters are kept in order already; their UTF-8 forms come from the text.
  std::vector<std::pair<char32_t, std::string_view>> others;
  ForEachCharacter(text_, [&others](char32_t character, std::string_view bytes) {
    if (character >= 0x80) others.emplace_back(character, bytes);
    return true;
  });
  std::sort(others.begin(), others.end());
  for (const auto& other : others) sorted += other.second;
  text_ = std::move(sorted);
}

bool TKeySet::Holds(char32_t character) const {
  if (character < 0x80) return ascii_.test(character);
  return std::binary_search(others_.begin(), others_.end(), character);
}

bool TKeySet::Holds(std::string_view utf8_code) const {
  // Codes are nearly always ASCII: a byte at a time, without decoding.
  bool all_ascii = true;
  for (char byte : utf8_code) {
    auto value = static_cast<unsigned char>(byte);
    if (value >= 0x80) {
      all_ascii = false;
      break;
    }
    if (!ascii_.test(value)) return false;
  }
  if (all_ascii) return true;
  bool holds = true;
  ForEachCharacter(utf8_code, [&](char32_t character, std::string_view) {
    holds = Holds(character);
    return holds;
  });
  return holds;
}

std::size_t Utf8CharacterCount(std::string_view utf8) {
  if (runtime::IsAscii(utf8)) return utf8.size();
  std::size_t count = 0;
  ForEachCharacter(utf8, [&count](char32_t, std::string_view) {
    ++count;
    return true;
  });
  return count;
}

}  // namespace tabulor::ime::libime
