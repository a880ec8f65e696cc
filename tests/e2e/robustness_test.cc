// Failures from the system through the built program: a full device, directories and files that
// may not be read or created, the interrupt and quit keys, and memory running out. Each ends
// the run with the report on standard error and exit status 1, and leaves the files as they
// were or as far as they had been written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "e2e/e2e_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define TABULOR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TABULOR_TEST_ASAN 1
#endif
#endif

namespace tabulor::testing {
namespace {

const std::string kQuestionStart = "Do you really want to overwrite ";
const std::string kQuestionEnd = "?(y/n) (Return for NO)";

std::string Question(const std::string& bare_name) {
  return kQuestionStart + bare_name + kQuestionEnd;
}

class RobustnessTest : public ProgramTest {
 protected:
  /// A table whose output runs to some hundreds of kilobytes: one word with many keys.
  void PutLargeTable() {
    Put("pv.txt", "END\n");
    Put("header.txt", "HEADER\n");
    std::u16string line = u"中";
    for (int i = 0; i < 40000; ++i) line += u"abc ";
    Put("table.txt", SourceTable({u"[Text]", line}));
  }
};

TEST_F(RobustnessTest, FullDeviceEndsWithIoError28) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "this system has no /dev/full";
  // The question comes since /dev/full exists. The small table fails when the file is closed,
  // the large one when the first full buffer is written.
  struct Case {
    const char* name;
    bool large;
    std::string reading;
  } cases[] = {
      {"small table", false, "Reading...  #####\n"},
      {"large table", true, "Reading...  #\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDirectory();
    c.large ? PutLargeTable() : PutWorkedExample();
    std::set<std::string> before = Files();
    RunResult result = Run({"table.txt", "/dev/full"}, "y\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.err, Report("EInOutError", "I/O error 28."));
    std::string start = kBanner + Question("full") + c.reading + "Writing...  ";
    EXPECT_EQ(result.out.substr(0, start.size()), start);
    EXPECT_EQ(result.out.find("OK"), std::string::npos);
    EXPECT_EQ(Files(), before);  // nothing written anywhere else
  }
}

TEST_F(RobustnessTest, DirectoriesInPlaceOfFilesEndWithIoError21) {
  struct Case {
    const char* name;
    std::string directory;  // which of the files is a directory
    std::string out;        // standard output after the banner
  } cases[] = {
      {"source table", "table.txt", ""},
      {"pv.txt", "pv.txt", ""},
      {"header.txt", "header.txt", "Reading...  #####\n"},
      {"output table", "out.txt", Question("out.txt") + "Reading...  #####\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDirectory();
    PutWorkedExample();
    std::filesystem::remove(Path(c.directory));
    std::filesystem::create_directory(Path(c.directory));
    RunResult result = Run({"table.txt", "out.txt"}, "y\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, Report("EInOutError", "I/O error 21."));
    EXPECT_EQ(result.out, kBanner + c.out);
    EXPECT_TRUE(std::filesystem::is_directory(Path(c.directory)));
    EXPECT_TRUE(std::filesystem::is_empty(Path(c.directory)));
    if (c.directory != "out.txt") {
      EXPECT_FALSE(Has("out.txt"));
    }
  }
}

// Access is refused only to a user without privileges: as root, the test runs the program as
// the user "nobody" (through setpriv or runuser), and skips when neither can start it.
class AccessDeniedTest : public RobustnessTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) return;  // the files' modes hold for this user already
    struct Wrapper {
      const char* path;
      std::vector<std::string> options;
    };
    const Wrapper wrappers[] = {
        {"/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups"}},
        {"/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups"}},
        {"/usr/sbin/runuser", {"-u", "nobody", "--"}},
        {"/sbin/runuser", {"-u", "nobody", "--"}},
    };
    for (const Wrapper& wrapper : wrappers) {
      if (::access(wrapper.path, X_OK) == 0) {
        wrapper_ = wrapper.path;
        wrapper_options_ = wrapper.options;
        break;
      }
    }
    if (wrapper_.empty()) GTEST_SKIP() << "running as root, and neither setpriv nor runuser exists";
    // A copy of the program in a folder that the user may search, wherever the build lies.
    std::string copy = *tool_dir_ / "tabulor";
    std::filesystem::copy_file(binary_, copy);
    ::chmod(tool_dir_->path().c_str(), 0755);
    ::chmod(copy.c_str(), 0755);
    binary_ = copy;
    OpenDirectory();
    RunResult probe = RunAs({});
    if (probe.out.find("TABULOR ver.") == std::string::npos) {
      GTEST_SKIP() << "the user nobody cannot run the program from " << tool_dir_->path() << " ("
                   << wrapper_ << " said: " << probe.err << ")";
    }
  }

