/*
 * Fills the context's table from a text file with a head of key=value lines, an optional rule
 * section and a data section that runs to the end of the file. Read sends each head line to Option
 * or, once the rule heading has been seen, to Rule. Option also stores the mark characters by
 * which PassedOver later sorts out data lines, so the head must be read before ReadData runs.
 * Values and entries both go through the one table builder.
 */
#include <array>

#include "import/line_reader.h"
#include "import/readers.h"
#include "import/table_builder.h"
#include "runtime/quoted_text.h"
#include "runtime/trim.h"

namespace tabulor::import {
namespace {

// A key of the head and its name in fcitx4's Chinese spelling.
struct THeadKey {
  std::string_view english;
  std::string_view chinese;
};

constexpr THeadKey kKeyCode{"KeyCode", "键码"};
constexpr THeadKey kLength{"Length", "码长"};
constexpr THeadKey kPinyin{"Pinyin", "拼音"};
constexpr THeadKey kPrompt{"Prompt", "提示"};
constexpr THeadKey kConstructPhrase{"ConstructPhrase", "构词"};

// The spaces and control characters that libime drops around a word when it reads a line.
constexpr bool IsLibimeSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\v' || c == U'\f' || c == U'\r';
}

// The match is exact, letter case included, and either spelling will do.
bool Is(std::string_view key, const THeadKey& known) {
  return key == known.english || key == known.chinese;
}

// The source's rule that a libime rule stands for, or "".
std::string_view SourceRuleOf(std::string_view name) {
  if (name == "e2") return "ce2";
  if (name == "e3") return "ce3";
  if (name == "a4") return "ca4";
  // An empty result makes Rule warn and leave the rule out.
  return "";
}

class TLibimeReader {
 public:
  TLibimeReader(const std::string& path, TReadContext& context)
      : lines_(path, context), context_(context), builder_(context.table) {
    builder_.ReserveFor(lines_.Size());
  }

  void Read() {
    std::string_view line;
    bool in_rules = false;
    while (lines_.Next(line)) {
      std::string_view text = TrimBlanks(line);
      // The heading is tested before comments and the '=' split, and in both parts of the head, so
      // the rule section may be missing.
      if (text == "[Data]" || text == "[数据]") {
        ReadData();
        // The data has no end line of its own, so a missing last line feed is the sign of a cut
        // file. The check reads the file's last byte through its descriptor and so must come
        // before Close.
        lines_.WarnOfCutLastLine();
        builder_.Flush();
        NumberInFileOrder(context_.table);
        lines_.Close();
        return;
      }
      if (text == "[Rule]" || text == "[组词规则]") {
        // This is not undone before the data: an option such as "Length=4" below the rule heading
        // is taken as a rule and passed over with a warning.
        in_rules = true;
        continue;
      }
      if (text.empty() || text.starts_with('#')) continue;
      // The split is at the first '=', so a value may hold more of them: "KeyCode=ab=" gives the
      // value "ab=".
      std::size_t equals = text.find('=');
      if (equals == std::string_view::npos) continue;
      std::string_view key = TrimBlanks(text.substr(0, equals));
      std::string_view value = TrimBlanks(text.substr(equals + 1));
      if (in_rules) {
        Rule(key, value);
      } else {
        Option(key, value);
      }
    }
    lines_.Refuse("the file ends before its [Data] line");
  }

 private:
  void Option(std::string_view key, std::string_view value) {
    std::uint64_t line = lines_.Lines();
    if (Is(key, kKeyCode)) {
      builder_.SetValue("UsedCodes", value, line);
    } else if (Is(key, kLength)) {
      builder_.SetValue("MaxCodes", value, line);
    } else if (Is(key, kPinyin)) {
      // A mark is one byte, the first of the value. An empty value clears it, and then no data
      // line is passed over on its account.
      pinyin_mark_ = value.empty() ? '\0' : value.front();
    } else if (Is(key, kPrompt)) {
      prompt_mark_ = value.empty() ? '\0' : value.front();
    } else if (Is(key, kConstructPhrase)) {
      phrase_mark_ = value.empty() ? '\0' : value.front();
    }
  }

  void Rule(std::string_view name, std::string_view items) {
    std::string_view kept = SourceRuleOf(name);
    if (kept.empty()) {
      context_.Warn(lines_.Path(), lines_.Lines(), 1,
                    "rule " + runtime::Quoted(name) +
                        " has no counterpart among ce2, ce3 and ca4; passed over",
                    "rule-not-kept");
      return;
    }
    // The items are handed on unchanged under the other name: "e2=p11+p21" sets ce2 to "p11+p21".
    builder_.SetValue(kept, items, lines_.Lines());
  }

  // A data line that stands for no entry of the table: one of the pinyin reverse lookup, a
  // key prompt, or a code that only builds phrases. Passed over with a note of why.
  bool PassedOver(std::string_view text) {
    // The text must not be empty here, which ReadData checks first.
    char mark = text.front();
    std::string_view what;
    if (mark == pinyin_mark_) what = "an entry of the pinyin lookup";
    if (mark == prompt_mark_) what = "a key prompt";
    // Where two marks are the same character, the later test decides the note; the line is passed
    // over either way.
    if (mark == phrase_mark_) what = "a code that only builds phrases";
    // '\0' stands for a mark that was not given, so it must not count as a match.
    if (what.empty() || mark == '\0') return false;
    context_.Note(lines_.Path(), lines_.Lines(), 1,
                  std::string(what) + ", which the table has no place for; passed over",
                  "marked-line");
    return true;
  }

  void ReadData() {
    std::string_view line;
    while (lines_.Next(line)) {
      std::string_view text = TrimBlanks(line);
      // Lines that begin with '#' are not skipped here as they are in the head: '#' may begin a
      // code.
      if (text.empty() || PassedOver(text)) continue;
      std::string_view word = text;
      std::string_view code = SplitAt(word, " \t");
      // The code ends at a space or tab only, but more characters are dropped around the word. A
      // word of nothing but a form feed becomes empty here and gets the warning below.
      word = runtime::Trimmed(word, IsLibimeSpace);
      if (word.empty()) {
        context_.Warn(lines_.Path(), lines_.Lines(), 1, "a line without a word, passed over",
                      "no-word");
        continue;
      }
      builder_.Add(word, code, 0, lines_.Lines());
    }
  }

  TLineReader lines_;
  TReadContext& context_;
  TTableBuilder builder_;
  char pinyin_mark_ = '\0';
  char prompt_mark_ = '\0';
  char phrase_mark_ = '\0';
};

}  // namespace

void ReadLibimeTable(const std::string& path, TReadContext& context) {
  // The reader lives for this call only: if Read throws, its line reader's destructor closes the
  // file.
  TLibimeReader(path, context).Read();
}

}  // namespace tabulor::import
