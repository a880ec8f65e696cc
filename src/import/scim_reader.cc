#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "import/line_reader.h"
#include "import/readers.h"
#include "import/table_builder.h"
#include "runtime/quoted_text.h"

namespace tabulor::import {
namespace {

constexpr std::string_view kBlanks = " \t";

// The frequency column of a table line: a whole number from 0; nullopt for anything else.
std::optional<std::int32_t> ScimFrequency(std::string_view text) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::int32_t>::max();
  // Up to 19 digits cannot overflow: those are read here, as they stand.
  if (!text.empty() && text.size() <= 19) {
    std::uint64_t whole = 0;
    std::size_t at = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      whole = whole * 10 + static_cast<std::uint64_t>(text[at] - '0');
    }
    if (at == text.size()) return static_cast<std::int32_t>(std::min(whole, kMost));
  }
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return static_cast<std::int32_t>(std::min(value, kMost));
}

// The next blank-separated field of `rest`, and `rest` moved past it and the blanks after it.
std::string_view NextField(std::string_view& rest) {
  std::string_view field = SplitAt(rest, kBlanks);
  std::size_t next = 0;
  while (next < rest.size() && (rest[next] == ' ' || rest[next] == '\t')) ++next;
  rest = next == rest.size() ? std::string_view() : rest.substr(next);
  return field;
}

class TScimReader {
 public:
  TScimReader(const std::string& path, TReadContext& context)
      : lines_(path, context), context_(context), builder_(context.table) {
    builder_.ReserveFor(lines_.Size());
  }

  void Read() {
    std::string_view line;
    if (!lines_.Next(line) || TrimBlanks(line) != "SCIM_Generic_Table_Phrase_Library_TEXT") {
      lines_.Refuse("the first line is not SCIM_Generic_Table_Phrase_Library_TEXT");
    }
    bool in_definition = false;
    bool in_prompts = false;
    while (lines_.Next(line)) {
      std::string_view text = TrimBlanks(line);
      if (text.starts_with("###") || text.empty()) continue;
      if (text == "BEGIN_TABLE") {
        ReadTableLines();
        builder_.Flush();
        lines_.Close();
        return;
      }
      if (text == "BEGIN_DEFINITION") in_definition = true;
      if (text == "END_DEFINITION") in_definition = false;
      if (text == "BEGIN_CHAR_PROMPTS_DEFINITION") in_prompts = true;
      if (text == "END_CHAR_PROMPTS_DEFINITION") in_prompts = false;
      if (in_definition && !in_prompts) Definition(text);
    }
    lines_.Refuse("the file ends before its BEGIN_TABLE line");
  }

 private:
  // One "KEY = VALUE" line of the definition.
  void Definition(std::string_view text) {
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return;
    std::string_view key = TrimBlanks(text.substr(0, equals));
    std::string_view value = TrimBlanks(text.substr(equals + 1));
    std::uint64_t line = lines_.Lines();
    if (key == "NAME" || (key.starts_with("NAME.") && !named_)) {
      builder_.SetValue("Name", value, line);
      named_ = key == "NAME";
    } else if (key == "VALID_INPUT_CHARS") {
      builder_.SetValue("UsedCodes", value, line);
    } else if (key == "MAX_KEY_LENGTH") {
      builder_.SetValue("MaxCodes", value, line);
    } else if (key == "SINGLE_WILDCARD_CHAR" && !value.empty()) {
      builder_.SetValue("WildChar", value, line);
    }
  }

  void ReadTableLines() {
    std::string_view line;
    while (lines_.Next(line)) {
      std::string_view rest = TrimBlanks(line);
      if (rest == "END_TABLE") return;
      if (rest.empty() || rest.starts_with("###")) continue;
      std::string_view code = NextField(rest);
      std::string_view word = NextField(rest);
      std::string_view freq_text = NextField(rest);
      std::uint64_t number = lines_.Lines();
      if (word.empty()) {
        context_.Warn(lines_.Path(), number, 1, "a line without a phrase, passed over", "no-word");
        continue;
      }
      std::int32_t freq = 0;
      if (!freq_text.empty()) {
        std::optional<std::int32_t> read = ScimFrequency(freq_text);
        if (!read) {
          context_.Warn(lines_.Path(), number, 1,
                        "frequency " + runtime::Quoted(freq_text) + " is no whole number; 0 kept",
                        "invalid-frequency");
        }
        freq = read.value_or(0);
      }
      builder_.Add(word, code, freq, number);
    }
    lines_.Refuse("the file ends before its END_TABLE line; it may have been cut short");
  }

  TLineReader lines_;
  TReadContext& context_;
  TTableBuilder builder_;
  bool named_ = false;
};

}  // namespace

void ReadScimTable(const std::string& path, TReadContext& context) {
  TScimReader(path, context).Read();
}

}  // namespace tabulor::import
