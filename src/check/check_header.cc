/*
 * Checks header.txt by following two readings of each line side by side, SCIM's and that of
 * ibus-table-createdb, which differ in where the definition begins and ends. The header reader
 * hands each line to Line, which deals with the file's form (UTF-16, byte-order mark, CR LF) and
 * passes the text on to CheckLine, where the flags of both readings are kept. What only the whole
 * file can show, a missing field or a wrong last line, is judged after the last line. The result
 * is the key rules met on the way.
 */
#include "check/check_header.h"

#include <algorithm>
#include <string>
#include <vector>

#include "check/columns.h"
#include "check/narrow_form.h"
#include "runtime/ascii.h"
#include "runtime/byte_order_marks.h"
#include "runtime/companion_files.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/quoted_text.h"
#include "runtime/text_file.h"
#include "runtime/trim.h"
#include "writer/header_reader.h"

namespace tabulor::check {
namespace {

// Used in three tests: as the last line the file must have, as the line that opens the prompt
// block, and as one of the structure lines SCIM accepts.
constexpr std::string_view kPromptsBegin = "BEGIN_CHAR_PROMPTS_DEFINITION";

// The fields scim-make-table knows, besides NAME.locale; it calls any other line of its
// definition an invalid line.
constexpr std::string_view kScimFields[] = {"NAME",
                                            "UUID",
                                            "SERIAL_NUMBER",
                                            "ICON",
                                            "LANGUAGES",
                                            "AUTHOR",
                                            "STATUS_PROMPT",
                                            "KEYBOARD_LAYOUT",
                                            "VALID_INPUT_CHARS",
                                            "KEY_END_CHARS",
                                            "MAX_KEY_LENGTH",
                                            "SINGLE_WILDCARD_CHAR",
                                            "MULTI_WILDCARD_CHAR",
                                            "SPLIT_KEYS",
                                            "COMMIT_KEYS",
                                            "FORWARD_KEYS",
                                            "SELECT_KEYS",
                                            "PAGE_UP_KEYS",
                                            "PAGE_DOWN_KEYS",
                                            "MODE_SWITCH_KEYS",
                                            "FULL_WIDTH_PUNCT_KEYS",
                                            "FULL_WIDTH_LETTER_KEYS",
                                            "SHOW_KEY_PROMPT",
                                            "AUTO_SELECT",
                                            "AUTO_WILDCARD",
                                            "AUTO_COMMIT",
                                            "AUTO_SPLIT",
                                            "AUTO_FILL",
                                            "DISCARD_INVALID_KEY",
                                            "DYNAMIC_ADJUST",
                                            "ALWAYS_SHOW_LOOKUP",
                                            "USE_FULL_WIDTH_PUNCT",
                                            "DEF_FULL_WIDTH_PUNCT",
                                            "USE_FULL_WIDTH_LETTER",
                                            "DEF_FULL_WIDTH_LETTER"};

// A field line of the definition as SCIM reads it: "KEY = VALUE", spaces around "=" optional.
struct TField {
  // Key and value are views into the line given to SplitField, so a field must not be kept longer
  // than that line.
  std::string_view key;
  std::string_view value;
  // False for a blank line, a comment or a line without "=". A field with nothing after its "="
  // still counts, with an empty value.
  bool is_field = false;
};

TField SplitField(std::string_view line) {
  std::string_view trimmed = runtime::Trimmed(std::string_view(line), runtime::IsBlank);
  if (trimmed.empty() || trimmed.substr(0, 3) == "###") return {};
  // The first "=" splits the line and later ones belong to the value: "COMMIT_KEYS = a=b" gives
  // the value "a=b".
  auto equals = trimmed.find('=');
  if (equals == std::string_view::npos) return {};
  return {runtime::Trimmed(trimmed.substr(0, equals), runtime::IsBlank),
          runtime::Trimmed(trimmed.substr(equals + 1), runtime::IsBlank), true};
}

// MAX_KEY_LENGTH as SCIM takes it: a decimal number from 1 to 63, or 0 for anything else.
std::size_t MaxKeyLength(std::string_view value) {
  // At most three characters get through, so the number stays below 1000 and cannot overflow. A
  // sign or a blank fails the digit test, "063" gives 63, and "64" gives 0.
  if (value.empty() || value.size() > 3) return 0;
  std::size_t number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  return number >= 1 && number <= 63 ? number : 0;
}

// An object serves for a single run: its flags start out as for an unread file and nothing resets
// them. The observer base is private, so only the class itself can pass itself to the reader.
class THeaderCheck : private writer::THeaderObserver {
 public:
  explicit THeaderCheck(TReporter& reporter)
      : reporter_(reporter),
        form_(reporter, runtime::kHeaderFileName, "header",
              "the converter copies its bytes, NUL bytes among them, into the output table, whose "
              "first line SCIM then refuses ('table file load failed!')",
              "each piece of it that the locale's character set cannot hold becomes '?' in the "
              "output table") {}

