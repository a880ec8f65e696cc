#include "check/run_check.h"

#include <langinfo.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "check/check_frequencies.h"
#include "check/check_header.h"
#include "check/check_source.h"
#include "check/options.h"
#include "check/reporter.h"
#include "check/summary.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"

namespace tabulor::check {
namespace {

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

void ReportMissing(TReporter& reporter, const std::string& path) {
  reporter.Add(runtime::Severity::kError, "missing-file", path, 1, 1, [&] {
    return path + " is not there: the converter says 'FILE NOT FIND!' and does nothing";
  });
}

void CheckLocale(TReporter& reporter, const std::string& path) {
  if (runtime::encoding::NarrowIsUtf8()) return;
  std::string charset = nl_langinfo(CODESET);
  reporter.Add(runtime::Severity::kWarning, "locale-charset", path, 1, 1, [&] {
    return "the locale's character set is " + charset +
           ", not UTF-8: every character of header.txt, the keys and the words that " + charset +
           " cannot hold becomes '?', and words are looked up in pv.txt that way; run with "
           "LC_ALL=C.UTF-8";
  });
}

// The checks in the order in which the converter meets the files.
void CheckFiles(TReporter& reporter, const std::string& path, TSummary& summary) {
  CheckLocale(reporter, path);
  TKeyRules rules;
  if (Exists(kHeaderFileName)) {
    rules = CheckHeader(reporter);
  } else {
    ReportMissing(reporter, kHeaderFileName);
  }
  TFrequencyCheck frequencies;
  if (Exists(kFrequencyFileName)) {
    CheckFrequencies(reporter, frequencies);
  } else {
    ReportMissing(reporter, kFrequencyFileName);
  }
  if (Exists(path)) {
    CheckSource(reporter, path, rules, frequencies, summary);
  } else {
    ReportMissing(reporter, path);
  }
}

int Usage(const std::string& error) {
  std::fprintf(stderr, "tabulor-check: %s\n%s\n", error.c_str(), kCheckUsage);
  return kCheckError;
}

}  // namespace

int RunCheck(int argc, char** argv) {
  runtime::SetLocaleFromEnvironment();
  TCheckOptions options =
      ParseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (options.help) {
    std::printf(
        "%s\nSays, line by line, what tabulor, SCIM and IBus will make of a table, its "
        "pv.txt and its header.txt (in the current directory).\n"
        "  --max-per-kind=N  write at most N findings of one kind (default 10)\n"
        "Exit status: 0 nothing found, 1 warnings or notes, 2 an error.\n",
        kCheckUsage);
    return kCheckClean;
  }
  if (options.version) {
    std::printf("tabulor-check 20050402\n");
    return kCheckClean;
  }
  if (!options.error.empty()) return Usage(options.error);

  TReporter reporter(options.max_per_kind);
  TSummary summary;
  try {
    CheckFiles(reporter, options.in_file_name, summary);
  } catch (const runtime::Failure& failure) {
    reporter.Add(runtime::Severity::kError, "read-failure", options.in_file_name, 1, 1,
                 [&] { return "the check stopped: " + failure.message(); });
  } catch (const std::bad_alloc&) {
    reporter.Add(runtime::Severity::kError, "read-failure", options.in_file_name, 1, 1,
                 [] { return std::string("the check ran out of memory"); });
  }
  reporter.WriteOverflow();
  for (const std::string& line : SummaryLines(summary)) reporter.Write(line);
  reporter.Flush();
  if (reporter.empty()) return kCheckClean;
  return reporter.Worst() == runtime::Severity::kError ? kCheckError : kCheckFindings;
}

}  // namespace tabulor::check
