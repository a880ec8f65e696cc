// The console: writing to standard output and reading answers.
#pragma once

#include <string>
#include <string_view>

namespace tabulor::runtime {

/// Writes text to standard output, without a line end, and flushes it.
void ConsoleWrite(std::string_view text);
/// Writes text and one LF to standard output, and flushes it.
void ConsoleWriteLine(std::string_view text);
/// Makes a console write that fails pass unnoticed from now on, for a program whose work does
/// not depend on what it says there; the converter's console failures end its run.
void MakeConsoleOptional();
/// Reads one line from standard input, without its line end; "" at the end of input.
std::string ConsoleReadLine();

}  // namespace tabulor::runtime
