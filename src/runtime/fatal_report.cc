#include "runtime/fatal_report.h"

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/failure.h"

extern "C" const char __executable_start;  // provided by the linker

namespace tabulor {
namespace {

constexpr std::size_t kMaxReport = 1023;

std::string program_name = "tabulor";

// Reports for the two signals, built before any signal can arrive so that the handler only
// has to write them.
char interrupt_report[kMaxReport + 1];
std::size_t interrupt_length = 0;
char quit_report[kMaxReport + 1];
std::size_t quit_length = 0;

void StoreReport(const std::string& text, char* buffer, std::size_t& length) {
  length = text.size();
  std::memcpy(buffer, text.data(), length);
}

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
  ::_exit(1);
}

void BuildSignalReports() {
  const void* here = reinterpret_cast<const void*>(&OnSignal);
  StoreReport(
      FormatFatalReport(KindName(FailureKind::kControlC), program_name, here, "Control-C hit"),
      interrupt_report, interrupt_length);
  StoreReport(FormatFatalReport(KindName(FailureKind::kQuit), program_name, here, "Quit key hit"),
              quit_report, quit_length);
}

}  // namespace

void SetProgramName(std::string_view argv0) {
  auto slash = argv0.rfind('/');
  program_name = std::string(slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1));
  BuildSignalReports();
}

std::string FormatFatalReport(std::string_view kind_name, std::string_view program,
                              const void* address, std::string_view message) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(ReportedAddress(address)));
  std::string text = "Exception ";
  text += kind_name;
  text += " in module ";
  text += program;
  text += " at ";
  text += hex;
  text += ".\n";
  text += message;
  if (!message.empty() && message.back() != '.') text += '.';
  text += '\n';
  if (text.size() > kMaxReport) text.resize(kMaxReport);
  return text;
}

void WriteFatalReport(std::string_view kind_name, const void* address, std::string_view message) {
  std::string text = FormatFatalReport(kind_name, program_name, address, message);
  ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
}

void InstallSignalHandlers() {
  if (interrupt_length == 0) BuildSignalReports();
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGQUIT, &action, nullptr);
  // A closed pipe on standard output then shows up as a failed write, reported like any other.
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace tabulor
