// How an exporter's run ends for its outputs: a signal while it writes leaves no file behind and
// the earlier outputs as they were; a run waits for another that holds the folder, so two runs
// into one OutBase leave one run's files; a place that cannot take its file fails the run before
// any output is replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

/// Polls `condition` until it holds (true) or a minute has passed (false).
bool Eventually(const std::function<bool()>& condition) {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

class ExporterEndingTest : public ConsumerTest {
 protected:
  /// Whether the folder holds a hidden file, as the temporary files are.
  bool HasHiddenFile() {
    for (const std::string& name : Files()) {
      if (name[0] == '.') return true;
    }
    return false;
  }
  /// Lays out every output of `exporter` for OutBase "out" as an earlier run's.
  void PutEarlierOutputs(const TExporter& exporter) {
    for (const std::string& extension : exporter.extensions) Put("out" + extension, "earlier\n");
  }
  void ExpectEarlierOutputs(const TExporter& exporter) {
    for (const std::string& extension : exporter.extensions) {
      EXPECT_EQ(Get("out" + extension), "earlier\n") << extension;
    }
  }
  /// Expects every output of `exporter` for OutBase "out" to be this run's.
  void ExpectNewOutputs(const TExporter& exporter) {
    for (const std::string& extension : exporter.extensions) {
      EXPECT_NE(Get("out" + extension), "earlier\n") << extension;
    }
  }
};

TEST_F(ExporterEndingTest, AnEndingSignalWhileWritingLeavesNoFileBehind) {
  struct TSignalCase {
    const char* name;
    int number;
    std::string kind;
    std::string message;
  };
  const TSignalCase signals[] = {
      {"SIGINT", SIGINT, "EControlC", "Control-C hit."},
      {"SIGTERM", SIGTERM, "ETerminated", "Terminated."},
      {"SIGHUP", SIGHUP, "EHangup", "Hangup."},
  };
  // Large enough that the signal, sent once the first temporary file is there, comes while it is
  // being written.
  PutGeneratedTable(1000000);
  for (const TExporter& exporter : kExporters) {
    for (const TSignalCase& signal : signals) {
      SCOPED_TRACE(std::string(exporter.name) + ", " + signal.name);
      PutEarlierOutputs(exporter);
      std::set<std::string> before = Files();
      binary_ = exporter.binary;
      ProgramRun run(Launch({"table.txt", "out"}));
      ASSERT_TRUE(Eventually([this] { return HasHiddenFile(); }));
      run.SendSignal(signal.number);
      RunResult result = run.Finish();
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.signal, 0);
      std::string report = "Exception " + signal.kind + " in module " + exporter.name +
                           " at ADDRESS.\n" + signal.message + "\n";
      EXPECT_TRUE(MaskAddress(result.err).ends_with(report)) << result.err;
      EXPECT_EQ(Files(), before);
      ExpectEarlierOutputs(exporter);
    }
  }
}

TEST_F(ExporterEndingTest, AHangupIgnoredFromTheStartStaysIgnored) {
  // As under nohup: the run goes on to write both files.
  PutGeneratedTable(200000);
  for (const TExporter& exporter : kExporters) {
    SCOPED_TRACE(exporter.name);
    PutEarlierOutputs(exporter);
    binary_ = exporter.binary;
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGHUP, &ignore, &previous);
    ProgramRun run(Launch({"table.txt", "out"}));
    ::sigaction(SIGHUP, &previous, nullptr);
    ASSERT_TRUE(Eventually([this] { return HasHiddenFile(); }));
    run.SendSignal(SIGHUP);
    RunResult result = run.Finish();
    EXPECT_EQ(result.status, 0) << result.err;
    ExpectNewOutputs(exporter);
    EXPECT_FALSE(HasHiddenFile());
  }
}

