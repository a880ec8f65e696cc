// tabulor-cin as a whole program, run in process on the files of one input.
//
// Input (fuzz/program_input.h): a control byte, pv.txt, "%%\n", header.txt, "%%\n", the source
// table. Control bits 0-3 choose the locale, the form of the source piece and a missing file;
// bit 4 puts the file of an earlier run, out.cin, in place first; bit 5 leaves out --from, so
// that the program tells the table's format from its first bytes. The program runs as
// "tabulor-cin --from=source t.txt out", or "tabulor-cin t.txt out".
//
// Checks, against the converter's own stages run on the same files (fuzz/reference_conversion.h):
// - no input changes, and nothing is left in the folder but the inputs and the output;
// - every line of standard error is one finding or an overflow line;
// - the run fails (exit status 1, one error, last, the earlier file as it was) where the
//   converter cannot read pv.txt or the table, or the table has no entries; where it fails
//   otherwise, it is an empty-table error with every entry counted as left out;
// - without --from, a table that FormatOf refuses ends the run as one that cannot be read does,
//   and one that it tells as a foreign format is read by that format's reader (which the
//   readers' own targets check); the checks below hold for one told as a source table;
// - where it succeeds, the head is the fixed sequence of commands, with an %ename and a %cname
//   of their characters and lengths, selection keys that are no key, and the keys one a line in
//   ASCII order; every chardef line is "code SPACE word", its code of those keys, short enough,
//   and no command, its word without white space or control characters and short enough for
//   hime; each line is one of the converter's entries, once, in UTF-8 (its code in lower case
//   unless the head keeps the case); a code's lines stand together, highest frequency first,
//   then in the table's order; and the lines, with the entries counted in the warnings of the
//   kinds that leave an entry out, are the converter's entries.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cin/run.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/program_input.h"
#include "fuzz/reference_conversion.h"
#include "fuzz/report_lines.h"
#include "import/table_format.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "source/entry.h"

