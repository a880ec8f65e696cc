// Table text shown in a message: quoted, escaped and cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulor::runtime {

/// The longest quoted text, in characters; a longer one is cut there and ends in "...".
inline constexpr std::size_t kQuotedCharacters = 60;

/// Appends UTF-8 text so that it shows on one line of a report and holds no control character:
/// a backslash becomes \\, LF \n, CR \r, tab \t, any other control character (C0, DEL, C1) and
/// each byte that is not part of well-formed UTF-8 \xHH, two hexadecimal digits of the byte.
void AppendEscaped(std::string_view utf8, std::string& out);

/// UTF-8 text between single quotes, as messages show what a file holds: escaped as
/// AppendEscaped does, and cut after kQuotedCharacters characters, "..." marking the cut.
std::string Quoted(std::string_view utf8);
/// Wide text between single quotes, in UTF-8, escaped and cut the same way; a lone surrogate
/// shows as '?'.
std::string Quoted(std::u16string_view text);

/// A word of a shell command: the text as it is where it is made of characters that mean
/// nothing to the shell, else between single quotes.
std::string ShellWord(std::string_view text);

}  // namespace tabulor::runtime
