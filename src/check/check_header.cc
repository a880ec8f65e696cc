#include "check/check_header.h"

#include <algorithm>
#include <string>
#include <vector>

#include "check/columns.h"
#include "runtime/ascii.h"
#include "runtime/byte_order_marks.h"
#include "runtime/companion_files.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/text_file.h"
#include "runtime/trim.h"

namespace tabulor::check {
namespace {

constexpr std::string_view kPromptsBegin = "BEGIN_CHAR_PROMPTS_DEFINITION";

// A field line of the definition as SCIM reads it: "KEY = VALUE", spaces around "=" optional.
struct TField {
  std::string_view key;
  std::string_view value;
  bool is_field = false;
};

TField SplitField(std::string_view line) {
  std::string_view trimmed = runtime::Trimmed(line, runtime::IsBlank);
  if (trimmed.empty() || trimmed.substr(0, 3) == "###") return {};
  auto equals = trimmed.find('=');
  if (equals == std::string_view::npos) return {};
  return {runtime::Trimmed(trimmed.substr(0, equals), runtime::IsBlank),
          runtime::Trimmed(trimmed.substr(equals + 1), runtime::IsBlank), true};
}

// MAX_KEY_LENGTH as SCIM takes it: a decimal number from 1 to 63, or 0 for anything else.
std::size_t MaxKeyLength(std::string_view value) {
  if (value.empty() || value.size() > 3) return 0;
  std::size_t number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  return number >= 1 && number <= 63 ? number : 0;
}

class THeaderCheck {
 public:
  explicit THeaderCheck(TReporter& reporter) : reporter_(reporter) {}

  TKeyRules Run() {
    ReadLines();
    // A file of fewer than two lines lacks the ones it does not have.
    while (line_number_ < 2) {
      ++line_number_;
      CheckLine("");
    }
    CheckRequiredFields();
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
    return rules_;
  }

 private:
  template <typename MakeMessage>
  void Error(std::string_view kind, std::size_t line, std::size_t column, MakeMessage message) {
    reporter_.Add(runtime::Severity::kError, kind, runtime::kHeaderFileName, line, column, message);
  }

  void ReadLines() {
    runtime::TextFile file;
    runtime::TextOpenRead(file, runtime::kHeaderFileName);
    std::string storage;
    while (!runtime::TextAtEnd(file)) {
      std::string line(runtime::TextNextLine(file, storage));
      line_number_ = file.lines;
      if (line_number_ == 1 && line.substr(0, 3) == runtime::kUtf8ByteOrderMark) {
        Error("header-byte-order-mark", 1, 1, [] {
          return std::string(
              "header.txt begins with a byte-order mark, which the converter copies "
              "and SCIM refuses the whole table for; save it as UTF-8 without one");
        });
        line.erase(0, 3);
      }
      if (file.line_ended_in_crlf && !crlf_seen_) ReportCrLf();
      CheckLine(line);
      last_line_ = line;
    }
    runtime::TextClose(file);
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
    CheckLocaleHolds(line);
    if (line == "BEGIN_DEFINITION") in_definition_ = true;
    if (!in_definition_) return;
    TField field = SplitField(line);
    if (!field.is_field) return;
    auto second = line.find('=', line.find('=') + 1);
    if (second != std::string::npos && line.find('\t') > line.find('=')) {
      Error("header-value-equals", line_number_, NarrowColumn(line, second), [&] {
        return "the value of " + std::string(field.key) +
               " holds '=': ibus-table-createdb stops with a Python error on this line; drop "
               "the '=' (a key that needs it cannot be offered to IBus)";
      });
    }
    std::string key(field.key);
    if (key == "NAME" || key.rfind("NAME.", 0) == 0) have_name_ = true;
    if (key == "UUID") have_uuid_ = true;
    if (key == "SERIAL_NUMBER") have_serial_ = true;
    if (key == "VALID_INPUT_CHARS") {
      rules_.have_valid = true;
      rules_.valid.reset();
      for (char c : field.value) rules_.valid.set(static_cast<unsigned char>(c));
    }
    if (key == "MAX_KEY_LENGTH") {
      have_max_key_length_ = true;
      rules_.max_key_length = MaxKeyLength(field.value);
      if (rules_.max_key_length == 0) {
        Error("header-max-key-length", line_number_, 1, [&] {
          return "MAX_KEY_LENGTH is '" + std::string(field.value) +
                 "'; SCIM refuses the whole table unless it is a number from 1 to 63";
        });
      }
    }
  }

  // In a locale that cannot hold a byte of the line, the converter writes "?" for it.
  void CheckLocaleHolds(const std::string& line) {
    if (runtime::encoding::NarrowIsUtf8()) return;
    if (runtime::IsAscii(line)) return;
    std::string back = runtime::WideToNarrow(runtime::NarrowToWide(line));
    std::size_t at = 0;
    while (at < line.size() && at < back.size() && line[at] == back[at]) ++at;
    if (at == line.size() && back.size() == line.size()) return;
    reporter_.Add(runtime::Severity::kWarning, "header-unmappable", runtime::kHeaderFileName,
                  line_number_, NarrowColumn(line, at), [] {
                    return std::string(
                        "the locale's character set cannot hold this text, which "
                        "the converter writes as '?'; run in a UTF-8 locale "
                        "(LC_ALL=C.UTF-8)");
                  });
  }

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
        return std::string(field.name) +
               " is missing: SCIM refuses the whole table ('table file load failed!'); add a "
               "line '" +
               std::string(field.name) + (field.name[0] == 'B' ? "'" : " = ...'");
      });
    }
  }

  TReporter& reporter_;
  TKeyRules rules_;
  std::size_t line_number_ = 0;
  std::string last_line_;
  bool in_definition_ = false;
  bool have_name_ = false;
  bool have_uuid_ = false;
  bool have_serial_ = false;
  bool have_max_key_length_ = false;
  bool crlf_seen_ = false;
};

}  // namespace

TKeyRules CheckHeader(TReporter& reporter) { return THeaderCheck(reporter).Run(); }

}  // namespace tabulor::check
