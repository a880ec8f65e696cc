#include "runtime/console.h"

#include "runtime/failure.h"
#include "runtime/text_file.h"

namespace tabulor::runtime {
namespace {

TextFile& StandardOutput() {
  static TextFile output = [] {
    TextFile file;
    TextCreate(file, "");
    return file;
  }();
  return output;
}

// Set once for a program whose work does not depend on its console.
bool console_optional = false;

// Writes the pieces and flushes them; where the console is optional, a failure of the write is
// passed over.
void Write(std::string_view text, std::string_view line_end) {
  TextFile& output = StandardOutput();
  try {
    TextWrite(output, text);
    TextWrite(output, line_end);
    TextFlush(output);
  } catch (const Failure&) {
    if (!console_optional) throw;
    NoteLostMessage();
  }
}

}  // namespace

void MakeConsoleOptional() { console_optional = true; }

void ConsoleWrite(std::string_view text) { Write(text, {}); }

void ConsoleWriteLine(std::string_view text) { Write(text, "\n"); }

std::string ConsoleReadLine() {
  static TextFile input = [] {
    TextFile file;
    TextOpenRead(file, "");
    return file;
  }();
  std::string storage;
  return std::string(TextNextLine(input, storage));
}

}  // namespace tabulor::runtime
