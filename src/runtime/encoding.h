// Conversions between the locale's character set, UTF-8 and UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace tabulor::runtime {

namespace encoding {

/// How the locale conversions are made.
enum class Method {
  kUtf8,            ///< in-process, for a UTF-8 locale
  kAscii,           ///< in-process, for the C locale's ASCII
  kIconv,           ///< through iconv, one converter per direction kept open
  kIconvPerString,  ///< through iconv, a fresh converter for every string
};

}  // namespace encoding

/// Makes the locale that the environment names the current one. A locale that is not
/// installed leaves the C locale, as setlocale does; false where memory ran out while the
/// locale was loaded, which would leave the C locale unnoticed.
[[nodiscard]] bool SetLocaleFromEnvironment();

/// Converts UTF-16 text to the locale's character set; each piece the character set cannot hold
/// becomes "?". A refused character set is the codeset conversion failure.
std::string WideToNarrow(std::u16string_view text);
/// Converts text in the locale's character set to UTF-16; each illegal or incomplete piece
/// becomes "?". A refused character set is the codeset conversion failure.
std::u16string NarrowToWide(std::string_view text);
/// Encodes UTF-16 text as UTF-8; lone surrogates become "?". Never fails.
std::string WideToUtf8(std::u16string_view text);
/// Appends WideToUtf8(text) to `out`.
void AppendWideToUtf8(std::u16string_view text, std::string& out);
/// Appends WideToUtf8(NarrowToWide(text)) to `out`, without the detour where the locale allows.
void AppendNarrowToUtf8(std::string_view text, std::string& out);
/// Narrow text as UTF-8: the text itself where it already is (ASCII, or a UTF-8 locale), else
/// its conversion, kept in `scratch`.
std::string_view NarrowAsUtf8(std::string_view narrow, std::string& scratch);

/// The same three conversions by a method chosen by the caller (tests compare the methods);
/// the in-process methods only where they fit the locale's character set.
std::string WideToNarrow(std::u16string_view text, encoding::Method method);
std::u16string NarrowToWide(std::string_view text, encoding::Method method);
void AppendNarrowToUtf8(std::string_view text, std::string& out, encoding::Method method);

namespace encoding {

/// The method used for the current locale's character set.
Method CurrentMethod();

/// True when the conversions are made in-process for UTF-8 or ASCII, where WideToNarrow turns
/// each unit below 0x80 into the byte of the same value, and nothing else does.
bool AsciiConvertsInProcess();

/// True when narrow text is UTF-8 converted in-process. Then WideToNarrow gives exactly the
/// bytes of WideToUtf8, and narrow text that WideToNarrow made is already its own UTF-8.
bool NarrowIsUtf8();

}  // namespace encoding
}  // namespace tabulor::runtime