namespace tabulor::fuzz {
namespace {

constexpr const char* kCinName = "out.cin";
constexpr TExporterOutputs kOutputs = {{{kCinName, "earlier table\n"}, {nullptr, {}}}};
constexpr std::string_view kFiles[] = {kTableName, "pv.txt", kCinName, "tabulor-cin"};
// The kinds of warning and note whose entries the file leaves out.
constexpr std::string_view kLeftOutKinds[] = {
    "empty-code",    "code-too-long",    "code-not-typable", "read-as-command", "empty-word",
    "space-in-word", "word-not-carried", "word-too-long",    "duplicate-entry"};
constexpr std::size_t kMaxWordBytes = 401;

std::size_t LeftOut(const TReport& report) {
  std::map<std::string, std::size_t, std::less<>> totals = report.Totals();
  std::size_t left_out = 0;
  for (std::string_view kind : kLeftOutKinds) {
    auto total = totals.find(kind);
    left_out += total == totals.end() ? 0 : total->second;
  }
  return left_out;
}

void CheckFailure(const TProgramInput& input, const TProgramRun& run, const TReport& report,
                  bool must_fail) {
  std::size_t errors = static_cast<std::size_t>(
      std::count_if(report.findings.begin(), report.findings.end(),
                    [](const TReportFinding& finding) { return finding.severity == "error"; }));
  Check(run.status == 1 && errors == 1 && report.findings.back().severity == "error", [&] {
    return "not one error, status " + std::to_string(run.status) + ": " + Show(run.err);
  });
  if (!must_fail) {
    Check(report.findings.back().kind == "empty-table",
          [&] { return "a run that the converter gets through failed: " + Show(run.err); });
    Check(LeftOut(report) == source::EntryList.Count(),
          [&] { return "an empty .cin refused with entries not left out: " + Show(run.err); });
  }
  Check(kOutputs.AsEarlier((input.target_bits & 1) != 0), "a failed run changed the earlier file");
}

// Takes the line up to LF off the front of `text`.
std::string_view TakeLine(std::string_view& text) {
  std::size_t end = text.find('\n');
  Check(end != std::string_view::npos, [&] { return "a line without its end: " + Show(text); });
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return line;
}

void Expect(std::string_view& text, std::string_view line) {
  std::string_view got = TakeLine(text);
  Check(got == line, [&] { return "expected " + Show(line) + ", got " + Show(got); });
}

// Takes "%command VALUE" off the front; gives VALUE.
std::string_view ExpectCommand(std::string_view& text, std::string_view command) {
  std::string_view line = TakeLine(text);
  Check(line.starts_with(command) && line.size() > command.size(),
        [&] { return "expected " + std::string(command) + ": " + Show(line); });
  return line.substr(command.size());
}

bool Printable(char c) { return c > ' ' && c < 0x7F; }

// What the head says that the lines depend on.
struct THead {
  std::string keys;
  bool keep_case = false;
};

THead CheckHead(std::string_view& text) {
  THead head;
  Expect(text, "%gen_inp");
  std::string_view ename = ExpectCommand(text, "%ename ");
  Check(ename.size() <= 15 && std::all_of(ename.begin(), ename.end(),
                                          [](char c) {
                                            return (c >= 'a' && c <= 'z') ||
                                                   (c >= 'A' && c <= 'Z') ||
                                                   (c >= '0' && c <= '9') || c == '-' || c == '_';
                                          }),
        [&] { return "an %ename: " + Show(ename); });
  std::string_view cname = ExpectCommand(text, "%cname ");
  Check(cname.size() <= 17 &&
            std::none_of(cname.begin(), cname.end(),
                         [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }),
        [&] { return "a %cname: " + Show(cname); });
  std::string_view selkeys = ExpectCommand(text, "%selkey ");
  Check(selkeys.size() <= 10 && std::all_of(selkeys.begin(), selkeys.end(), Printable),
        [&] { return "a %selkey: " + Show(selkeys); });
  std::string_view line = TakeLine(text);
  if (line == "%keep_key_case") {
    head.keep_case = true;
    line = TakeLine(text);
  }
  Check(line == "%keyname begin", [&] { return "expected %keyname begin: " + Show(line); });
  for (line = TakeLine(text); line != "%keyname end"; line = TakeLine(text)) {
    Check(line.size() == 3 && line[0] == line[2] && line[1] == ' ' && Printable(line[0]) &&
              line[0] != '#' && (head.keys.empty() || head.keys.back() < line[0]),
          [&] { return "a %keyname line: " + Show(line); });
    head.keys += line[0];
  }
  Check(!head.keys.empty(), "no key");
  for (char key : selkeys) {
    Check(head.keys.find(key) == std::string::npos,
          [&] { return "a selection key is a key: " + Show(selkeys); });
  }
  Expect(text, "%PHRASE_CHARDEF");
  Expect(text, "%chardef begin");
  return head;
}

// The converter's entries as the file writes them, (code, word) in UTF-8, to the numbers of
// the entries, in table order; the code in lower case unless `keep_case`.
std::map<std::pair<std::string, std::string>, std::vector<std::uint32_t>> ConverterEntries(
    bool keep_case) {
  std::map<std::pair<std::string, std::string>, std::vector<std::uint32_t>> entries;
  const source::TEntryList& list = source::EntryList;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const source::TCChar& entry = *list.Added(i);
    std::string code;
    runtime::AppendNarrowToUtf8(list.Code(entry), code);
    if (!keep_case) {
      std::transform(code.begin(), code.end(), code.begin(),
                     [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    }
    entries[{code, runtime::WideToUtf8(list.Word(entry))}].push_back(static_cast<std::uint32_t>(i));
  }
  return entries;
}

void CheckLine(std::string_view code, std::string_view word, const THead& head) {
  std::size_t longest = head.keys.size() >= 63 ? 9 : 10;
  Check(!code.empty() && code.size() <= longest && code[0] != '%' &&
            code.find_first_not_of(head.keys) == std::string_view::npos,
        [&] { return "a code: " + Show(code); });
  Check(!word.empty() && word.size() <= kMaxWordBytes &&
            std::none_of(word.begin(), word.end(),
                         [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }),
        [&] { return "a word: " + Show(word); });
  Check(code.find("%chardef") == std::string_view::npos &&
            word.find("%chardef") == std::string_view::npos,
        [&] { return "%chardef in a line: " + Show(code) + " " + Show(word); });
}

void CheckCin(std::string_view text, const TReport& report) {
  THead head = CheckHead(text);
  auto entries = ConverterEntries(head.keep_case);
  const source::TEntryList& list = source::EntryList;
  std::set<std::string_view> codes_done;
  std::string_view code_now;
  std::optional<std::uint32_t> previous;  // the entry of the line before, of the same code
  std::size_t lines = 0;
  for (std::string_view line = TakeLine(text); line != "%chardef end"; line = TakeLine(text)) {
    std::size_t space = line.find(' ');
    Check(space != std::string_view::npos, [&] { return "a chardef line: " + Show(line); });
    std::string_view code = line.substr(0, space), word = line.substr(space + 1);
    CheckLine(code, word, head);
    auto found = entries.find({std::string(code), std::string(word)});
    Check(found != entries.end() && !found->second.empty(),
          [&] { return "no such entry, or written twice: " + Show(line); });
    std::uint32_t number = found->second.front();
    found->second.clear();  // each code and word once
    if (code != code_now) {
      Check(codes_done.insert(code).second, [&] { return "a code's lines apart: " + Show(code); });
      code_now = code;
      previous.reset();
    }
    if (previous) {
      const source::TCChar& before = *list.Added(*previous);
      const source::TCChar& entry = *list.Added(number);
      Check(before.Freq > entry.Freq || (before.Freq == entry.Freq && *previous < number),
            [&] { return "out of order: " + Show(line); });
    }
    previous = number;
    ++lines;
  }
  Check(text.empty(), [&] { return "after %chardef end: " + Show(text); });
  Check(lines + LeftOut(report) == list.Count(), [&] {
    return std::to_string(lines) + " lines and " + std::to_string(LeftOut(report)) +
           " left out, of " + std::to_string(list.Count()) + " entries";
  });
}

// The format the program tells the table as, without --from; nullopt where it refuses it.
std::optional<import::TableFormat> FormatTold() {
  try {
    return import::FormatOf(import::OpenTable(kTableName));
  } catch (const runtime::Failure&) {
    return std::nullopt;
  }
}

void Run(const TProgramInput& input) {
  static TInputFiles files;
  static TCapturedRun capture;
  files.Put(input);
  kOutputs.PutEarlier((input.target_bits & 1) != 0);
  bool told = (input.target_bits & 2) != 0;
  std::optional<import::TableFormat> format = told ? FormatTold() : import::TableFormat::kSource;
  TConversion conversion = RunConversion(input, false);
  bool must_fail = !input.pv_present || !conversion.pv_read || !conversion.table_read ||
                   !conversion.has_mark || source::EntryList.Count() == 0;
  std::vector<std::string> arguments = {"tabulor-cin", kTableName, "out"};
  if (!told) arguments.insert(arguments.begin() + 1, "--from=source");
  TProgramRun run = capture.Run(cin::RunCin, arguments);

  Check(files.Unchanged(), "an input file changed");
  kOutputs.CheckNothingElse();
  TReport report = ReadReport(run.err, kFiles);
  Check(report.problem.empty(),
        [&] { return "standard error: " + report.problem + "\n" + run.err; });
  if (format != import::TableFormat::kSource) {
    if (!format) CheckFailure(input, run, report, true);
    return;
  }
  if (must_fail || run.status != 0) {
    CheckFailure(input, run, report, must_fail);
    return;
  }
  std::optional<std::string> cin = FileBytes(kCinName);
  Check(cin.has_value(), "the file was not written");
  CheckCin(*cin, report);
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
