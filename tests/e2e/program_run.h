#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tabulor::testing {

/// What a finished run of a program left behind.
struct RunResult {
  std::string out;  ///< standard output
  std::string err;  ///< standard error
  int status = -1;  ///< exit status, or -1 when a signal ended it
  int signal = 0;   ///< the signal that ended it, or 0
};

/// A resource limit set on the program before it starts, as the shell's ulimit sets it.
struct ResourceLimit {
  int resource = 0;         ///< RLIMIT_AS, RLIMIT_FSIZE, ...
  std::uint64_t bytes = 0;  ///< the soft and hard limit
};

/// How to start a program.
struct RunSpec {
  std::string binary;
  std::vector<std::string> arguments;
  std::string directory;
  std::string input;             ///< bytes for standard input, then end of input
  bool keep_input_open = false;  ///< leave standard input open after `input`
  std::vector<std::string> environment = {"LC_ALL=C.UTF-8"};
  std::string argv0;  ///< name to start it under; the binary's path when empty
  /// Standard streams closed at the start, as the shell's 2>&- closes them.
  std::vector<int> closed_descriptors;
  std::vector<ResourceLimit> limits;
};

/// A running program with its standard streams on pipes.
class ProgramRun {
 public:
  explicit ProgramRun(const RunSpec& launch);
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  ~ProgramRun();

  /// Reads standard output until it holds `text` (true) or the program closes it (false).
  bool WaitForOutput(const std::string& text);
  void SendSignal(int signal_number);
  int Pid() const { return pid_; }
  /// Closes standard input, reads both streams to their end and waits for the program.
  RunResult Finish();

 private:
  void Pump(bool block);

  int pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  RunResult result_;
};

/// Starts a program, feeds it its input and waits for it.
RunResult RunProgram(const RunSpec& launch);

}  // namespace tabulor::testing
