#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tabulor::fcitx5 {

/// The source lines (from 1) of some entries, by reading the entry lines of the source table
/// once more and counting the entries each line gives, as the entry parser makes them.
/// `text_line` is the line of "[Text]"; `entries` are entry numbers in ascending order. The
/// entry parser keeps no line numbers, and only the entries named in warnings need them.
std::vector<std::uint32_t> EntryLines(const std::string& in_file_name, std::size_t text_line,
                                      const std::vector<std::uint32_t>& entries);

/// The line (from 1) at which reading the source table fails, by reading its lines once more;
/// 0 when they all read. The entry parser keeps no line numbers.
std::size_t LineOfReadFailure(const std::string& in_file_name);

}  // namespace tabulor::fcitx5
