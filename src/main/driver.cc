#include "main/driver.h"

#include <unistd.h>

#include "freq/frequency_list.h"
#include "main/maintainers.h"
#include "order/sort_entries.h"
#include "runtime/companion_files.h"
#include "runtime/console.h"
#include "runtime/exit_status.h"
#include "runtime/failure.h"
#include "runtime/fatal_report.h"
#include "runtime/file_exists.h"
#include "runtime/run_start.h"
#include "source/description.h"
#include "source/entry.h"
#include "source/read_source.h"
#include "writer/write_table.h"

namespace tabulor::main {

std::string InFileName;
std::string OutFileName;

namespace {

// The part of a path after its last "/".
std::string BareFileName(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Stop(int error_kind) {
  if (error_kind != kNoError) runtime::ConsoleWriteLine(ErrorText(error_kind));
  ShowUsage();
  return false;
}

bool AskOverwrite(const std::string& out_file_name) {
  runtime::ConsoleWrite("Do you really want to overwrite ");
  runtime::ConsoleWrite(BareFileName(out_file_name));
  runtime::ConsoleWrite("?(y/n) (Return for NO)");
  std::string answer = runtime::ConsoleReadLine();
  return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

// Once the entries have their frequencies, the frequency list has served its purpose; its
// memory goes back before the sort needs its own.
void ReleaseFrequencyList() { freq::FrequencyList.clear(); }

// Memory runs out anywhere, so the report names the driver; its own return address would lie
// in the C library, which moves from run to run.
void ReportOutOfMemory() {
  runtime::WriteFatalReport(runtime::KindName(runtime::FailureKind::kOutOfMemory),
                            reinterpret_cast<const void*>(&RunTabulor), "Out of memory");
}

}  // namespace

void ShowBanner() {
  runtime::ConsoleWriteLine("TABULOR ver. 20050402");
  runtime::ConsoleWriteLine("Converts input-method code tables to SCIM text tables.");
  runtime::ConsoleWriteLine(maintainers::kWebAddress);
  runtime::ConsoleWriteLine(maintainers::kContactAddress);
  runtime::ConsoleWriteLine("");
}

void ShowUsage() { runtime::ConsoleWriteLine("usage: tabulor InFileName OutFileName"); }

std::string ErrorText(int kind) {
  switch (kind) {
    case kMissingFile:
      return "FILE NOT FIND!";
    case kRefusedOverwrite:
      return "CANNOT WRITE TO THE TARGET FILE!";
    default:
      return "";
  }
}

bool CheckParams(const std::vector<std::string>& arguments, std::string& in_file_name,
                 std::string& out_file_name) {
  ShowBanner();
  if (!runtime::Exists(runtime::kFrequencyFileName) || !runtime::Exists(runtime::kHeaderFileName)) {
    return Stop(kMissingFile);
  }
  if (arguments.size() != 2) return Stop(kNoError);
  in_file_name = arguments[0];
  if (!runtime::Exists(in_file_name)) return Stop(kMissingFile);
  out_file_name = arguments[1];
  if (runtime::Exists(out_file_name) && !AskOverwrite(out_file_name))
    return Stop(kRefusedOverwrite);
  source::EntryList.Clear();
  freq::FrequencyList.clear();
  return true;
}

void ReleaseEntries() { source::EntryList.Clear(); }

void ResetRun() {
  source::EntryList.Clear();
  freq::FrequencyList.clear();
  source::MBInfo = source::TMBInfo{};
  source::MBRule = source::TMBRule{};
  InFileName.clear();
  OutFileName.clear();
}

int RunTabulor(int argc, char** argv) {
  if (!runtime::StartRun(argc > 0 ? argv[0] : "tabulor", runtime::RunKind::kConverter)) {
    ReportOutOfMemory();
    return runtime::kExitFailure;
  }
  int status = runtime::CatchRunFailures(
      [&] {
        std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        if (!CheckParams(arguments, InFileName, OutFileName)) return int{runtime::kExitFailure};
        // pv.txt, row by row in file order.
        freq::LoadFrequencyList(freq::FrequencyList);
        // The description into MBInfo and MBRule; the entries, with their frequencies.
        source::ReadSource(InFileName, freq::FrequencyList, source::EntryList);
        ReleaseFrequencyList();
        // Into the table's order.
        order::SortEntries(source::EntryList);
        // header.txt, the key prompts, the entry lines.
        writer::WriteTable(OutFileName, source::EntryList);
        ReleaseEntries();
        return int{runtime::kExitSuccess};
      },
      [](const runtime::Failure& failure) {
        runtime::WriteFatalReport(runtime::KindName(failure.kind()), failure.address(),
                                  failure.message());
        return int{runtime::kExitFailure};
      },
      [] {
        ReportOutOfMemory();
        return int{runtime::kExitFailure};
      });
  ResetRun();
  return status;
}

}  // namespace tabulor::main
