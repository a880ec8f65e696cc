/*
 * Checks how a path is split into its folder, with "." for a bare name and "/" for a name in the
 * root, and that a folder's lock lasts exactly as long as its holder's scope.
 */
#include "runtime/locked_folder.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <cerrno>

#include "runtime/failure.h"
#include "test_support.h"

namespace tabulor::runtime {
namespace {

using testing::ScopedTempDir;

TEST(LockedFolderTest, FolderOfAPath) {
  const std::pair<std::string, std::string> cases[] = {
      {"out", "."}, {"a/out", "a"}, {"a/b/out", "a/b"}, {"/out", "/"}, {"./out", "."}};
  for (const auto& [path, folder] : cases) EXPECT_EQ(FolderOf(path), folder) << path;
}

// Whether another holder could take the folder's lock now, without waiting.
bool LockIsFree(const std::string& folder) {
  Fd other(OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
  EXPECT_TRUE(other.valid());
  // An flock lock belongs to the open file description, so this second open conflicts with the
  // holder even within one process.
  if (::flock(other.get(), LOCK_EX | LOCK_NB) == 0) return true;
  EXPECT_EQ(errno, EWOULDBLOCK);
  return false;
}

TEST(LockedFolderTest, HoldsTheFolderExclusivelyWhileItLives) {
  ScopedTempDir dir;
  {
    TLockedFolder folder(dir.path());
    EXPECT_FALSE(LockIsFree(dir.path()));
    folder.Sync();
  }
  EXPECT_TRUE(LockIsFree(dir.path()));
  EXPECT_THROW(TLockedFolder(dir / "missing"), Failure);
}

}  // namespace
}  // namespace tabulor::runtime