  /// Lets the unprivileged user into the test's directory, to read and create files there.
  void OpenDirectory() { ::chmod(dir_->path().c_str(), 0777); }

  RunResult RunAs(std::vector<std::string> arguments, std::string input = "") {
    TRunRequest how = Launch(std::move(arguments), std::move(input));
    if (!wrapper_.empty()) {
      std::vector<std::string> wrapped = wrapper_options_;
      wrapped.push_back(binary_);
      wrapped.insert(wrapped.end(), how.arguments.begin(), how.arguments.end());
      how.binary = wrapper_;
      how.arguments = wrapped;
    }
    RunResult result = RunProgram(how);
    result.err = MaskAddress(result.err);
    return result;
  }

  std::string wrapper_;
  std::vector<std::string> wrapper_options_;
  std::unique_ptr<ScopedTempDir> tool_dir_ = std::make_unique<ScopedTempDir>();
};

TEST_F(AccessDeniedTest, UnreadableOrUncreatableFilesEndWithIoError13) {
  struct Case {
    const char* name;
    std::string locked;  // a file made unreadable and unwritable, or a folder made read-only
    std::string out_path;
    std::string out;  // standard output after the banner
  } cases[] = {
      {"source table unreadable", "table.txt", "out.txt", ""},
      {"pv.txt unreadable", "pv.txt", "out.txt", ""},
      {"header.txt unreadable", "header.txt", "out.txt", "Reading...  #####\n"},
      {"output table not writable", "out.txt", "out.txt",
       Question("out.txt") + "Reading...  #####\n"},
      {"output folder read-only", "locked", "locked/out.txt", "Reading...  #####\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDirectory();
    OpenDirectory();
    PutWorkedExample();
    if (c.locked == "locked") {
      std::filesystem::create_directory(Path("locked"));
      ::chmod(Path("locked").c_str(), 0555);
    } else {
      if (c.locked == "out.txt") Put("out.txt", "old table");
      ::chmod(Path(c.locked).c_str(), 0);
    }
    RunResult result = RunAs({"table.txt", c.out_path}, "y\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, Report("EInOutError", "I/O error 13."));
    EXPECT_EQ(result.out, kBanner + c.out);
    if (c.locked == "out.txt") {
      ::chmod(Path("out.txt").c_str(), 0644);
      EXPECT_EQ(Get("out.txt"), "old table");
    } else {
      EXPECT_FALSE(Has(c.out_path));
    }
  }
}

struct SignalCase {
  const char* name;
  int signal_number;
  std::string report;
};

const SignalCase kSignals[] = {
    {"SIGINT", SIGINT, Report("EControlC", "Control-C hit.")},
    {"SIGQUIT", SIGQUIT, Report("EQuit", "Quit key hit.")},
};

TEST_F(RobustnessTest, SignalAtTheQuestionLeavesTheTableUntouched) {
  for (const SignalCase& c : kSignals) {
    SCOPED_TRACE(c.name);
    FreshDirectory();
    PutWorkedExample();
    Put("out.txt", "old table");
    TRunRequest how = Launch({"table.txt", "out.txt"});
    how.keep_input_open = true;  // the program waits for the answer
    ProgramRun run(how);
    ASSERT_TRUE(run.WaitForOutput("(Return for NO)"));
    run.SendSignal(c.signal_number);
    RunResult result = run.Finish();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(MaskAddress(result.err), c.report);
    EXPECT_EQ(result.out, kBanner + Question("out.txt"));
    EXPECT_EQ(Get("out.txt"), "old table");
  }
}

TEST_F(RobustnessTest, SignalWhileWritingEndsTheRunWithTheTablePartlyWritten) {
  // The output table is a pipe that the test opens but does not drain: once the first block
  // of lines is in it, the program is held inside the write of the next, so the signal surely
  // comes while the table is being written. With standard error closed, the report is lost,
  // and must not land in the table.
  for (bool error_closed : {false, true})
    for (const SignalCase& c : kSignals) {
      SCOPED_TRACE(std::string(c.name) + (error_closed ? ", standard error closed" : ""));
      FreshDirectory();
      PutLargeTable();
      ASSERT_EQ(::mkfifo(Path("out.txt").c_str(), 0600), 0) << std::strerror(errno);
      int reader = ::open(Path("out.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0) << std::strerror(errno);
      TRunRequest how = Launch({"table.txt", "out.txt"}, "y\n");
      if (error_closed) how.closed_descriptors = {STDERR_FILENO};
      ProgramRun run(how);
      ASSERT_TRUE(run.WaitForOutput("Writing...  "));
      pollfd table_data = {reader, POLLIN, 0};
      ASSERT_EQ(::poll(&table_data, 1, 30000), 1) << "no table line reached the pipe";
      run.SendSignal(c.signal_number);
      RunResult result = run.Finish();
      std::string written;
      char buffer[65536];
      ssize_t n;
      while ((n = ::read(reader, buffer, sizeof buffer)) > 0)
        written.append(buffer, static_cast<std::size_t>(n));
      ::close(reader);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.signal, 0);
      EXPECT_EQ(MaskAddress(result.err), error_closed ? "" : c.report);
      EXPECT_EQ(result.out.find("OK"), std::string::npos);
      EXPECT_EQ(written.substr(0, 7), "HEADER\n");
      EXPECT_EQ(written.find("END_TABLE"), std::string::npos);
      EXPECT_EQ(written.find("Exception"), std::string::npos);
    }
}

TEST_F(RobustnessTest, ClosedStandardStreams) {
  // A closed standard input reads as the end of input, which refuses the overwrite; a closed
  // standard output fails at the banner, before any file is opened.
  struct Case {
    const char* name;
    int closed;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {"standard input", STDIN_FILENO,
       kBanner + Question("out.txt") + "CANNOT WRITE TO THE TARGET FILE!\n" + kUsage, "", 1},
      {"standard output", STDOUT_FILENO, "", Report("EInOutError", "I/O error 9."), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDirectory();
    PutWorkedExample();
    Put("out.txt", "old table");
    TRunRequest how = Launch({"table.txt", "out.txt"}, "y\n");
    how.closed_descriptors = {c.closed};
    RunResult result = RunProgram(how);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(MaskAddress(result.err), c.err);
    EXPECT_EQ(Get("out.txt"), "old table");
  }
}

TEST_F(RobustnessTest, FileSizeLimitEndsWithIoError27) {
  // A write past the limit fails with EFBIG instead of ending the run by SIGXFSZ; the table
  // keeps what fitted under the limit.
  constexpr std::uint64_t kLimit = 100000;
  PutLargeTable();
  TRunRequest how = Launch({"table.txt", "out.txt"});
  how.limits = {{RLIMIT_FSIZE, kLimit}};
  RunResult result = RunProgram(how);
  EXPECT_EQ(result.signal, 0) << "ended by a signal, without the report";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(MaskAddress(result.err), Report("EInOutError", "I/O error 27."));
  std::string start = kBanner + "Reading...  #\nWriting...  ";
  EXPECT_EQ(result.out.substr(0, start.size()), start);
  EXPECT_EQ(result.out.find("OK"), std::string::npos);
  std::string written = Get("out.txt");
  EXPECT_EQ(written.size(), kLimit);
  EXPECT_EQ(written.substr(0, 7), "HEADER\n");
}

TEST_F(RobustnessTest, MemoryFollowsWhatIsReadNotTheFileSize) {
#ifdef TABULOR_TEST_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
  // Large files of which the run keeps next to nothing: a source table with a long
  // description, and a pv.txt with a tail after END that is never read. Both are sparse, so
  // that they cost neither disk nor time, and each runs in 40 MB of address space, where the
  // program itself needs about 12 MB.
  constexpr std::uint64_t kMiB = 1024 * 1024;
  struct Case {
    const char* name;
    bool long_description;
    bool sparse_pv;
  } cases[] = {
      {"128 MB of description", true, false},
      {"pv.txt with a 4 GB tail", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDirectory();
    Put("header.txt", "HEADER\n");
    Put("pv.txt", "中 7\nEND\n");
    if (c.sparse_pv) std::filesystem::resize_file(Path("pv.txt"), 4096 * kMiB);
    std::fstream table(Path("table.txt"), std::ios::out | std::ios::binary);
    table << SourceTable({u"[Description]"});
    if (c.long_description) {
      // Lines of zero units, read as description lines that hold no key.
      for (int line = 0; line < 128; ++line) {
        table.seekp(static_cast<std::streamoff>(kMiB), std::ios::cur);
        table << Utf16Le(u"\r\n");
      }
    }
    table << Utf16Le(u"Name=T\r\n[Text]\r\n中a\r\n");
    table.close();
    TRunRequest how = Launch({"table.txt", "out.txt"});
    how.limits = {{RLIMIT_AS, 40 * kMiB}};
    RunResult result = RunProgram(how);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(Get("out.txt").find("\na\t中\t7\nEND_TABLE\n"), std::string::npos);
  }
#endif
}

TEST_F(RobustnessTest, MemoryRunningOutEndsWithTheReport) {
#ifdef TABULOR_TEST_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
  // One line of eight million spaces makes eight million entries with empty keys: far more than
  // 40 MB of address space holds, where the program itself needs about 12 MB.
  Put("pv.txt", "END\n");
  Put("header.txt", "HEADER\n");
  Put("table.txt", SourceTable({u"[Text]", u"中a" + std::u16string(8 * 1024 * 1024, u' ')}));
  Put("out.txt", "old table");
  TRunRequest how = Launch(
      {"-c", "ulimit -v 40960 && exec \"$0\" \"$@\"", binary_, "table.txt", "out.txt"}, "y\n");
  how.binary = "/bin/sh";
  RunResult result = RunProgram(how);
  EXPECT_EQ(result.signal, 0) << "ended by a signal: a crash, not the report";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(MaskAddress(result.err), Report("EOutOfMemory", "Out of memory."));
  EXPECT_EQ(result.out.substr(0, kBanner.size()), kBanner);
  EXPECT_EQ(Get("out.txt"), "old table");
  // The address in the report is the same from run to run.
  EXPECT_EQ(RunProgram(how).err, result.err);
#endif
}

TEST_F(RobustnessTest, ReportQuotesTextWithZeroBytesWhole) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string pv;
    std::u16string description;
    std::string report;
  } cases[] = {
      {"pv.txt", "a 1\0x\nEND\n"s, u"Name=T"s,
       Report("EConvertError", "'1\0x' is not a valid integer value."s)},
      {"MaxCodes", "END\n", u"MaxCodes=1\0"s,
       Report("EConvertError", "'1\0' is not a valid integer value."s)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDirectory();
    Put("pv.txt", c.pv);
    Put("header.txt", "HEADER\n");
    Put("table.txt", SourceTable({c.description, u"[Text]", u"中a"}));
    RunResult result = Run({"table.txt", "out.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.report);
    EXPECT_FALSE(Has("out.txt"));
  }
}

}  // namespace
}  // namespace tabulor::testing