// Whether the process waits for an exclusive flock, as /proc/locks shows a blocked request.
bool WaitsForALock(int pid) {
  std::string waiter = " " + std::to_string(pid) + " ";
  for (const std::string& line : Lines(ReadFile("/proc/locks"))) {
    if (line.find("-> FLOCK") != std::string::npos && line.find(waiter) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST_F(ExporterEndingTest, ARunWaitsForTheFolderThatAnotherRunHolds) {
  PutWorkedExample();
  for (const TExporter& exporter : kExporters) {
    SCOPED_TRACE(exporter.name);
    PutEarlierOutputs(exporter);
    binary_ = exporter.binary;
    int folder = ::open(dir_->path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    ProgramRun run(Launch({"table.txt", "out"}));
    int pid = run.Pid();
    ASSERT_TRUE(Eventually([pid] { return WaitsForALock(pid); }));
    // Held off before its first temporary file.
    EXPECT_FALSE(HasHiddenFile());
    ExpectEarlierOutputs(exporter);
    ::close(folder);
    RunResult result = run.Finish();
    EXPECT_EQ(result.status, 0) << result.err;
    ExpectNewOutputs(exporter);
  }
}

// A table named `name` of `count` entries, its words from `first_word` on.
std::string NamedTable(const std::u16string& name, char16_t first_word, int count) {
  std::vector<std::u16string> lines = {u"[Description]", u"Name=" + name, u"[Text]"};
  for (int i = 0; i < count; ++i) {
    std::u16string code;
    for (int rest = i; code.size() < 3; rest /= 26) code += static_cast<char16_t>(u'a' + rest % 26);
    lines.push_back(std::u16string(1, static_cast<char16_t>(first_word + i)) + code);
  }
  return SourceTable(lines);
}

TEST_F(ExporterEndingTest, TwoRunsIntoOneOutBaseLeaveOneRunsFiles) {
  Put("pv.txt", "END\n");
  Put("a.txt", NamedTable(u"A", u'\u4E00', 5000));
  Put("b.txt", NamedTable(u"B", u'\u6000', 5000));
  for (const TExporter& exporter : kExporters) {
    SCOPED_TRACE(exporter.name);
    binary_ = exporter.binary;
    auto outputs = [&] {
      std::string all;
      for (const std::string& extension : exporter.extensions) all += Get("out" + extension);
      return all;
    };
    ASSERT_EQ(Run({"a.txt", "out"}).status, 0);
    std::string files_a = outputs();
    ASSERT_EQ(Run({"b.txt", "out"}).status, 0);
    std::string files_b = outputs();
    ASSERT_NE(files_a, files_b);
    for (int round = 0; round < 8; ++round) {
      ProgramRun a(Launch({"a.txt", "out"}));
      ProgramRun b(Launch({"b.txt", "out"}));
      EXPECT_EQ(a.Finish().status, 0);
      EXPECT_EQ(b.Finish().status, 0);
      std::string written = outputs();
      EXPECT_TRUE(written == files_a || written == files_b) << "mixed files in round " << round;
    }
  }
}

TEST_F(ExporterEndingTest, AFolderInAnyPlaceFailsTheRunBeforeAnyFileIsReplaced) {
  for (const TExporter& exporter : kExporters) {
    for (const std::string& in_place : exporter.extensions) {
      std::string folder = "out" + in_place;
      SCOPED_TRACE(std::string(exporter.name) + ", a folder at " + folder);
      FreshDirectory();
      PutWorkedExample();
      Put("pv.txt", "END\n");  // no frequency, of which tabulor-cin would warn
      std::vector<std::string> files;
      for (const std::string& extension : exporter.extensions) {
        if (extension != in_place) files.push_back("out" + extension);
      }
      for (const std::string& file : files) Put(file, "earlier\n");
      ASSERT_EQ(::mkdir(Path(folder).c_str(), 0755), 0);
      std::set<std::string> before = Files();
      binary_ = exporter.binary;
      RunResult result = Run({"table.txt", "out"});
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, folder + ": error: a folder is in its place [input-output]\n");
      EXPECT_EQ(Files(), before);
      for (const std::string& file : files) EXPECT_EQ(Get(file), "earlier\n") << file;
    }
  }
}

}  // namespace
}  // namespace tabulor::testing
