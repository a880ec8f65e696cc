// Whether two paths name one file.
#pragma once

#include <sys/stat.h>

#include <string>

namespace tabulor::runtime {

/// Whether two paths name one existing file: the same device and inode, so that another
/// spelling, a hard link or a symbolic link to it is seen through.
inline bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace tabulor::runtime