  ime::scim::TKeyRules Run() {
    ReadLines();
    // The file has been reported as a whole, and checks for fields or the last line would only add
    // findings that follow from the encoding.
    if (utf16_) return rules_;
    // A file of fewer than two lines lacks the ones it does not have.
    while (line_number_ < 2) {
      ++line_number_;
      CheckLine("");
    }
    CheckRequiredFields();
    // Compared exactly, so a blank after the name is enough to fail. The lines made up above do
    // not change last_line_, which stays empty for an empty file.
    if (last_line_ != kPromptsBegin) {
      reporter_.Add(runtime::Severity::kWarning, "header-last-line", runtime::kHeaderFileName,
                    std::max<std::size_t>(line_number_, 1), 1, [this] {
                      return "the last line is '" + last_line_ + "', not '" +
                             std::string(kPromptsBegin) +
                             "': the key prompts the converter adds after it lie outside a prompt "
                             "block, and SCIM drops them with 'Invalid line in header'; end the "
                             "file with that line";
                    });
    }
    // Settled only after the last line: true means that IBus saw a BEGIN_DEFINITION with no
    // END_DEFINITION after it.
    rules_.ibus_definition_open = ibus_in_definition_;
    return rules_;
  }

 private:
  template <typename MakeMessage>
  void Error(std::string_view kind, std::size_t line, std::size_t column, MakeMessage message) {
    reporter_.Add(runtime::Severity::kError, kind, runtime::kHeaderFileName, line, column, message);
  }

  void ReadLines() {
    writer::THeaderReader reader(runtime::kHeaderFileName);
    reader.Read(*this);
    reader.Close();
  }

  bool Line(const writer::THeaderLine& read) override {
    // A copy, because the mark may be cut from it below and the text is compared again after the
    // reading.
    std::string line(read.bytes);
    line_number_ = read.number;
    if (form_.IsUtf16(line, line_number_)) {
      utf16_ = true;
      return false;
    }
    form_.CheckCharset(line, line_number_);
    if (line_number_ == 1 && line.substr(0, 3) == runtime::kUtf8ByteOrderMark) {
      Error("header-byte-order-mark", 1, 1, [] {
        return "header.txt begins with a byte-order mark, which the converter copies and SCIM "
               "refuses the whole table for; remove the mark with: " +
               RemoveMarkCommand(runtime::kHeaderFileName);
      });
      line.erase(0, 3);
    }
    // One note for the whole file, at the first line that ends this way.
    if (read.ended_in_crlf && !crlf_seen_) ReportCrLf();
    CheckLine(line);
    last_line_ = line;
    return true;
  }

  void ReportCrLf() {
    crlf_seen_ = true;
    reporter_.Add(runtime::Severity::kNote, "header-crlf", runtime::kHeaderFileName, line_number_,
                  1, [] {
                    return std::string(
                        "header.txt has CR LF line ends; the converter writes LF alone, which "
                        "is what SCIM needs");
                  });
  }

