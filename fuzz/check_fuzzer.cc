// tabulor-check as a whole program, run in process on the three files of one input.
//
// Input (fuzz/program_input.h): a control byte, pv.txt, "%%\n", header.txt, "%%\n", the source
// table. Control bits 0-3 choose the locale, the form of the source piece and a missing file;
// bits 4-5 the cap on findings of one kind: 0 the default, 1 --max-per-kind=0,
// 2 --max-per-kind=1, 3 "--max-per-kind 3".
//
// Checks, against the converter's own stages run on the same files (fuzz/reference_conversion.h):
// - every line of the report is one finding, one "... and N more [kind]" line or one of the
//   seven summary lines at its end; the findings of a kind are as many as the cap allows, the
//   rest counted in its overflow line; nothing goes to standard error; no input changes;
// - each kind has one severity, error for the kinds that stop the conversion or make a consumer
//   refuse the table; the exit status is 0 without findings, 2 with an error, 1 otherwise;
// - the conversion stops exactly when a finding of a kind that says so is reported, so that the
//   exit status is 2 exactly when the conversion stops, a consumer's refusal aside;
// - where the converter reads the source table to its end, the summary's lines, entries, entry
//   lines without entries and distinct words are its own, and where it also loads pv.txt, the
//   words found there.
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "check/run_check.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/program_input.h"
#include "fuzz/reference_conversion.h"
#include "fuzz/report_lines.h"
#include "source/description.h"
#include "source/entry.h"

namespace tabulor::fuzz {
namespace {

// The kinds whose finding says that the conversion stops.
const std::set<std::string_view> kStopKinds = {
    "missing-file",    "read-failure",        "source-encoding",
    "source-line-end", "source-missing-text", "description-invalid-number",
    "pv-empty-line",   "pv-invalid-number",   "pv-missing-end",
    "no-entries",      "source-out-of-step",  "check-stopped",
};
// The kinds whose finding says that SCIM or IBus refuses the table; errors too.
const std::set<std::string_view> kRefusalKinds = {
    "header-byte-order-mark", "header-first-lines", "header-max-key-length", "header-missing-field",
    "header-value-equals",    "prompt-tab-key",     "prompt-refused",        "header-utf16",
};

bool IsErrorKind(std::string_view kind) {
  return kStopKinds.count(kind) != 0 || kRefusalKinds.count(kind) != 0;
}

constexpr std::string_view kFiles[] = {kTableName, "pv.txt", "header.txt"};
constexpr std::size_t kSummaryLines = 7;

struct TCap {
  std::vector<std::string> arguments;
  std::size_t per_kind;
};

TCap CapFor(std::uint8_t bits) {
  switch (bits & 3) {
    case 1:
      return {{"--max-per-kind=0"}, 0};
    case 2:
      return {{"--max-per-kind=1"}, 1};
    case 3:
      return {{"--max-per-kind", "3"}, 3};
    default:
      return {{}, 10};
  }
}

struct TSummaryCounts {
  std::size_t lines = 0, entries = 0, without_entries = 0, words = 0, found = 0;
};

// "summary: N line(s), N entr(y|ies), N entry line(s) without entries, N distinct word(s), N
// found in pv.txt": the five numbers in their order, the nouns in the singular or the plural.
TSummaryCounts ReadSummary(std::string_view line) {
  std::vector<std::size_t> numbers;
  std::string words;  // the line with every number taken out
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] < '0' || line[i] > '9') {
      words += line[i++];
      continue;
    }
    std::size_t number = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
      number = number * 10 + static_cast<std::size_t>(line[i] - '0');
    }
    numbers.push_back(number);
  }
  Check(numbers.size() == 5 && words.starts_with("summary:  line") &&
            words.find(" found in pv.txt") != std::string::npos,
        [&] { return "summary line " + Show(line); });
  return {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
}

using TTotals = std::map<std::string, std::size_t, std::less<>>;

void CheckLinesAndCaps(const TReport& report, const TTotals& totals, const TProgramRun& run,
                       std::size_t cap) {
  Check(report.problem.empty(), [&] { return "report: " + report.problem + "\n" + run.out; });
  Check(report.others.size() == kSummaryLines, [&] {
    return "the report has " + std::to_string(report.others.size()) +
           " lines that are no finding, not the seven summary lines:\n" + run.out;
  });
  std::string tail;
  for (std::string_view line : report.others) {
    Check(line.starts_with("summary: "), [&] { return "not a report line: " + Show(line); });
    tail += std::string(line) + "\n";
  }
  Check(run.out.ends_with(tail), "the summary lines do not end the report");
  for (const auto& [kind, total] : totals) {
    std::size_t shown = report.Shown(kind);
    auto more = report.more.find(kind);
    std::size_t counted = more == report.more.end() ? 0 : more->second;
    Check(shown <= cap && (counted == 0 || shown == cap), [&, kind = kind] {
      return "kind " + kind + ": " + std::to_string(shown) + " shown and " +
             std::to_string(counted) + " more, with the cap at " + std::to_string(cap);
    });
  }
}

