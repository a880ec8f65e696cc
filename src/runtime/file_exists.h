// Whether a file exists, as the effective user sees it.
#pragma once

#include <unistd.h>

#include <string>

namespace tabulor::runtime {

/// Whether a file of that name exists, as the effective user sees it; a test that opens
/// nothing, so that it neither blocks on a FIFO nor counts as a read.
inline bool Exists(const std::string& path) { return ::euidaccess(path.c_str(), F_OK) == 0; }

}  // namespace tabulor::runtime