  void CheckLine(const std::string& line) {
    static constexpr std::string_view kFirstLines[] = {"SCIM_Generic_Table_Phrase_Library_TEXT",
                                                       "VERSION_1_0"};
    if (line_number_ <= 2 && line != kFirstLines[line_number_ - 1]) {
      Error("header-first-lines", line_number_, 1, [&] {
        return "line " + std::to_string(line_number_) + " must be '" +
               std::string(kFirstLines[line_number_ - 1]) + "', or SCIM refuses the whole table";
      });
    }
    // Has to come before the return below, since IBus's section can be open where SCIM's has not
    // begun or has already ended.
    CheckIbusLine(line);
    std::string_view trimmed = runtime::Trimmed(std::string_view(line), runtime::IsBlank);
    // Here the whole line must match, while the names below are compared with blanks trimmed. An
    // indented BEGIN_DEFINITION therefore opens the section for IBus but not for SCIM.
    if (line == "BEGIN_DEFINITION") in_definition_ = true;
    // Fields outside the section are not seen: a UUID line above BEGIN_DEFINITION is still
    // reported as missing.
    if (!in_definition_ || scim_definition_ended_) return;
    // The state changes before the line is judged. The line that opens the prompt block is thus
    // already exempt, and the line that ends the definition is still checked itself, with the
    // return above taking effect from the next line.
    if (trimmed == kPromptsBegin) in_prompts_ = true;
    if (trimmed == "END_CHAR_PROMPTS_DEFINITION") in_prompts_ = false;
    if (trimmed == "END_DEFINITION") scim_definition_ended_ = true;
    TField field = SplitField(line);
    if (!in_prompts_ && !IsScimLine(trimmed, field)) {
      reporter_.Add(runtime::Severity::kNote, "header-invalid-line", runtime::kHeaderFileName,
                    line_number_, 1, [&] {
                      return "SCIM says 'Invalid line in header: " + std::string(trimmed) +
                             "' and passes the line over (IBus reads any KEY = value line)";
                    });
    }
    if (!field.is_field) return;
    std::string key(field.key);
    // Searching backwards from position 0 is a prefix test, so a name given for one locale alone
    // is enough.
    if (key == "NAME" || key.rfind("NAME.", 0) == 0) have_name_ = true;
    if (key == "UUID") have_uuid_ = true;
    if (key == "SERIAL_NUMBER") have_serial_ = true;
    if (key == "VALID_INPUT_CHARS") {
      rules_.have_valid = true;
      // Emptied first, so a repeated field replaces the earlier characters and does not add to
      // them. Each byte goes through unsigned char, because a negative char would turn into a huge
      // index.
      rules_.valid.reset();
      for (char c : field.value) rules_.valid.set(static_cast<unsigned char>(c));
    }
    if (key == "MAX_KEY_LENGTH") {
      // Set whatever the value is, so a bad number gives the error below and not a second one
      // about a missing field.
      have_max_key_length_ = true;
      rules_.max_key_length = MaxKeyLength(field.value);
      if (rules_.max_key_length == 0) {
        Error("header-max-key-length", line_number_, 1, [&] {
          // The second half depends on whether Python can read the value: 80 is too large for SCIM
          // but a whole number, so it gets the first half alone, while "ten" gets both.
          return "MAX_KEY_LENGTH is " + runtime::Quoted(field.value) +
                 "; SCIM refuses the whole table unless it is a number from 1 to 63" +
                 (ime::scim::PythonReadsInt(field.value)
                      ? std::string()
                      : ", and ibus-table-createdb, which needs a whole number, stops with a "
                        "Python ValueError");
        });
      }
    }
  }

  // A line that SCIM reads in its definition section: a comment, an empty line, a line that
  // opens or closes a part of it, or a field it knows.
  static bool IsScimLine(std::string_view trimmed, const TField& field) {
    static constexpr std::string_view kStructure[] = {"BEGIN_DEFINITION", "END_DEFINITION",
                                                      kPromptsBegin, "END_CHAR_PROMPTS_DEFINITION"};
    if (trimmed.empty() || trimmed.substr(0, 3) == "###") return true;
    if (std::find(std::begin(kStructure), std::end(kStructure), trimmed) != std::end(kStructure))
      return true;
    // The structure lines hold no "=" and would fail here, which is why they are let through
    // first.
    if (!field.is_field) return false;
    // Any ending is accepted after the dot; the locale itself is not checked.
    if (field.key.substr(0, 5) == "NAME.") return true;
    return std::find(std::begin(kScimFields), std::end(kScimFields), field.key) !=
           std::end(kScimFields);
  }

