#include "runtime/fatal_report.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/atomic_file.h"
#include "runtime/ending_signals.h"
#include "runtime/failure.h"
#include "runtime/hex.h"

extern "C" const char __executable_start;  // provided by the linker

namespace tabulor::runtime {
namespace {

std::string program_name = "tabulor";

// The report of each ending signal, built before any signal can arrive so that the handler
// only has to write it.
struct TSignalReport {
  int signal_number;
  const char* kind_name;  // the interrupt's and the quit's are those of their failure kinds
  const char* message;
  char text[kMaxReport + 1];
  std::size_t length;
};
TSignalReport signal_reports[] = {
    {SIGINT, nullptr, "Control-C hit", {}, 0},
    {SIGQUIT, nullptr, "Quit key hit", {}, 0},
    {SIGTERM, "ETerminated", "Terminated", {}, 0},
    {SIGHUP, "EHangup", "Hangup", {}, 0},
};

// Prints addresses relative to the start of the program image, so that a report does not
// change from run to run with address-space layout randomisation.
std::uint32_t ReportedAddress(const void* address) {
  auto value = reinterpret_cast<std::uintptr_t>(address) -
               reinterpret_cast<std::uintptr_t>(&__executable_start);
  return static_cast<std::uint32_t>(value);
}

void OnSignal(int signal_number) {
  for (const TSignalReport& report : signal_reports) {
    if (report.signal_number != signal_number) continue;
    ssize_t ignored = ::write(STDERR_FILENO, report.text, report.length);
    (void)ignored;
  }
  RemovePendingFiles();
  ::_exit(1);
}

void BuildSignalReports() {
  const void* here = reinterpret_cast<const void*>(&OnSignal);
  signal_reports[0].kind_name = KindName(FailureKind::kControlC);
  signal_reports[1].kind_name = KindName(FailureKind::kQuit);
  for (TSignalReport& report : signal_reports) {
    report.length =
        FormatFatalReport(report.kind_name, program_name, here, report.message, report.text);
  }
}

// Ends the run through OnSignal at `signal_number`; the other ending signals wait while it runs,
// so that one report is written.
void Handle(int signal_number) {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_mask = EndingSignalSet();
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void SetProgramName(std::string_view argv0) {
  auto slash = argv0.rfind('/');
  program_name = std::string(slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1));
  BuildSignalReports();
}

std::size_t FormatFatalReport(std::string_view kind_name, std::string_view program,
                              const void* address, std::string_view message,
                              char (&buffer)[kMaxReport + 1]) {
  std::size_t length = 0;
  auto append = [&](std::string_view piece) {
    std::size_t take = std::min(piece.size(), kMaxReport - length);
    std::memcpy(buffer + length, piece.data(), take);
    length += take;
  };
  char hex[8];
  PutHex(static_cast<std::uint32_t>(ReportedAddress(address)), sizeof hex, hex);
  append("Exception ");
  append(kind_name);
  append(" in module ");
  append(program);
  append(" at ");
  append(std::string_view(hex, sizeof hex));
  append(".\n");
  append(message);
  if (!message.empty() && message.back() != '.') append(".");
  append("\n");
  return length;
}

std::string FormatFatalReport(std::string_view kind_name, std::string_view program,
                              const void* address, std::string_view message) {
  char buffer[kMaxReport + 1];
  return std::string(buffer, FormatFatalReport(kind_name, program, address, message, buffer));
}

void WriteFatalReport(std::string_view kind_name, const void* address,
                      std::string_view message) noexcept {
  // Built in a fixed buffer: the report must get out even when memory has run out.
  char buffer[kMaxReport + 1];
  std::size_t length = FormatFatalReport(kind_name, program_name, address, message, buffer);
  ssize_t ignored = ::write(STDERR_FILENO, buffer, length);
  (void)ignored;
}

void InstallSignalHandlers() {
  if (signal_reports[0].length == 0) BuildSignalReports();
  Handle(SIGINT);
  Handle(SIGQUIT);
  // A closed pipe on standard output, and a write past the file-size limit, then show up as
  // failed writes (EPIPE, EFBIG), reported like any other.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void InstallTerminationHandlers() {
  if (signal_reports[0].length == 0) BuildSignalReports();
  for (int signal_number : {SIGTERM, SIGHUP}) {
    // A signal ignored from the start stays ignored, as nohup means it to be.
    struct sigaction inherited {};
    if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
      continue;
    }
    Handle(signal_number);
  }
}

}  // namespace tabulor::runtime
