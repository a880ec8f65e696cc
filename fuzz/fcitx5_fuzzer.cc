// tabulor-fcitx5 as a whole program, run in process on the files of one input.
//
// Input (fuzz/program_input.h): a control byte, pv.txt, "%%\n", header.txt, "%%\n", the source
// table. Control bits 0-3 choose the locale, the form of the source piece and a missing file;
// bit 4 puts the files of an earlier run, out.txt and out.conf, in place first. The program
// runs as "tabulor-fcitx5 t.txt out".
//
// Checks, against the converter's own stages run on the same files (fuzz/reference_conversion.h):
// - the run fails (exit status 1, one error on standard error, the earlier files as they were,
//   no file left behind) exactly when the converter cannot read pv.txt or the table, the table
//   has no entries or no key characters; it succeeds (exit status 0) otherwise; no input changes;
// - every line of out.txt reads back in libime's text format (fuzz/libime_text_table.h), and
//   out.conf is an ini file of the expected keys;
// - KeyCode and Length are UsedCodes and MaxCodes, or what the codes use;
// - the data lines are the converter's entries, written as UTF-8 with their words trimmed, less
//   the entries that libime would drop or that would not read back, and each of those is counted
//   in a warning of its kind (ten shown, the rest in "... and N more [kind]"); the source's rules
//   are written or counted in refused-rule warnings; the summary line on standard output gives
//   the same counts.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fcitx5/run.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/libime_text_table.h"
#include "fuzz/program_input.h"
#include "fuzz/reference_conversion.h"
#include "fuzz/report_lines.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "source/description.h"
#include "source/entry.h"

namespace tabulor::fuzz {
namespace {

constexpr std::string_view kOutBase = "out";
constexpr const char* kTextName = "out.txt";
constexpr const char* kConfName = "out.conf";
constexpr TExporterOutputs kOutputs = {
    {{kTextName, "earlier table\n"}, {kConfName, "earlier conf\n"}}};
constexpr std::string_view kFiles[] = {kTableName, "pv.txt", kTextName, kConfName,
                                       "tabulor-fcitx5"};
constexpr std::size_t kWarningsPerKind = 10;

const char* const kDropKinds[] = {"empty-code",      "code-outside-keys", "code-too-long",
                                  "duplicate-entry", "empty-word",        "line-break-in-word",
                                  "nul-in-word"};

using TLine = std::pair<std::string, std::string>;  // code, word

// One character of UTF-8 text: its code point, or none for a byte that begins no well-formed
// character, which then stands for itself.
struct TCharacter {
  bool valid;
  char32_t code_point;
  std::string_view bytes;
};

// Calls `each(character)` for every character of UTF-8 text, in order.
template <typename Each>
void ForEachCharacter(std::string_view text, Each each) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t length = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : 4;
    if (length > 1 && (i + length > text.size() || !IsValidUtf8(text.substr(i, length)))) {
      each(TCharacter{false, 0, text.substr(i, 1)});
      ++i;
      continue;
    }
    char32_t code_point = length == 1 ? b0 : b0 & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      code_point = (code_point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    each(TCharacter{true, code_point, text.substr(i, length)});
    i += length;
  }
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  ForEachCharacter(text, [&count](const TCharacter&) { ++count; });
  return count;
}

constexpr bool IsLineSpace(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); }

// A character that can be a key: neither whitespace, nor NUL, nor a stray byte.
bool CanBeKey(const TCharacter& character) {
  return character.valid && character.code_point != 0 && !IsLineSpace(character.code_point);
}

std::string Utf8OfNarrow(std::string_view narrow) {
  std::string out;
  runtime::AppendNarrowToUtf8(narrow, out);
  return out;
}

std::u16string_view TrimmedWord(std::u16string_view word) {
  while (!word.empty() && IsLineSpace(word.front())) word.remove_prefix(1);
  while (!word.empty() && IsLineSpace(word.back())) word.remove_suffix(1);
  return word;
}

// What the text table must hold for the converter's entries.
struct TExpectedTable {
  std::string key_code;
  std::set<char32_t> keys;
  std::size_t length = 0;
  std::map<std::string, std::size_t> drops;  // by kind
  std::vector<TLine> data;                   // sorted
  std::size_t rules_given = 0;
};

void FindKeys(const source::TEntryList& list, TExpectedTable& expected) {
  ForEachCharacter(Utf8OfNarrow(source::MBInfo.UsedCodes), [&](const TCharacter& character) {
    if (CanBeKey(character) && expected.keys.insert(character.code_point).second) {
      expected.key_code += character.bytes;
    }
  });
  if (!expected.keys.empty()) return;
  std::map<char32_t, std::string> found;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    ForEachCharacter(Utf8OfNarrow(list.Code(*list.Added(i))), [&](const TCharacter& character) {
      if (CanBeKey(character)) found.emplace(character.code_point, character.bytes);
    });
  }
  for (const auto& [code_point, bytes] : found) {
    expected.keys.insert(code_point);
    expected.key_code += bytes;
  }
}