  // What ibus-table-createdb makes of the line: between a line BEGIN_DEFINITION and a line
  // END_DEFINITION (spaces around them allowed), every line that is neither a comment nor
  // blank and has an '=' before any tab is an attribute, split at its '='.
  void CheckIbusLine(std::string_view line) {
    std::string_view stripped = runtime::Trimmed(line, IsPythonSpace);
    // The comment sign counts only at the very start of the line, before any trimming, whereas
    // SplitField looks for it after the blanks.
    if (line.substr(0, 3) == "###" || runtime::Trimmed(line, runtime::IsBlank).empty()) return;
    if (!ibus_in_definition_) {
      // The opening line only changes the state and is not read as an attribute. A second
      // BEGIN_DEFINITION after the end opens the section again, unlike in the SCIM reading, where
      // the end is final.
      ibus_in_definition_ = stripped == "BEGIN_DEFINITION";
      return;
    }
    if (stripped == "END_DEFINITION") {
      ibus_in_definition_ = false;
      return;
    }
    switch (ime::scim::IbusReadsDefinitionLine(line)) {
      case ime::scim::IbusDefinitionLine::kStops:
        // The nested search finds the second "=", which is where the finding points: in "a=b=c"
        // the offsets are 1 and then 3.
        Error("header-value-equals", line_number_,
              NarrowColumn(line, line.find('=', line.find('=') + 1)), [&] {
                return "the line holds '=' more than once: ibus-table-createdb stops with a Python "
                       "ValueError on it and imports nothing; drop the '=' (a key that needs it "
                       "cannot be offered to IBus)";
              });
        break;
      case ime::scim::IbusDefinitionLine::kMisread: {
        // This offset counts within the stripped text and serves to cut out key and value, while
        // the column is searched in the full line, where leading blanks count. From "AUTO_FILL ==
        // TRUE" come the key "auto_fill" and the value "TRUE".
        std::size_t pair = stripped.find("==");
        reporter_.Add(
            runtime::Severity::kWarning, "header-ibus-misread", runtime::kHeaderFileName,
            line_number_, NarrowColumn(line, line.find("==")), [&] {
              return "ibus-table-createdb splits this line at its '==', not at '=': it "
                     "stores the key " +
                     runtime::Quoted(
                         LowerCase(runtime::Trimmed(stripped.substr(0, pair), IsPythonSpace))) +
                     " with the value " +
                     runtime::Quoted(runtime::Trimmed(stripped.substr(pair + 2), IsPythonSpace)) +
                     ", so the field keeps IBus's default; drop an '='";
            });
        break;
      }
      // These two need no finding. Naming them instead of using a default lets a compiler warn
      // when the enumeration gains a value.
      case ime::scim::IbusDefinitionLine::kAttribute:
      case ime::scim::IbusDefinitionLine::kOther:
        break;
    }
  }

  // As IBus stores keys.
  static std::string LowerCase(std::string_view text) {
    std::string lower(text);
    // Only A to Z move, by 0x20, as "N" (0x4E) becomes "n" (0x6E); the bytes of other characters
    // stay as they are.
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    }
    return lower;
  }

  // Besides the space this takes tab, line feed, vertical tab, form feed and carriage return, the
  // range U+0009 to U+000D.
  static bool IsPythonSpace(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); }

  // Runs after the last line, because the fields may come in any order, and reports there since no
  // line of their own exists. Without BEGIN_DEFINITION all six are reported, as CheckLine then
  // returns before it looks at any field.
  void CheckRequiredFields() {
    struct TRequired {
      const char* name;
      bool have;
    };
    const TRequired required[] = {
        {"BEGIN_DEFINITION", in_definition_},     {"UUID", have_uuid_},
        {"SERIAL_NUMBER", have_serial_},          {"NAME", have_name_},
        {"VALID_INPUT_CHARS", rules_.have_valid}, {"MAX_KEY_LENGTH", have_max_key_length_}};
    for (const TRequired& field : required) {
      if (field.have) continue;
      Error("header-missing-field", std::max<std::size_t>(line_number_, 1), 1, [&] {
        // The test for "B" picks out BEGIN_DEFINITION, the one name in the list that stands alone
        // on its line; the others are shown with "= ...".
        return std::string(field.name) +
               " is missing: SCIM refuses the whole table ('table file load failed!'); add a "
               "line '" +
               std::string(field.name) + (field.name[0] == 'B' ? "'" : " = ...'");
      });
    }
  }

  TReporter& reporter_;
  TNarrowFormCheck form_;
  ime::scim::TKeyRules rules_;
  // Stays 0 until a line is read, and Run moves it on to 2 for a shorter file, so later findings
  // may name a line the file does not have.
  std::size_t line_number_ = 0;
  std::string last_line_;
  // Never cleared once set, so it also answers whether BEGIN_DEFINITION was there at all; the end
  // of the section has its own flag.
  bool in_definition_ = false;
  bool have_name_ = false;
  bool have_uuid_ = false;
  bool have_serial_ = false;
  bool have_max_key_length_ = false;
  bool crlf_seen_ = false;
  bool in_prompts_ = false;             // within SCIM's key-prompt block
  bool scim_definition_ended_ = false;  // past SCIM's END_DEFINITION
  bool ibus_in_definition_ = false;     // within IBus's definition section
  bool utf16_ = false;                  // the file is UTF-16, reported as a whole
};

}  // namespace

ime::scim::TKeyRules CheckHeader(TReporter& reporter) { return THeaderCheck(reporter).Run(); }

}  // namespace tabulor::check
