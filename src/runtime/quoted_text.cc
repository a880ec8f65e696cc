#include "runtime/quoted_text.h"

#include <algorithm>

#include "runtime/encoding.h"
#include "runtime/escaped_text.h"
#include "runtime/utf8.h"

namespace tabulor::runtime {
namespace {

bool IsShellSafe(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("._-/+,:=@%").find(c) != std::string_view::npos;
}

// The quoted text; `more` says that the text goes on past `utf8`, which is then cut too.
std::string QuotedPart(std::string_view utf8, bool more) {
  std::string quoted;
  quoted.reserve(std::min(utf8.size(), 4 * kQuotedCharacters) + 5);
  quoted += '\'';
  std::size_t end = runtime::AppendEscapedUpTo(utf8, kQuotedCharacters, true, quoted);
  if (more || end < utf8.size()) quoted += "...";
  quoted += '\'';
  return quoted;
}

}  // namespace

void AppendEscaped(std::string_view utf8, std::string& out) {
  runtime::AppendEscapedUpTo(utf8, utf8.size(), true, out);
}

std::string Quoted(std::string_view utf8) { return QuotedPart(utf8, false); }

std::string Quoted(std::u16string_view text) {
  // Only what can be shown is converted, as a hostile line may be huge: a character takes at
  // most two units, so past that many units the text has more characters than are shown.
  constexpr std::size_t kUnits = 2 * kQuotedCharacters;
  return QuotedPart(runtime::WideToUtf8(text.substr(0, kUnits)), text.size() > kUnits);
}

std::string ShellWord(std::string_view text) {
  if (!text.empty() && std::all_of(text.begin(), text.end(), IsShellSafe)) return std::string(text);
  std::string word = "'";
  for (char c : text) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  return word + "'";
}

}  // namespace tabulor::runtime