// Why libime would drop every entry of a code, or nullptr.
const char* CodeDrop(std::string_view code, const TExpectedTable& expected) {
  if (code.empty()) return "empty-code";
  bool held = true;
  std::size_t length = 0;
  ForEachCharacter(code, [&](const TCharacter& character) {
    held = held && CanBeKey(character) && expected.keys.count(character.code_point) != 0;
    ++length;
  });
  if (!held) return "code-outside-keys";
  if (length > expected.length) return "code-too-long";
  return nullptr;
}

TExpectedTable ExpectTable(const source::TEntryList& list) {
  TExpectedTable expected;
  FindKeys(list, expected);
  expected.length = source::MBInfo.MaxCodes;
  if (expected.length == 0) {
    for (std::size_t i = 0; i < list.Count(); ++i) {
      std::size_t length = CharacterCount(Utf8OfNarrow(list.Code(*list.Added(i))));
      expected.length = std::max(expected.length, length);
    }
  }
  expected.length = std::max<std::size_t>(expected.length, 1);
  // Narrow code and word as written: trimmed, a lone surrogate as "?", so that words written
  // alike are repeats.
  std::set<std::pair<std::string, std::string>> kept;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const source::TCChar& entry = *list.Added(i);
    std::string code(list.Code(entry));
    std::string code_utf8 = Utf8OfNarrow(code);
    std::u16string_view word = TrimmedWord(list.Word(entry));
    const char* drop = CodeDrop(code_utf8, expected);
    if (drop == nullptr && word.empty()) drop = "empty-word";
    if (drop == nullptr && word.find(u'\n') != std::u16string_view::npos) {
      drop = "line-break-in-word";
    }
    if (drop == nullptr && word.find(u'\0') != std::u16string_view::npos) drop = "nul-in-word";
    if (drop == nullptr && !kept.emplace(code, runtime::WideToUtf8(word)).second) {
      drop = "duplicate-entry";
    }
    if (drop == nullptr) {
      expected.data.emplace_back(code_utf8, runtime::WideToUtf8(word));
    } else {
      ++expected.drops[drop];
    }
  }
  std::sort(expected.data.begin(), expected.data.end());
  for (const std::string* rule : {&source::MBRule.ce2, &source::MBRule.ce3, &source::MBRule.ca4}) {
    std::string value = Utf8OfNarrow(*rule);
    if (value.find_first_not_of(" \t") != std::string::npos) ++expected.rules_given;
  }
  return expected;
}

// The failure kind's name in the error, as the program names it.
std::string_view FailureName(runtime::FailureKind kind) {
  return kind == runtime::FailureKind::kConvert ? "invalid-number" : "input-output";
}

void CheckFailure(const TProgramInput& input, const TConversion& conversion, const TProgramRun& run,
                  const TReport& report) {
  Check(run.status == 1, [&] {
    return "exit status " + std::to_string(run.status) + " where the run must fail (" +
           conversion.stop + ")\n" + run.err;
  });
  // The one error, after the warning of a locale that is not UTF-8 where there is one.
  std::size_t first = !report.findings.empty() && report.findings[0].kind == "locale-charset";
  Check(report.findings.size() == first + 1 && report.others.empty() && report.more.empty() &&
            report.findings[first].severity == "error",
        [&] { return "not one error: " + Show(run.err); });
  const TReportFinding& error = report.findings[first];
  std::string_view file = kTableName;
  std::string_view kind = "empty-table";
  if (!input.pv_present || conversion.pv_failure) {
    file = "pv.txt";
    kind = conversion.pv_failure ? FailureName(*conversion.pv_failure) : "input-output";
  } else if (conversion.table_failure) {
    kind = FailureName(*conversion.table_failure);
  } else if (!input.table_present || !conversion.has_mark) {
    kind = "input-output";
  }
  Check(error.file == file && error.kind == kind, [&] {
    return "the error should name " + std::string(file) + " and [" + std::string(kind) +
           "]: " + Show(run.err);
  });
  Check(kOutputs.AsEarlier((input.target_bits & 1) != 0), "a failed run changed the earlier files");
}

