#include "runtime/console.h"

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

}  // namespace

void ConsoleWrite(std::string_view text) {
  TextFile& output = StandardOutput();
  TextWrite(output, text);
  TextFlush(output);
}

void ConsoleWriteLine(std::string_view text) {
  TextFile& output = StandardOutput();
  TextWrite(output, text);
  TextWrite(output, "\n");
  TextFlush(output);
}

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
