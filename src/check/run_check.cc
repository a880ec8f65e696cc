#include "check/run_check.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "check/check_foreign.h"
#include "check/check_frequencies.h"
#include "check/check_header.h"
#include "check/check_source.h"
#include "check/reporter.h"
#include "check/summary.h"
#include "import/table_format.h"
#include "runtime/companion_files.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/file_exists.h"
#include "runtime/locale_warning.h"
#include "runtime/program_frame.h"
#include "runtime/text_file.h"

namespace tabulor::check {
namespace {

void ReportMissing(TReporter& reporter, const std::string& path) {
  // The message lambda may capture by reference, here and below, because TReporter::Add calls it,
  // if at all, before returning.
  reporter.Add(runtime::Severity::kError, "missing-file", path, 1, 1, [&] {
    return path + " is not there: the converter says 'FILE NOT FIND!' and does nothing";
  });
}

void CheckLocale(TReporter& reporter, const std::string& path) {
  // A note: what the character set loses is reported where it is lost (locale-unmappable,
  // pv-charset, header-charset).
  std::string message = runtime::LocaleMessage(
      "every character of header.txt, the keys and the words that it cannot hold becomes '?', "
      "and words are looked up in pv.txt that way");
  if (message.empty()) return;
  reporter.Add(runtime::Severity::kNote, runtime::kLocaleCharsetKind, path, 1, 1,
               [&] { return message; });
}

void ReportReadFailure(TReporter& reporter, const std::string& path,
                       const runtime::Failure& failure) {
  reporter.Add(runtime::Severity::kError, "read-failure", path, 1, 1, [&] {
    // A positive code is taken as an errno value and put in the system's words, such as
    // "Permission denied" for EACCES. kReadBeyondEnd is no errno value, so strerror would give a
    // wrong reason for it; there the failure's own message serves.
    std::string reason = failure.code() > 0 && failure.code() != runtime::kReadBeyondEnd
                             ? std::strerror(failure.code())
                             : failure.message();
    return path + " cannot be read: " + reason + "; the conversion stops with '" +
           failure.message() + "'";
  });
}

// Runs the check of one file; a failure to read the file is reported on it, with the system's
// reason, and the other files are checked all the same. False after such a failure.
template <typename CheckOne>
bool CheckReadable(TReporter& reporter, const std::string& path, CheckOne check) {
  try {
    check();
    return true;
  } catch (const runtime::Failure& failure) {
    // Other kinds of failure are not about reading this file: they pass up to Check, which reports
    // them as check-stopped and skips the remaining files.
    if (failure.kind() != runtime::FailureKind::kInOut) throw;
    ReportReadFailure(reporter, path, failure);
    return false;
  }
}

// A file that fits none of the formats, as the exporters refuse it; it is then checked as the
// source table it is most likely meant to be, which tabulor reads every file as.
void ReportFormatRefused(TReporter& reporter, const std::string& path, const std::string& refusal) {
  reporter.Add(runtime::Severity::kError, "table-format", path, 1, 1, [&] {
    return "the exporters refuse the table: '" + refusal +
           "'; it is checked as a source table, as tabulor reads it";
  });
}

// The table's format, as --from names it (`from`) or as its first bytes show it, with the
// table opened for its reader. A table that cannot be opened is the source table, whose check
// reports why; one that fits no format is too, with the exporters' refusal (`refusal`).
struct TTableChoice {
  import::TableFormat format = import::TableFormat::kSource;
  std::optional<import::TOpenedTable> opened;
  std::string refusal;
};

TTableChoice ChooseFormat(const std::string& path, std::optional<import::TableFormat> from) {
  TTableChoice choice;
  if (from) choice.format = *from;
  if (from == import::TableFormat::kSource || !runtime::Exists(path)) return choice;
  try {
    choice.opened = import::OpenTable(path);
  } catch (const runtime::Failure& failure) {
    if (failure.kind() != runtime::FailureKind::kInOut) throw;
    return choice;
  }
  if (from) return choice;
  try {
    choice.format = import::FormatOf(*choice.opened);
  } catch (const runtime::Failure& failure) {
    if (failure.kind() != runtime::FailureKind::kInOut) throw;
    choice.refusal = failure.message();
  }
  return choice;
}

// The checks in the order in which the converter meets the files; a foreign table alone, which
// carries its own frequencies.
void CheckFiles(TReporter& reporter, const std::string& path,
                std::optional<import::TableFormat> from, TSummary& summary) {
  TTableChoice table = ChooseFormat(path, from);
  if (table.format != import::TableFormat::kSource) {
    CheckForeign(reporter, path, table.format, table.opened ? &*table.opened : nullptr, summary);
    return;
  }
  CheckLocale(reporter, path);
  ime::scim::TKeyRules rules;
  if (runtime::Exists(runtime::kHeaderFileName)) {
    CheckReadable(reporter, runtime::kHeaderFileName, [&] { rules = CheckHeader(reporter); });
  } else {
    ReportMissing(reporter, runtime::kHeaderFileName);
  }
  TFrequencyCheck frequencies;
  if (runtime::Exists(runtime::kFrequencyFileName)) {
    if (!CheckReadable(reporter, runtime::kFrequencyFileName,
                       [&] { CheckFrequencies(reporter, frequencies); })) {
      frequencies.stops = true;
    }
  } else {
    ReportMissing(reporter, runtime::kFrequencyFileName);
    frequencies.stops = true;
  }
  if (table.opened || runtime::Exists(path)) {
    if (!table.refusal.empty()) ReportFormatRefused(reporter, path, table.refusal);
    // A pipe is read as the converter reads it, from where its first bytes were taken: the
    // converter, which reads a file by its size, reads nothing of one.
    runtime::Fd fd = table.opened ? std::move(table.opened->fd) : runtime::Fd();
    CheckReadable(reporter, path,
                  [&] { CheckSource(reporter, path, std::move(fd), rules, frequencies, summary); });
  } else {
    ReportMissing(reporter, path);
  }
}

constexpr std::string_view kUsage =
    "usage: tabulor-check [--max-per-kind=N] [--from=FORMAT] InFileName";

constexpr std::string_view kHelp =
    "Says, line by line, what tabulor, SCIM, IBus, fcitx5 (libime), Rime and the .cin\n"
    "readers will make of a table InFileName, and of the pv.txt and header.txt of the\n"
    "current directory.\n"
    "  --max-per-kind=N, --max-per-kind N\n"
    "                    write at most N findings of one kind (default 10)\n"
    "  --from=FORMAT     source, scim (SCIM's text table), libime (libime's or\n"
    "                    fcitx4's text), rime (NAME.dict.yaml) or cin; without it the\n"
    "                    format is told from the content. A table of another format\n"
    "                    than source is read as the exporters read it, without pv.txt\n"
    "                    and header.txt, and checked against fcitx5, Rime and .cin\n"
    "  -h, --help        show this help\n"
    "  --version         show the version\n"
    "Exit status: 0 every entry kept as written (notes only), 1 something lost or\n"
    "changed (a warning), 2 the conversion would stop or a consumer refuse the table\n"
    "(an error).\n";

constexpr std::string_view kValueOptions[] = {"max-per-kind", "from"};

// The cap on findings of one kind, from --max-per-kind; false where the value is no whole number.
bool ReadMaxPerKind(const runtime::TCommandLine& command, std::size_t& max_per_kind,
                    std::string& problem) {
  auto given = command.values.find("max-per-kind");
  // Without the option the caller's default stays in `max_per_kind`.
  if (given == command.values.end()) return true;
  const std::string& number = given->second;
  // Digits alone pass, so '-1' and '5x' are refused, and at most nine of them, as 999999999 still
  // fits what std::stoul returns. 0 is accepted: TReporter then counts findings but makes no
  // message.
  if (number.empty() || number.size() > 9 ||
      number.find_first_not_of("0123456789") != std::string::npos) {
    problem = "--max-per-kind needs a whole number, not '" + number + "'";
    return false;
  }
  max_per_kind = std::stoul(number);
  return true;
}

int Check(const runtime::TProgram& program, const runtime::TCommandLine& command) {
  std::size_t max_per_kind = 10;
  std::string problem;
  if (!ReadMaxPerKind(command, max_per_kind, problem)) {
    return runtime::RefuseCommandLine(program, problem);
  }
  if (command.operands.empty()) return runtime::RefuseCommandLine(program, "no InFileName given");
  if (command.operands.size() > 1)
    return runtime::RefuseCommandLine(program, "one InFileName only");
  std::optional<import::TableFormat> from;
  if (!import::ReadFromOption(command, from, problem)) {
    return runtime::RefuseCommandLine(program, problem);
  }
  const std::string& in_file_name = command.operands[0];
  TReporter reporter(max_per_kind);
  TSummary summary;
  try {
    CheckFiles(reporter, in_file_name, from, summary);
  } catch (const runtime::Failure& failure) {
    reporter.Add(runtime::Severity::kError, "check-stopped", in_file_name, 1, 1,
                 [&] { return "the check stopped: " + failure.message(); });
  } catch (const std::bad_alloc&) {
    reporter.Add(runtime::Severity::kError, "check-stopped", in_file_name, 1, 1,
                 [] { return std::string("the check ran out of memory"); });
  }
  reporter.WriteOverflow();
  for (const std::string& line : SummaryLines(summary)) reporter.Write(line);
  reporter.Flush();
  // Notes tell what is kept as it is written: only what is lost or changed fails the check.
  switch (reporter.Worst()) {
    case runtime::Severity::kError:
      return int{runtime::kExitSevere};
    case runtime::Severity::kWarning:
      return int{runtime::kExitFailure};
    case runtime::Severity::kNote:
      break;
  }
  return int{runtime::kExitSuccess};
}

}  // namespace

int RunCheck(int argc, char** argv) {
  runtime::TProgram program;
  program.name = "tabulor-check";
  program.usage = kUsage;
  program.help = kHelp;
  program.value_options = kValueOptions;
  // Check needs the program to refuse a command line. Capturing it by reference holds because
  // `program` lives until RunProgram has returned.
  program.run = [&program](const runtime::TCommandLine& command) {
    return Check(program, command);
  };
  // What ends the check beyond what it reports itself: its report cannot be written.
  program.report_failure = [](const runtime::Failure& failure) {
    runtime::WriteAll(STDERR_FILENO, "tabulor-check: " + failure.message() + "\n");
  };
  program.failure_status = runtime::kExitSevere;
  return runtime::RunProgram(argc, argv, program);
}

}  // namespace tabulor::check
