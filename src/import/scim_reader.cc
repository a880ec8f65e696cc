/*
 * Reads a SCIM text table in one pass: a first line that must match, a header, then the entries
 * between BEGIN_TABLE and END_TABLE. Header lines go two ways, to the table's kept header or
 * prompts and, inside the definition, to the builder as settings; table lines go to the builder as
 * entries. The line reader's view lasts only until its next call, so each line is dealt with
 * before the next is asked for. A file lacking one of these landmarks ends in Refuse.
 */
#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "import/line_reader.h"
#include "import/readers.h"
#include "import/table_builder.h"
#include "runtime/quoted_text.h"
#include "runtime/trim.h"
#include "runtime/utf16.h"

namespace tabulor::import {
namespace {

// Spelled as SplitAt compares it, so that fields are found by FindBlank and not by the general
// search.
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
    // A number above the range is capped, so 3000000000 gives 2147483647. Text with anything but
    // digits leaves `at` short of the end and goes on to from_chars.
    if (at == text.size()) return static_cast<std::int32_t>(std::min(whole, kMost));
  }
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit: "12a" parses as 12 but ends early,
  // and is turned down here.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return static_cast<std::int32_t>(std::min(value, kMost));
}

// The next blank-separated field of `rest`, and `rest` moved past it and the blanks after it.
std::string_view NextField(std::string_view& rest) {
  std::string_view field = SplitAt(rest, kBlanks);
  // The whole run of blanks is skipped, so two spaces between columns make no empty field. Once
  // the line is used up `rest` is empty and a further call gives an empty field, which is how a
  // missing column shows.
  std::size_t next = 0;
  while (next < rest.size() && runtime::IsBlank(static_cast<unsigned char>(rest[next]))) ++next;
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
    KeepHeaderLine(line);
    bool in_definition = false;
    bool in_prompts = false;
    while (lines_.Next(line)) {
      std::string_view text = TrimBlanks(line);
      if (text == "BEGIN_TABLE") {
        EndHeader();
        ReadTableLines();
        builder_.Flush();
        lines_.Close();
        return;
      }
      // The flags change before HeaderLine sees the line: the line that begins the prompts arrives
      // with in_prompts set, the one that ends them with it cleared. HeaderLine therefore tests
      // for both names itself.
      if (text == "BEGIN_DEFINITION") in_definition = true;
      if (text == "END_DEFINITION") in_definition = false;
      if (text == "BEGIN_CHAR_PROMPTS_DEFINITION") in_prompts = true;
      if (text == "END_CHAR_PROMPTS_DEFINITION") in_prompts = false;
      HeaderLine(line, text, in_prompts);
      // Comments and empty lines may belong to the kept header, so they are dropped only after
      // HeaderLine has had them.
      if (text.starts_with("###") || text.empty()) continue;
      if (in_definition && !in_prompts) Definition(text);
    }
    lines_.Refuse("the file ends before its BEGIN_TABLE line");
  }

 private:
  // Keeps a line of the header for header.txt where tabulor would not write it itself: the key
  // prompts, the lines that close the definition and those after it are tabulor's own. The
  // definition lines after the prompts are kept, to come before them.
  void HeaderLine(std::string_view line, std::string_view text, bool in_prompts) {
    if (text == "BEGIN_CHAR_PROMPTS_DEFINITION" && prompts_line_ == 0) {
      prompts_line_ = lines_.Lines();
    }
    if (text == "END_DEFINITION") definition_ended_ = true;
    // definition_ended_ was set just above, so END_DEFINITION itself already counts as tabulor's;
    // it stays set for the rest of the header.
    bool tabulors = definition_ended_ || in_prompts || text == "BEGIN_CHAR_PROMPTS_DEFINITION" ||
                    text == "END_CHAR_PROMPTS_DEFINITION";
    if (!tabulors) {
      KeepHeaderLine(line);
    } else if (in_prompts && !text.empty() && !text.starts_with("###") &&
               text != "BEGIN_CHAR_PROMPTS_DEFINITION") {
      KeepHeaderLine(line, context_.table.scim_prompts);
    }
  }

  void KeepHeaderLine(std::string_view line) { KeepHeaderLine(line, context_.table.scim_header); }

  void KeepHeaderLine(std::string_view line, std::vector<source::TScimHeaderLine>& lines) {
    source::TScimHeaderLine kept{lines_.Lines(), {}};
    std::size_t bad = 0;
    // The result is not looked at: the line reader has already refused a line that is not UTF-8.
    AppendUtf8AsUtf16(line, kept.text, bad);
    lines.push_back(std::move(kept));
  }

  // The header ends where tabulor's key prompts begin.
  void EndHeader() {
    // Without a prompts block the closing line takes the number of BEGIN_TABLE, the line just
    // read.
    std::uint64_t line = prompts_line_ != 0 ? prompts_line_ : lines_.Lines();
    context_.table.scim_header.push_back({line, u"BEGIN_CHAR_PROMPTS_DEFINITION"});
  }

  // One "KEY = VALUE" line of the definition.
  void Definition(std::string_view text) {
    // Split at the first "=", so a value may hold more of them: "VALID_INPUT_CHARS = a=b" gives
    // "a=b".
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
      Wildcard(value, line);
    }
  }

  // The table keeps one wildcard of one UTF-16 unit: the first of several, and none beyond
  // U+FFFF. What it leaves out is named.
  void Wildcard(std::string_view value, std::uint64_t line) {
    std::u16string wide;
    std::size_t bad = 0;
    AppendUtf8AsUtf16(value, wide, bad);
    // wide[0] needs a value that is not empty, which Definition checks before it calls here.
    bool beyond = runtime::utf16::IsHighSurrogate(wide[0]);
    if (!beyond) builder_.SetValue("WildChar", value, line);
    // A lone "?" is one unit and ends here without a warning. "?*" is two units, and so is a
    // single character beyond U+FFFF, so both go on to be named.
    if (wide.size() == 1) return;
    context_.Warn(lines_.Path(), line, 1,
                  "SINGLE_WILDCARD_CHAR " + runtime::Quoted(value) +
                      (beyond ? " begins beyond U+FFFF, and a wildcard is one UTF-16 unit: none "
                                "is kept"
                              : " gives several wildcards; only the first is kept"),
                  "wildcard-not-kept");
  }

  void ReadTableLines() {
    std::string_view line;
    while (lines_.Next(line)) {
      std::string_view rest = TrimBlanks(line);
      if (rest == "END_TABLE") return;
      if (rest.empty() || rest.starts_with("###")) continue;
      // The line was trimmed and is not empty, so the code has at least one byte; the phrase and
      // the frequency may be missing. Whatever follows the third field is ignored.
      std::string_view code = NextField(rest);
      std::string_view word = NextField(rest);
      std::string_view freq_text = NextField(rest);
      std::uint64_t number = lines_.Lines();
      if (word.empty()) {
        context_.Warn(lines_.Path(), number, 1, "a line without a phrase, passed over", "no-word");
        continue;
      }
      // A missing frequency is 0 without a warning; one that cannot be read is also 0, but with a
      // warning, and the entry is still added.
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
  std::uint64_t prompts_line_ = 0;  // of BEGIN_CHAR_PROMPTS_DEFINITION, 0 before it
  bool definition_ended_ = false;
};

}  // namespace

void ReadScimTable(const std::string& path, TReadContext& context) {
  TScimReader(path, context).Read();
}

}  // namespace tabulor::import