void CheckSeverities(const TReport& report, const TTotals& totals, const TProgramRun& run) {
  for (const TReportFinding& finding : report.findings) {
    // pv.txt in UTF-16 stops the conversion where its first row cannot be read, and only then.
    if (finding.kind == "pv-utf16") continue;
    Check((finding.severity == "error") == IsErrorKind(finding.kind), [&] {
      return "kind " + std::string(finding.kind) + " reported as " + std::string(finding.severity);
    });
  }
  // 2 for an error, 1 for a warning, 0 for notes alone; a kind none of whose findings is shown
  // (a cap of 0) has no severity to go by.
  std::map<std::string_view, std::string_view> severities;
  for (const TReportFinding& finding : report.findings) severities[finding.kind] = finding.severity;
  bool error = false;
  bool warning = false;
  bool unknown = false;
  for (const auto& [kind, total] : totals) {
    if (total == 0) continue;
    error = error || IsErrorKind(kind) || severities[kind] == "error";
    auto severity = severities.find(kind);
    if (severity == severities.end()) {
      unknown = unknown || !IsErrorKind(kind);
    } else {
      warning = warning || severity->second == "warning";
    }
  }
  if (unknown && !error) return;
  int expected = error ? 2 : warning ? 1 : 0;
  Check(run.status == expected, [&] {
    return "exit status " + std::to_string(run.status) + ", expected " + std::to_string(expected) +
           ":\n" + run.out;
  });
}

void CheckStops(const TReport& report, const TTotals& totals, const TProgramRun& run,
                const TConversion& conversion) {
  bool says_stop = false;
  for (const auto& [kind, total] : totals) {
    says_stop = says_stop || (total > 0 && kStopKinds.count(kind) != 0);
  }
  // pv.txt in UTF-16 says that the conversion stops where it is an error; where its findings
  // are only counted (a cap of 0), the report cannot tell, and the exit status alone is held.
  for (const TReportFinding& finding : report.findings) {
    says_stop = says_stop || (finding.kind == "pv-utf16" && finding.severity == "error");
  }
  auto utf16 = totals.find("pv-utf16");
  bool untold = utf16 != totals.end() && utf16->second > 0 && report.Shown("pv-utf16") == 0;
  Check(says_stop == conversion.stops || (untold && !says_stop), [&] {
    return std::string(conversion.stops ? "the conversion stops (" + conversion.stop + ")"
                                        : "the conversion goes through") +
           ", the report says otherwise:\n" + run.out;
  });
  if (conversion.stops) Check(run.status == 2, "the conversion stops, the exit status is not 2");
}

void CheckCounts(const TReport& report, const TProgramRun& run, const TConversion& conversion) {
  if (!conversion.table_read) return;
  TSummaryCounts counts = ReadSummary(report.others.front());
  auto compare = [&](const char* what, std::size_t reported, std::size_t converted) {
    Check(reported == converted, [&] {
      return std::string("summary: ") + std::to_string(reported) + " " + what +
             ", the converter: " + std::to_string(converted) + "\n" + run.out;
    });
  };
  compare("lines", counts.lines, conversion.lines);
  compare("entries", counts.entries, source::EntryList.Count());
  compare("entry lines without entries", counts.without_entries, conversion.lines_without_entries);
  compare("distinct words", counts.words, source::EntryList.Words().size());
  if (conversion.pv_read) compare("found in pv.txt", counts.found, conversion.words_found);
}

void Run(const TProgramInput& input) {
  static TInputFiles files;
  static TCapturedRun capture;
  files.Put(input);
  TConversion conversion = RunConversion(input, true);
  TCap cap = CapFor(input.target_bits);
  // The table is checked as the source table that the converter reads, whatever its content.
  std::vector<std::string> arguments = {"tabulor-check", "--from=source"};
  arguments.insert(arguments.end(), cap.arguments.begin(), cap.arguments.end());
  arguments.push_back(kTableName);
  TProgramRun run = capture.Run(check::RunCheck, arguments);

  Check(run.err.empty(), [&] { return "standard error: " + Show(run.err); });
  Check(files.Unchanged(), "an input file changed");
  TReport report = ReadReport(run.out, kFiles);
  TTotals totals = report.Totals();
  CheckLinesAndCaps(report, totals, run, cap.per_kind);
  CheckSeverities(report, totals, run);
  CheckStops(report, totals, run, conversion);
  CheckCounts(report, run, conversion);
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
