// What every program shares: each input file opened once, whatever the program finds in it;
// for the companions, one frame at the start and the end (the version, closed descriptors).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "runtime/version.h"

namespace tabulor::testing {
namespace {

// Counts the opens of some files while it lives, through inotify's IN_OPEN, which every
// open(2) of a watched file raises and nothing else does.
class OpenCounter {
 public:
  explicit OpenCounter(const std::vector<std::string>& paths) : fd_(inotify_init1(IN_NONBLOCK)) {
    for (const std::string& path : paths) {
      names_[inotify_add_watch(fd_, path.c_str(), IN_OPEN)] = path;
    }
  }
  ~OpenCounter() { close(fd_); }

  /// The opens of each file since the counter was made.
  std::map<std::string, int> Opens() {
    std::map<std::string, int> opens;
    for (const auto& [watch, path] : names_) opens[path] = 0;
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + n;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        if ((event->mask & IN_OPEN) != 0) ++opens[names_[event->wd]];
        at += sizeof(inotify_event) + event->len;
      }
    }
    return opens;
  }

 private:
  int fd_;
  std::map<int, std::string> names_;
};

// Feeds a FIFO once, as `cat FILE > FIFO &` would: waits a bounded time for a reader to open
// it, writes the bytes and closes it. A second open of the FIFO finds no writer and blocks.
class FifoFeeder {
 public:
  FifoFeeder(const std::string& path, std::string bytes) {
    mkfifo(path.c_str(), 0600);
    thread_ = std::thread([path, bytes = std::move(bytes)] {
      int fd = -1;
      for (int tries = 0; fd < 0 && tries < 2000; ++tries) {  // 20 s at most
        fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) usleep(10000);
      }
      if (fd < 0) return;
      fcntl(fd, F_SETFL, 0);
      for (std::size_t at = 0; at < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      close(fd);
    });
  }
  ~FifoFeeder() { thread_.join(); }

 private:
  std::thread thread_;
};

class ProgramFrameTest : public ProgramTest {
 protected:
  // A table that gives each program something to say: an empty key (every program), a word
  // listed twice in pv.txt (the checker), an entry repeated (the checker and fcitx5), an LF
  // inside a line (the checker), and a pv.txt row out of order.
  void PutTableWithWarnings() {
    Put("header.txt",
        "SCIM_Generic_Table_Phrase_Library_TEXT\nVERSION_1_0\nBEGIN_DEFINITION\nUUID = u\n"
        "SERIAL_NUMBER = 1\nNAME = T\nVALID_INPUT_CHARS = abc\nMAX_KEY_LENGTH = 4\n"
        "BEGIN_CHAR_PROMPTS_DEFINITION\n");
    Put("pv.txt", "吧 20\n啊 10\n啊 11\nEND\n");
    Put("table.txt", SourceTable({u"[Description]", u"Name=T", u"[Text]", u"啊a", u"啊a", u"吧b  c",
                                  u"八\nba"}));
  }
};

