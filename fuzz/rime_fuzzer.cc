// tabulor-rime as a whole program, run in process on the files of one input.
//
// Input (fuzz/program_input.h): a control byte, pv.txt, "%%\n", header.txt, "%%\n", the source
// table. Control bits 0-3 choose the locale, the form of the source piece and a missing file;
// bit 4 puts the files of an earlier run, out.dict.yaml and out.schema.yaml, in place first. The
// program runs as "tabulor-rime t.txt out".
//
// Checks, against the converter's own stages run on the same files (fuzz/reference_conversion.h):
// - no input changes, and nothing is left in the folder but the inputs and the two outputs;
// - every line of standard error is one finding or an overflow line;
// - the run fails (exit status 1, one error, last, the earlier files as they were) where the
//   converter cannot read pv.txt or the table, or the table has no entries; where it fails
//   otherwise, it is for want of key characters, an empty-table error;
// - where it succeeds, the dictionary's head ends at "..." and "# no comment" follows; every
//   line after them has three or four fields separated by single tabs, none empty, a weight of
//   digits; each (word, code) is one of the converter's entries, in UTF-8; and the lines, with
//   the entries counted in the warnings of the kinds that leave an entry out, are the
//   converter's entries.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/program_input.h"
#include "fuzz/reference_conversion.h"
#include "fuzz/report_lines.h"
#include "rime/run.h"
#include "runtime/encoding.h"
#include "source/description.h"
#include "source/entry.h"

namespace tabulor::fuzz {
namespace {

constexpr const char* kDictName = "out.dict.yaml";
constexpr const char* kSchemaName = "out.schema.yaml";
constexpr TExporterOutputs kOutputs = {
    {{kDictName, "earlier dictionary\n"}, {kSchemaName, "earlier schema\n"}}};
constexpr std::string_view kFiles[] = {kTableName, "pv.txt", kDictName, kSchemaName,
                                       "tabulor-rime"};
// The kinds of warning whose entries the dictionary leaves out.
constexpr std::string_view kLeftOutKinds[] = {"empty-code", "code-breaks-line", "word-breaks-line",
                                              "duplicate-entry"};

void CheckFailure(const TProgramInput& input, const TProgramRun& run, const TReport& report,
                  bool must_fail) {
  // One error, last: warnings of what the dictionary would leave out may come before a want of
  // key characters.
  std::size_t errors = static_cast<std::size_t>(
      std::count_if(report.findings.begin(), report.findings.end(),
                    [](const TReportFinding& finding) { return finding.severity == "error"; }));
  Check(run.status == 1 && errors == 1 && report.findings.back().severity == "error", [&] {
    return "not one error, status " + std::to_string(run.status) + ": " + Show(run.err);
  });
  Check(must_fail || report.findings.back().kind == "empty-table",
        [&] { return "a run that the converter gets through failed: " + Show(run.err); });
  Check(kOutputs.AsEarlier((input.target_bits & 1) != 0), "a failed run changed the earlier files");
}

// The converter's entries as the dictionary writes them: (word, code) in UTF-8.
std::multiset<std::pair<std::string, std::string>> ConverterEntries() {
  std::multiset<std::pair<std::string, std::string>> entries;
  const source::TEntryList& list = source::EntryList;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const source::TCChar& entry = *list.Added(i);
    std::string code;
    runtime::AppendNarrowToUtf8(list.Code(entry), code);
    entries.emplace(runtime::WideToUtf8(list.Word(entry)), code);
  }
  return entries;
}

void CheckDictionary(std::string_view dict, const TReport& report) {
  std::size_t head_end = dict.find("\n...\n# no comment\n");
  Check(head_end != std::string_view::npos, [&] { return "no head end: " + Show(dict); });
  std::string_view body = dict.substr(head_end + 18);
  std::multiset<std::pair<std::string, std::string>> entries = ConverterEntries();
  std::size_t lines = 0;
  while (!body.empty()) {
    std::size_t end = body.find('\n');
    Check(end != std::string_view::npos, "the dictionary's last line has no line end");
    std::string_view line = body.substr(0, end);
    body.remove_prefix(end + 1);
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
      std::size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    bool formed = (fields.size() == 3 || fields.size() == 4) &&
                  std::none_of(fields.begin(), fields.end(),
                               [](std::string_view field) { return field.empty(); });
    Check(formed, [&] { return "a line of the dictionary: " + Show(line); });
    std::string_view weight = fields[2];
    if (weight.front() == '-') weight.remove_prefix(1);
    Check(!weight.empty() && std::all_of(weight.begin(), weight.end(),
                                         [](char c) { return c >= '0' && c <= '9'; }),
          [&] { return "a weight: " + Show(line); });
    auto found = entries.find({std::string(fields[0]), std::string(fields[1])});
    Check(found != entries.end(), [&] { return "no such entry: " + Show(line); });
    entries.erase(found);
    ++lines;
  }
  std::map<std::string, std::size_t, std::less<>> totals = report.Totals();
  std::size_t left_out = 0;
  for (std::string_view kind : kLeftOutKinds) {
    auto total = totals.find(kind);
    left_out += total == totals.end() ? 0 : total->second;
  }
  Check(lines + left_out == source::EntryList.Count(), [&] {
    return std::to_string(lines) + " lines and " + std::to_string(left_out) + " left out, of " +
           std::to_string(source::EntryList.Count()) + " entries";
  });
}

void Run(const TProgramInput& input) {
  static TInputFiles files;
  static TCapturedRun capture;
  files.Put(input);
  kOutputs.PutEarlier((input.target_bits & 1) != 0);
  TConversion conversion = RunConversion(input, false);
  bool must_fail = !input.pv_present || !conversion.pv_read || !conversion.table_read ||
                   !conversion.has_mark || source::EntryList.Count() == 0;
  TProgramRun run =
      capture.Run(rime::RunRime, {"tabulor-rime", "--from=source", kTableName, "out"});

  Check(files.Unchanged(), "an input file changed");
  kOutputs.CheckNothingElse();
  TReport report = ReadReport(run.err, kFiles);
  Check(report.problem.empty(),
        [&] { return "standard error: " + report.problem + "\n" + run.err; });
  if (must_fail || run.status != 0) {
    CheckFailure(input, run, report, must_fail);
    return;
  }
  std::optional<std::string> dict = FileBytes(kDictName);
  std::optional<std::string> schema = FileBytes(kSchemaName);
  Check(dict.has_value() && schema.has_value(), "a file was not written");
  CheckDictionary(*dict, report);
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
