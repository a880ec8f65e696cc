// Text escaped so that it shows on one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulor::runtime {

/// Appends UTF-8 text so that it shows on one line and holds no control character, at most
/// `limit` characters of it (one each, however it is written): LF becomes \n, CR \r, tab \t,
/// any other control character (C0, DEL, C1) and each byte that is not part of well-formed
/// UTF-8 \xHH, and a backslash \\ where `escape_backslash` is set. Returns where it stopped in
/// `utf8`.
std::size_t AppendEscapedUpTo(std::string_view utf8, std::size_t limit, bool escape_backslash,
                              std::string& out);
/// Appends a message with every control character and ill-formed byte written as
/// AppendEscapedUpTo writes it, a backslash left as it is: so that a finding is one line,
/// whatever its text quotes.
void AppendEscapedControls(std::string_view utf8, std::string& out);
/// The same, as a string of its own.
std::string EscapedControls(std::string_view utf8);

}  // namespace tabulor::runtime
