#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tabulor::check {

/// The command line: tabulor-check [--max-per-kind=N] InFileName, or --help, or --version.
struct TCheckOptions {
  std::size_t max_per_kind = 10;
  std::string in_file_name;
  bool help = false;
  bool version = false;
  std::string error;  ///< why the command line cannot be used; empty when it can
};

TCheckOptions ParseOptions(const std::vector<std::string>& arguments);

inline constexpr const char* kCheckUsage = "usage: tabulor-check [--max-per-kind=N] InFileName";

}  // namespace tabulor::check
