#pragma once

#include <string>
#include <string_view>

namespace tabulor::runtime {

/// Writes text to standard output, without a line end, and flushes it.
void ConsoleWrite(std::string_view text);
/// Writes text and one LF to standard output, and flushes it.
void ConsoleWriteLine(std::string_view text);
/// Reads one line from standard input, without its line end; "" at the end of input.
std::string ConsoleReadLine();

}  // namespace tabulor::runtime