TEST_F(ProgramFrameTest, EachInputFileIsOpenedOnce) {
  struct Case {
    const char* binary;
    std::vector<std::string> arguments;
  } cases[] = {
      {TABULOR_BINARY, {"table.txt", "out.txt"}},
      {TABULOR_CHECK_BINARY, {"table.txt"}},
      {TABULOR_FCITX5_BINARY, {"table.txt", "out"}},
      {TABULOR_RIME_BINARY, {"table.txt", "out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary);
    FreshDirectory();
    PutTableWithWarnings();
    binary_ = c.binary;
    std::map<std::string, int> opens;
    {
      OpenCounter counter({Path("table.txt"), Path("pv.txt"), Path("header.txt")});
      RunResult result = Run(c.arguments);
      EXPECT_EQ(result.signal, 0);
      // Something was found, so the run went through every check that names a line.
      EXPECT_NE(result.out + result.err, "");
      opens = counter.Opens();
    }
    EXPECT_EQ(opens[Path("table.txt")], 1);
    EXPECT_EQ(opens[Path("pv.txt")], 1);
    // The converter and the checker read header.txt; the exporters never need it.
    bool exporter = c.binary == std::string(TABULOR_FCITX5_BINARY) ||
                    c.binary == std::string(TABULOR_RIME_BINARY);
    EXPECT_EQ(opens[Path("header.txt")], exporter ? 0 : 1);
  }
}

// The source table and header.txt as FIFOs, each fed once: a program that opened one twice
// would wait for a second writer for ever (the timeout ends it, with status 124).
TEST_F(ProgramFrameTest, TheCheckerReadsFifosOnce) {
  PutTableWithWarnings();
  std::string header = Get("header.txt");
  std::string table = Get("table.txt");
  std::filesystem::remove(Path("header.txt"));
  std::filesystem::remove(Path("table.txt"));
  RunResult result;
  {
    FifoFeeder header_feeder(Path("header.txt"), header);
    FifoFeeder table_feeder(Path("table.txt"), table);
    TRunRequest launch = Launch({"20", TABULOR_CHECK_BINARY, "table.txt"});
    launch.binary = "/usr/bin/timeout";
    result = RunProgram(launch);
  }
  EXPECT_EQ(result.signal, 0);
  EXPECT_NE(result.status, 124) << "the checker waited for a second writer";
  EXPECT_NE(result.out.find("summary: "), std::string::npos) << result.out;
}

// A source table from a pipe, whose first bytes tell its format, is read whole all the same:
// each exporter writes what it writes from the file.
TEST_F(ProgramFrameTest, TheExportersReadASourceTableFromAPipe) {
  PutTableWithWarnings();
  std::string table = Get("table.txt");
  for (const char* binary : {TABULOR_FCITX5_BINARY, TABULOR_RIME_BINARY, TABULOR_CIN_BINARY}) {
    SCOPED_TRACE(binary);
    binary_ = binary;
    std::filesystem::remove_all(Path("out"));
    std::filesystem::create_directories(Path("out"));
    std::filesystem::remove(Path("table.txt"));  // the last case's FIFO
    Put("table.txt", table);
    RunResult from_file = Run({"table.txt", "out/file"});
    ASSERT_EQ(from_file.status, 0) << from_file.err;
    std::filesystem::remove(Path("table.txt"));
    RunResult from_pipe;
    {
      FifoFeeder feeder(Path("table.txt"), table);
      TRunRequest launch = Launch({"20", binary, "table.txt", "out/pipe"});
      launch.binary = "/usr/bin/timeout";
      from_pipe = RunProgram(launch);
    }
    EXPECT_EQ(from_pipe.status, 0) << from_pipe.err;
    EXPECT_EQ(from_pipe.err, from_file.err);
    for (const auto& written : std::filesystem::directory_iterator(Path("out"))) {
      std::string name = written.path().filename();
      if (!name.starts_with("file")) continue;
      SCOPED_TRACE(name);
      std::string piped = "out/pipe" + name.substr(4);
      ASSERT_TRUE(std::filesystem::exists(Path(piped)));
      std::string expected = Get("out/" + name);
      // The table's name, where a file shows it, is OutBase's stem.
      for (std::size_t at; (at = expected.find("file")) != std::string::npos;)
        expected.replace(at, 4, "pipe");
      EXPECT_EQ(Get(piped), expected);
    }
  }
}

TEST_F(ProgramFrameTest, CompanionsShareTheVersionAndTheCommandLine) {
  for (const char* binary : {TABULOR_CHECK_BINARY, TABULOR_FCITX5_BINARY, TABULOR_RIME_BINARY,
                             TABULOR_CIN_BINARY, TABULOR_SOURCE_BINARY}) {
    SCOPED_TRACE(binary);
    binary_ = binary;
    std::string name = std::filesystem::path(binary).filename();
    EXPECT_EQ(Run({"--version"}).out, name + " " + runtime::kVersion + "\n");
    RunResult help = Run({"-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: " + name, 0), 0u);
    // The help fits a terminal of 80 columns (its text is ASCII).
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    RunResult bad = Run({"--bogus=1", "table.txt"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.rfind(name + ": unknown option '--bogus=1'\nusage: " + name, 0), 0u)
        << bad.err;
  }
}

TEST_F(ProgramFrameTest, CompanionsRunWithClosedStandardDescriptors) {
  PutTableWithWarnings();
  for (const char* binary : {TABULOR_CHECK_BINARY, TABULOR_FCITX5_BINARY}) {
    SCOPED_TRACE(binary);
    TRunRequest launch = Launch({"table.txt", "out"});
    launch.binary = binary;
    if (binary == std::string(TABULOR_CHECK_BINARY)) launch.arguments = {"table.txt"};
    launch.closed_descriptors = {0, 1, 2};
    RunResult result = RunProgram(launch);
    EXPECT_EQ(result.signal, 0);
    EXPECT_LT(result.status, 3);
  }
  // The exporter did its work, with nowhere to say so.
  EXPECT_TRUE(Has("out.txt"));
  EXPECT_TRUE(Has("out.conf"));
}

// Standard output and error that take nothing: the companions do their work all the same, and
// end with their failure status at least, since not all they had to say got out.
TEST_F(ProgramFrameTest, CompanionsRunWithFullStandardStreams) {
  struct Case {
    const char* binary;
    const char* arguments;
    int status;
  } cases[] = {
      {TABULOR_CHECK_BINARY, "table.txt", 2},       // a report not written is a check that failed
      {TABULOR_FCITX5_BINARY, "table.txt out", 1},  // written, but not all it had to say
      {TABULOR_CHECK_BINARY, "--version", 2},
      {TABULOR_FCITX5_BINARY, "--version", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.binary) + " " + c.arguments);
    FreshDirectory();
    PutTableWithWarnings();
    TRunRequest launch = Launch(
        {"-c", std::string("exec \"$0\" ") + c.arguments + " >/dev/full 2>/dev/full", c.binary});
    launch.binary = "/bin/sh";
    RunResult result = RunProgram(launch);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, c.status);
    if (c.arguments == std::string("table.txt out")) {
      EXPECT_TRUE(Has("out.txt"));
      EXPECT_TRUE(Has("out.conf"));
    }
  }
}

}  // namespace
}  // namespace tabulor::testing
