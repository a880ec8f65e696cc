// Whether a rename can put a new file in a path's place.
#pragma once

#include <string>

namespace tabulor::runtime {

/// Why a file renamed over `target` from beside it could not replace what is there, or "" when
/// it can: nothing is there, or a file (a symbolic link too) that this user may replace. A
/// folder, a mount point, an immutable or append-only file, and another user's file in a
/// folder with the sticky bit (unless the folder is this user's, or the user is root) cannot be
/// replaced. A failure to look is the input/output failure.
std::string WhyNotReplaceable(const std::string& target);

}  // namespace tabulor::runtime
