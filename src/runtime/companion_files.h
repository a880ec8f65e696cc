// The names of the files that every program reads beside the table.
#pragma once

namespace tabulor::runtime {

/// The frequency list, read from the current directory.
inline constexpr const char* kFrequencyFileName = "pv.txt";
/// The header template, read from the current directory.
inline constexpr const char* kHeaderFileName = "header.txt";

}  // namespace tabulor::runtime
