/*
 * Checks that a file written through TAtomicFile reaches its target only on Commit, and that an
 * abandoned one leaves the directory as it was. Text goes to a temporary file beside the target,
 * which the tests see by listing the directory.
 */
#include "runtime/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "runtime/failure.h"
#include "test_support.h"

namespace tabulor::runtime {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

std::set<std::string> Files(const ScopedTempDir& dir) {
  std::set<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(dir.path())) {
    names.insert(item.path().filename().string());
  }
  return names;
}

TEST(AtomicFileTest, TheTargetChangesOnlyWhenCommitted) {
  ScopedTempDir dir;
  std::string target = dir / "out.txt";
  WriteFile(target, "old\n");
  {
    TAtomicFile file(target);
    TextWrite(file.File(), "new\n");
    file.Close();
    EXPECT_EQ(ReadFile(target), "old\n");
    EXPECT_EQ(Files(dir).size(), 2u);  // the target and the temporary file beside it
    file.Commit();
  }
  EXPECT_EQ(ReadFile(target), "new\n");
  EXPECT_EQ(Files(dir), (std::set<std::string>{"out.txt"}));
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  // umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
  // 022 the file must have mode 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST(AtomicFileTest, AFileNotCommittedLeavesNothing) {
  ScopedTempDir dir;
  std::string target = dir / "out.txt";
  WriteFile(target, "old\n");
  {
    TAtomicFile file(target);
    // The scope ends without Commit, so the destructor has to remove the temporary file.
    TextWrite(file.File(), "half");
  }
  EXPECT_EQ(Files(dir), (std::set<std::string>{"out.txt"}));
  EXPECT_EQ(ReadFile(target), "old\n");
  // What a signal handler removes before it ends the run.
  TAtomicFile interrupted(dir / "other.txt");
  TextWrite(interrupted.File(), "half");
  // The object is still alive here, so the removal cannot come from its destructor.
  RemovePendingFiles();
  EXPECT_EQ(Files(dir), (std::set<std::string>{"out.txt"}));
  EXPECT_THROW(TAtomicFile(dir / "missing/out.txt"), Failure);
}

}  // namespace
}  // namespace tabulor::runtime