void CheckWarnings(const TReport& report, const TProgramRun& run, const TConversion& conversion,
                   const TExpectedTable& expected) {
  Check(report.others.empty(), [&] { return "standard error: " + Show(run.err); });
  for (const TReportFinding& finding : report.findings) {
    // A repeat of the same word and code is a note: it loses nothing.
    bool severity = finding.severity == "warning" ||
                    (finding.severity == "note" && finding.kind == "duplicate-entry");
    Check(severity && finding.file == kTableName && finding.line >= 1 &&
              finding.line <= conversion.lines && finding.column == 1,
          [&] { return "a warning that names no line of the table: " + Show(run.err); });
  }
  std::map<std::string, std::size_t, std::less<>> totals = report.Totals();
  for (const auto& [kind, total] : totals) {
    std::size_t shown = report.Shown(kind);
    Check(shown == std::min(total, kWarningsPerKind), [&, kind = kind, total = total] {
      return "kind " + kind + ": " + std::to_string(shown) + " of " + std::to_string(total) +
             " shown";
    });
  }
  for (const char* kind : kDropKinds) {
    std::size_t reported = totals.count(kind) != 0 ? totals[kind] : 0;
    std::size_t dropped = expected.drops.count(kind) != 0 ? expected.drops.at(kind) : 0;
    Check(reported == dropped, [&] {
      return std::string(kind) + ": " + std::to_string(reported) + " reported, " +
             std::to_string(dropped) + " expected\n" + run.err;
    });
  }
  for (const auto& [kind, total] : totals) {
    bool known =
        kind == "refused-rule" || kind == "locale-charset" ||
        std::find(std::begin(kDropKinds), std::end(kDropKinds), kind) != std::end(kDropKinds);
    Check(known, [&, kind = kind] { return "a warning of unknown kind " + kind; });
  }
}

void CheckTable(const TLibimeTable& table, const TExpectedTable& expected, std::size_t refused,
                std::string_view text) {
  Check(table.problem.empty(), [&] { return "out.txt does not read back: " + table.problem; });
  Check(table.key_code == expected.key_code, [&] {
    return "KeyCode " + Show(table.key_code) + ", expected " + Show(expected.key_code);
  });
  Check(table.length == expected.length, [&] {
    return "Length " + std::to_string(table.length) + ", expected " +
           std::to_string(expected.length);
  });
  Check(table.prompt_mark == 0 ||
            expected.keys.count(static_cast<unsigned char>(table.prompt_mark)) == 0,
        "the prompt mark is a key");
  for (const auto& [key, word] : table.prompts) {
    std::size_t count = 0;
    bool held = false;
    ForEachCharacter(key, [&](const TCharacter& character) {
      ++count;
      held = CanBeKey(character) && expected.keys.count(character.code_point) != 0;
    });
    Check(count == 1 && held,
          [&, key = key] { return "prompt for " + Show(key) + ", which is no key"; });
  }
  std::vector<TLine> data = table.data;
  std::sort(data.begin(), data.end());
  if (data != expected.data) {
    std::string message =
        "the data lines are not the entries kept: " + std::to_string(data.size()) + " written, " +
        std::to_string(expected.data.size()) + " expected";
    for (std::size_t i = 0; i < std::max(data.size(), expected.data.size()); ++i) {
      TLine written = i < data.size() ? data[i] : TLine{};
      TLine kept = i < expected.data.size() ? expected.data[i] : TLine{};
      if (written == kept) continue;
      message += "; first difference: " + Show(written.first + " " + written.second) + " against " +
                 Show(kept.first + " " + kept.second);
      break;
    }
    Fail(message + "\n" + std::string(text));
  }
  Check(table.rules.size() + refused == expected.rules_given, [&] {
    return std::to_string(table.rules.size()) + " rules written and " + std::to_string(refused) +
           " refused, of " + std::to_string(expected.rules_given);
  });
  // libime cuts a word at a NUL, and takes two words that differ only in lone surrogates
  // (both written with "?" in their place) as one: no such word may be written.
  for (std::size_t i = 0; i < data.size(); ++i) {
    Check(data[i].second.find('\0') == std::string::npos, "a word holds a NUL");
    Check(i == 0 || data[i] != data[i - 1], [&] {
      return "a data line written twice: " + Show(data[i].first + " " + data[i].second);
    });
  }
}

// A value of out.conf as fcitx5 5.0.21 reads it (tried with its own parser): the text after
// "=", its space at the end trimmed unless the value is in double quotes, which are taken away;
// then \\ and \n, and in quotes \", are escapes, and any other backslash makes the line void.
std::optional<std::string> ReadConfValue(std::string_view value) {
  bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  if (quoted) {
    value = value.substr(1, value.size() - 2);
  } else {
    while (!value.empty() && IsLineSpace(static_cast<unsigned char>(value.back()))) {
      value.remove_suffix(1);
    }
  }
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      text += value[i];
      continue;
    }
    char escaped = i + 1 < value.size() ? value[++i] : 0;
    if (escaped == '\\' || (quoted && escaped == '"')) {
      text += escaped;
    } else if (escaped == 'n') {
      text += '\n';
    } else {
      return std::nullopt;
    }
  }
  return text;
}

