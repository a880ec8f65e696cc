// tabulor-cin: the source table as a .cin file, for hime, gcin, OpenVanilla, PIME and jscin.
#pragma once

namespace tabulor::cin {

/// The whole program, through the exporters' frame: the command line, the conversion into
/// OutBase.cin. Exit status 0 once the file is written, with or without warnings; 1 after a
/// failure, reported naming the file and line it happened at, with no file written; 2 for a
/// refused command line or OutBase.
int RunCin(int argc, char** argv);

}  // namespace tabulor::cin
