/*
 * Runs a program as a child process with pipes on its three standard streams and gathers what it
 * prints and how it ends. The constructor forks and writes the given input; Pump then moves output
 * from both pipes into result_, and WaitForOutput and Finish call it in a loop. A descriptor
 * member set to -1 is closed, which is how those loops know when to stop.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

ProgramRun::ProgramRun(const TRunRequest& launch) {
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> args = {launch.argv0.empty() ? launch.binary : launch.argv0};
  args.insert(args.end(), launch.arguments.begin(), launch.arguments.end());
  // argv and envp point into the strings of args and env, so neither vector may change before the
  // exec.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = launch.environment;
  std::vector<char*> envp;
  for (auto& var : env) envp.push_back(var.data());
  envp.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // Closed only after the dup2 calls, which would otherwise open 0, 1 and 2 again.
    for (int descriptor : launch.closed_descriptors) ::close(descriptor);
    for (const ResourceLimit& limit : launch.limits) {
      rlimit value = {limit.bytes, limit.bytes};
      if (::setrlimit(limit.resource, &value) != 0) ::_exit(127);
    }
    // An ignored signal stays ignored across exec: the program must meet SIGXFSZ as a shell
    // would hand it over, whatever the test runner does with it.
    signal(SIGXFSZ, SIG_DFL);
    if (!launch.directory.empty() && ::chdir(launch.directory.c_str()) != 0) ::_exit(127);
    ::execve(launch.binary.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  // A child that exits without reading its input then makes write fail, which ends the loop,
  // instead of killing the test process.
  signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  while (written < launch.input.size()) {
    ssize_t n = ::write(in_, launch.input.data() + written, launch.input.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  if (!launch.keep_input_open) CloseFd(in_);
}

ProgramRun::~ProgramRun() {
  // Finish sets pid_ to -1 once the child is reaped, so a finished run is not signalled again.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Finish();
  }
}

void ProgramRun::Pump(bool block) {
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  int ready = ::poll(fds, 2, block ? 30000 : 0);
  if (ready <= 0) {
    if (block && ready == 0) throw std::runtime_error("program gave no output for 30 s");
    return;
  }
  char buffer[65536];
  for (int i = 0; i < 2; ++i) {
    // A pipe whose writer is gone may report only POLLHUP; it must still be read to reach the end
    // of file that closes it.
    if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
    if (n > 0) {
      (i == 0 ? result_.out : result_.err).append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      CloseFd(i == 0 ? out_ : err_);
    }
  }
}

// Searches everything gathered so far, so text split over two reads is found; false means standard
// output ended without it.
bool ProgramRun::WaitForOutput(const std::string& text) {
  while (result_.out.find(text) == std::string::npos) {
    if (out_ < 0) return false;
    Pump(true);
  }
  return true;
}

void ProgramRun::SendSignal(int signal_number) { ::kill(pid_, signal_number); }

RunResult ProgramRun::Finish() {
  // Ends the input first, since a child reading to end of file would not exit, and drains both
  // pipes before waitpid, since a child blocked on a full pipe would not either.
  CloseFd(in_);
  while (out_ >= 0 || err_ >= 0) Pump(true);  // poll skips a descriptor already closed
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (WIFEXITED(status)) result_.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
  return result_;
}

RunResult RunProgram(const TRunRequest& launch) {
  ProgramRun run(launch);
  return run.Finish();
}

}  // namespace tabulor::testing
