// The source table's byte-order mark and byte order, told from its first bytes.
#pragma once

#include <string>
#include <string_view>

#include "check/reporter.h"

namespace tabulor::check {

/// Reports the source table's byte-order mark and byte order, told from its first bytes
/// (`head`), naming the command that converts a table in another form. True when the file is
/// UTF-16 little-endian with its mark, the only form the converter reads.
bool CheckSourceEncoding(TReporter& reporter, const std::string& path, std::string_view head);

}  // namespace tabulor::check
