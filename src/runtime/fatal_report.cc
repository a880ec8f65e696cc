#include "runtime/fatal_report.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/atomic_file.h"
#include "runtime/failure.h"

extern "C" const char __executable_start;  // provided by the linker

namespace tabulor::runtime {
namespace {

std::string program_name = "tabulor";

// Reports for the two signals, built before any signal can arrive so that the handler only
// has to write them.
char interrupt_report[kMaxReport + 1];
std::size_t interrupt_length = 0;
char quit_report[kMaxReport + 1];
std::size_t quit_length = 0;

// Prints addresses relative to the start of the program image, so that a report does not
// change from run to run with address-space layout randomisation.
std::uint32_t ReportedAddress(const void* address) {
  auto value = reinterpret_cast<std::uintptr_t>(address) -
               reinterpret_cast<std::uintptr_t>(&__executable_start);
  return static_cast<std::uint32_t>(value);
}

void OnSignal(int signal_number) {
  const char* text = signal_number == SIGINT ? interrupt_report : quit_report;
  std::size_t length = signal_number == SIGINT ? interrupt_length : quit_length;
  ssize_t ignored = ::write(STDERR_FILENO, text, length);
  (void)ignored;
  RemovePendingFiles();
  ::_exit(1);
}

void BuildSignalReports() {
  const void* here = reinterpret_cast<const void*>(&OnSignal);
  interrupt_length = FormatFatalReport(KindName(FailureKind::kControlC), program_name, here,
                                       "Control-C hit", interrupt_report);
  quit_length = FormatFatalReport(KindName(FailureKind::kQuit), program_name, here, "Quit key hit",
                                  quit_report);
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
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(ReportedAddress(address)));
  append("Exception ");
  append(kind_name);
  append(" in module ");
  append(program);
  append(" at ");
  append(hex);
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
  if (interrupt_length == 0) BuildSignalReports();
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGQUIT, &action, nullptr);
  // A closed pipe on standard output, and a write past the file-size limit, then show up as
  // failed writes (EPIPE, EFBIG), reported like any other.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace tabulor::runtime
