/*
 * Checks that a group of files written beside each other reaches its final names in one commit, or
 * that none of them does. Both tests go through CommitPair, which locks the folder, writes and
 * closes two files and commits them, while a callback collects the paths in `told`. The tests then
 * compare three things: the contents of the files, the names left in the folder and the order of
 * the paths told. Because `told` belongs to the caller, it can still be read after a commit that
 * throws.
 */
#include "runtime/joint_commit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "runtime/failure.h"
#include "test_support.h"

namespace tabulor::runtime {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// A set makes the comparison independent of the order in which the directory is iterated, which is
// unspecified. Any leftover temporary name would show up as an extra element.
std::set<std::string> Files(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    names.insert(item.path().filename().string());
  }
  return names;
}

// Two files written and committed together into `dir`; `told` gets the paths `at` was told.
void CommitPair(const ScopedTempDir& dir, std::vector<std::string>& told) {
  // Declared first and so destroyed last: the folder object outlives both files, also when the
  // commit throws.
  TLockedFolder folder(dir.path());
  TAtomicFile first(dir / "first");
  TextWrite(first.File(), "new first\n");
  first.Close();
  TAtomicFile second(dir / "second");
  TextWrite(second.File(), "new second\n");
  second.Close();
  TAtomicFile* files[] = {&first, &second};
  CommitTogether(folder, files, [&told](const std::string& path) { told.push_back(path); });
}

TEST(JointCommitTest, PutsEveryFileInItsPlaceAndNamesEachStep) {
  ScopedTempDir dir;
  WriteFile(dir / "first", "old first\n");
  std::vector<std::string> told;
  CommitPair(dir, told);
  EXPECT_EQ(ReadFile(dir / "first"), "new first\n");
  EXPECT_EQ(ReadFile(dir / "second"), "new second\n");
  EXPECT_EQ(Files(dir.path()), (std::set<std::string>{"first", "second"}));
  // Each place is checked, then each file renamed, then the folder synced.
  EXPECT_EQ(told, (std::vector<std::string>{dir / "first", dir / "second", dir / "first",
                                            dir / "second", dir.path()}));
}

TEST(JointCommitTest, APlaceThatCannotTakeItsFileFailsTheCommitBeforeAnyRename) {
  struct TPlaceCase {
    const char* name;
    void (*make)(const ScopedTempDir& dir);  // what is in the second file's place
    std::string refusal;                     // "" where the pair is committed
    std::set<std::string> left;              // the folder's entries afterwards
  };
  const TPlaceCase cases[] = {
      {"nothing", [](const ScopedTempDir&) {}, "", {"first", "second"}},
      {"a file",
       [](const ScopedTempDir& dir) { WriteFile(dir / "second", "old second\n"); },
       "",
       {"first", "second"}},
      {"a link to a folder (the link is replaced)",
       [](const ScopedTempDir& dir) {
         // The folder "elsewhere" must remain beside "second", and reading "second" must give the
         // new text, so the link itself is replaced and not followed.
         std::filesystem::create_directory(dir / "elsewhere");
         std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "second");
       },
       "",
       {"first", "second", "elsewhere"}},
      {"a folder",
       [](const ScopedTempDir& dir) { std::filesystem::create_directory(dir / "second"); },
       "a folder is in its place",
       {"first", "second"}},
  };
  for (const TPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteFile(dir / "first", "old first\n");
    c.make(dir);
    // Fresh for each case, so that its last element is the step at which this case's commit
    // stopped.
    std::vector<std::string> told;
    if (c.refusal.empty()) {
      CommitPair(dir, told);
      EXPECT_EQ(ReadFile(dir / "first"), "new first\n");
      EXPECT_EQ(ReadFile(dir / "second"), "new second\n");
    } else {
      try {
        CommitPair(dir, told);
        ADD_FAILURE() << "committed";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::kInOut);
        EXPECT_EQ(failure.message(), c.refusal);
      }
      EXPECT_EQ(told.back(), dir / "second");  // the failure names the place refused
      EXPECT_EQ(ReadFile(dir / "first"), "old first\n");
    }
    EXPECT_EQ(Files(dir.path()), c.left);
  }
}

}  // namespace
}  // namespace tabulor::runtime
