#include "runtime/replace_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/failure.h"
#include "runtime/locked_folder.h"

namespace tabulor::runtime {
namespace {

// The status of `path` itself (a link is not followed); false where nothing is there.
bool StatusOf(const std::string& path, unsigned mask, struct statx& status) {
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, mask, &status) == 0) return true;
  if (errno == ENOENT) return false;
  ThrowInOut(errno);
}

bool HasAttribute(const struct statx& status, unsigned long long attribute) {
  return (status.stx_attributes_mask & attribute) != 0 && (status.stx_attributes & attribute) != 0;
}

}  // namespace

std::string WhyNotReplaceable(const std::string& target) {
  struct statx status {};
  if (!StatusOf(target, STATX_TYPE | STATX_UID, status)) return "";
  if (S_ISDIR(status.stx_mode)) return "a folder is in its place";
  if (HasAttribute(status, STATX_ATTR_MOUNT_ROOT)) return "the file in its place is a mount point";
  if (HasAttribute(status, STATX_ATTR_IMMUTABLE) || HasAttribute(status, STATX_ATTR_APPEND)) {
    return "the file in its place is immutable or append-only";
  }
  uid_t user = ::geteuid();
  if (user == 0 || status.stx_uid == user) return "";
  struct statx folder {};
  if (StatusOf(FolderOf(target), STATX_MODE | STATX_UID, folder) &&
      (folder.stx_mode & S_ISVTX) != 0 && folder.stx_uid != user) {
    return "the file in its place is another user's, in a folder with the sticky bit";
  }
  return "";
}

}  // namespace tabulor::runtime
