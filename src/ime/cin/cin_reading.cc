/*
 * Decides from the text of one code and one word whether a chardef line would be read alike by
 * every reader, and if not, the first reason that applies. Code and word are judged separately, so
 * a caller can work out each once and combine them; CinEntryFate does both for a single entry. No
 * state is kept between calls, so kDuplicate is never returned here: finding a repeat needs the
 * other entries.
 */
#include "ime/cin/cin_reading.h"

#include <algorithm>

#include "runtime/utf16.h"

namespace tabulor::ime::cin {
namespace {

constexpr std::string_view kChardef = "%chardef";

// Whether the code holds "%chardef" in any letter case: codes are written in lower case.
bool CodeHoldsChardef(std::string_view code) {
  // Only the code's character is folded, since the pattern is already lower case: "a%CharDef"
  // matches.
  auto folded_equal = [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a + 0x20) : a) == b;
  };
  return std::search(code.begin(), code.end(), kChardef.begin(), kChardef.end(), folded_equal) !=
         code.end();
}

bool HoldsChardef(std::u16string_view word) {
  return word.find(u"%chardef") != std::u16string_view::npos;
}

// The bytes of the word in UTF-8.
std::size_t Utf8Size(std::u16string_view word) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char16_t unit = word[i];
    if (unit < 0x80) {
      size += 1;
    } else if (unit < 0x800) {
      size += 2;
    } else if (runtime::utf16::IsHighSurrogate(unit) && i + 1 < word.size() &&
               runtime::utf16::IsLowSurrogate(word[i + 1])) {
      size += 4;
      // The low half is already counted in the pair's 4 bytes; visited by itself it would add 3
      // more.
      ++i;
    } else {
      size += 3;
    }
  }
  return size;
}

}  // namespace

bool IsScriptSpace(char32_t character) {
  switch (character) {
    case U'\t':
    case U'\n':
    case 0x0B:
    case 0x0C:
    case U'\r':
    case U' ':
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return character >= 0x2000 && character <= 0x200A;
  }
}

CinFate CinCodeFate(std::string_view code, std::size_t max_length) {
  if (code.empty()) return CinFate::kEmptyCode;
  for (char byte : code) {
    if (!IsCinKey(static_cast<unsigned char>(byte))) return CinFate::kKeyNotTaken;
  }
  // jscin reads "%word" as a command, which inside %chardef refuses the whole file.
  if (code.front() == '%' || CodeHoldsChardef(code)) {
    return CinFate::kReadAsCommand;
  }
  // Every byte has passed IsCinKey by now, so the code is ASCII and its size in bytes is its
  // number of keys.
  if (code.size() > max_length) return CinFate::kCodeTooLong;
  return CinFate::kKept;
}

CinFate CinWordFate(std::u16string_view word) {
  if (word.empty()) return CinFate::kEmptyWord;
  if (runtime::utf16::HasLoneSurrogate(word)) return CinFate::kWordNotCarried;
  for (char16_t unit : word) {
    // Tested before the control characters, because tab and the line ends are below 0x20 too and
    // would otherwise be reported as kWordNotCarried.
    if (IsScriptSpace(unit)) return CinFate::kWordWithSpace;
    if (unit < 0x20 || unit == 0x7F) return CinFate::kWordNotCarried;
  }
  // PIME passes over every line of the section that holds the section's command.
  if (HoldsChardef(word)) return CinFate::kReadAsCommand;
  // The limit is in bytes, not characters: 133 characters of 3 bytes make 399 and pass, 134 make
  // 402 and do not.
  if (Utf8Size(word) > kMaxWordBytes) return CinFate::kWordTooLong;
  return CinFate::kKept;
}

CinFate CinEntryFate(std::u16string_view word, std::string_view code, std::size_t max_length) {
  CinFate fate = CinCodeFate(code, max_length);
  // The code's fate hides the word's: an empty code with an empty word gives kEmptyCode.
  return LeavesOut(fate) ? fate : CinWordFate(word);
}

std::string_view CinFateText(CinFate fate) {
  switch (fate) {
    case CinFate::kKept:
      return "kept";
    case CinFate::kEmptyCode:
      return "empty code";
    case CinFate::kCodeTooLong:
      return "code longer than hime takes";
    case CinFate::kKeyNotTaken:
      return "key character no .cin reader takes";
    case CinFate::kReadAsCommand:
      return "read as a command";
    case CinFate::kEmptyWord:
      return "empty word";
    case CinFate::kWordWithSpace:
      return "white space in the word";
    case CinFate::kWordNotCarried:
      return "control character or lone surrogate in the word";
    case CinFate::kWordTooLong:
      return "word longer than 401 bytes";
    case CinFate::kDuplicate:
      return "same code and word as an earlier entry";
  }
  return "unknown";
}

}  // namespace tabulor::ime::cin