// out.conf as fcitx5 reads it: sections and "Key=Value" lines of the keys it writes, each value
// reading back as the program meant it: the Name that the description gives, its first
// character, the dictionary, the wildcard.
void CheckConf(std::string_view conf) {
  std::string name = Utf8OfNarrow(source::MBInfo.Name);
  if (name.empty()) name = kOutBase;
  std::string label = name.substr(0, 1);
  ForEachCharacter(name, [&label, first = true](const TCharacter& character) mutable {
    if (first) label = character.bytes;
    first = false;
  });
  char16_t wild_char = source::MBInfo.WildChar;
  std::map<std::string_view, std::string> expected = {{"Name", name},
                                                      {"Label", label},
                                                      {"LangCode", "zh_CN"},
                                                      {"Addon", "table"},
                                                      {"File", "table/out.main.dict"},
                                                      {"OrderPolicy", "No"}};
  if (wild_char > u' ')
    expected["MatchingKey"] = runtime::WideToUtf8(std::u16string_view(&wild_char, 1));
  std::set<std::string_view> seen;
  Check(conf.ends_with('\n'), [&] { return "out.conf " + Show(conf); });
  for (std::size_t start = 0; start < conf.size();) {
    std::size_t end = conf.find('\n', start);
    std::string_view line = conf.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line == "[InputMethod]" || line == "[Table]") continue;
    std::size_t equals = line.find('=');
    std::string_view key = line.substr(0, equals == std::string_view::npos ? 0 : equals);
    auto wanted = expected.find(key);
    Check(wanted != expected.end() && seen.insert(key).second,
          [&] { return "out.conf does not read back at " + Show(line) + ": " + Show(conf); });
    std::optional<std::string> value = ReadConfValue(line.substr(equals + 1));
    Check(value == wanted->second, [&] {
      return "out.conf: " + Show(line) + " reads back as " + Show(value.value_or("(nothing)")) +
             ", not " + Show(wanted->second);
    });
  }
  Check(seen.size() == expected.size(), [&] { return "out.conf lacks a line: " + Show(conf); });
}

void CheckSuccess(const TProgramRun& run, const TReport& report, const TConversion& conversion,
                  const TExpectedTable& expected) {
  Check(run.status == 0, [&] {
    return "exit status " + std::to_string(run.status) + " where the run must succeed\n" + run.err;
  });
  CheckWarnings(report, run, conversion, expected);
  std::optional<std::string> text = FileBytes(kTextName);
  std::optional<std::string> conf = FileBytes(kConfName);
  Check(text.has_value() && conf.has_value(), "a file was not written");
  TLibimeTable table = ReadLibimeTable(*text);
  std::map<std::string, std::size_t, std::less<>> totals = report.Totals();
  std::size_t refused = totals.count("refused-rule") != 0 ? totals["refused-rule"] : 0;
  CheckTable(table, expected, refused, *text);
  CheckConf(*conf);
  std::size_t left_out = 0;
  for (const char* kind : kDropKinds) left_out += totals.count(kind) != 0 ? totals[kind] : 0;
  std::string summary = std::string(kTextName) + ": " + std::to_string(table.data.size()) +
                        " data lines, " + std::to_string(table.prompts.size()) + " prompts, " +
                        std::to_string(table.rules.size()) + " rules; " + std::to_string(left_out) +
                        " entries and " + std::to_string(refused) + " rules left out\n" +
                        kConfName + ": the input method for fcitx5\n";
  Check(run.out.ends_with(summary), [&] { return "standard output " + Show(run.out); });
}

void Run(const TProgramInput& input) {
  static TInputFiles files;
  static TCapturedRun capture;
  files.Put(input);
  kOutputs.PutEarlier((input.target_bits & 1) != 0);
  TConversion conversion = RunConversion(input, false);
  std::optional<TExpectedTable> expected;
  if (conversion.table_read && conversion.has_mark) expected = ExpectTable(source::EntryList);
  bool fails = !input.pv_present || !conversion.pv_read || !expected ||
               source::EntryList.Count() == 0 || expected->keys.empty();
  // The input is a source table, named so: its pv.txt is read first, as the converter reads it.
  TProgramRun run = capture.Run(
      fcitx5::RunFcitx5, {"tabulor-fcitx5", "--from=source", kTableName, std::string(kOutBase)});

  Check(files.Unchanged(), "an input file changed");
  kOutputs.CheckNothingElse();
  TReport report = ReadReport(run.err, kFiles);
  Check(report.problem.empty(),
        [&] { return "standard error: " + report.problem + "\n" + run.err; });
  if (fails) {
    CheckFailure(input, conversion, run, report);
  } else {
    CheckSuccess(run, report, conversion, *expected);
  }
}

}  // namespace
}  // namespace tabulor::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  tabulor::fuzz::InitializeFileTarget(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tabulor::fuzz::RunOnInput(data, size, tabulor::fuzz::Run);
}
