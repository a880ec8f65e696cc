// tabulor-source: a table written back as a source table, with its pv.txt.
#pragma once

namespace tabulor::source_format {

/// The whole program, through the exporters' frame: the command line, the source table at
/// OutFileName and pv.txt beside it. Exit status 0 once the files are written, with or without
/// warnings; 1 after a failure, reported naming the file and line it happened at, with no file
/// written; 2 for a refused command line or OutFileName.
int RunSourceFormat(int argc, char** argv);

}  // namespace tabulor::source_format
