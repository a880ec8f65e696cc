// Where an exporter's run stands, so that a failure names the file and line it happened at.
#pragma once

#include <cstddef>
#include <string>

namespace tabulor::exporter {

/// The file being read or written, and the line being read.
struct TExportPlace {
  std::string file;
  std::size_t line = 0;  ///< the line being read, from 1; 0 for the file as a whole
};

}  // namespace tabulor::exporter
