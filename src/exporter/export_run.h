// The run that every exporter shares: command line, reading, plan, warnings, files, summary.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/export_place.h"
#include "exporter/format.h"
#include "freq/frequency_list.h"
#include "runtime/fd.h"
#include "source/located_table.h"

namespace tabulor::exporter {

/// The run of an exporter, `NAME InFileName OutBase`, through the program frame: the command
/// line and OutBase checked; pv.txt and the table read; an empty table refused; the format's
/// plan, its warnings, its files, each written whole and put in place together; a line about
/// each. A failure is reported as an error at the place where it happened. Exit status
/// kExitSuccess once the files are written, warnings or not; kExitFailure after a failure, with
/// no file written; kExitSevere for a refused command line or OutBase.
int RunExporter(int argc, char** argv, const TFormat& format);

/// Why OutBase cannot be used, or "": it names a folder, or one of the files it names is one
/// that the run reads (the source table, pv.txt, header.txt) by whatever path.
std::string RefusedOutBase(const std::string& in_file_name, const std::string& out_base,
                           std::span<const std::string_view> extensions);
/// The same for the files at `paths`, made from the operand `out` that the usage line calls
/// `out_name`; two of them that name one file are refused too.
std::string RefusedOutPaths(const std::string& in_file_name, const std::string& out,
                            const std::vector<std::string>& paths, std::string_view out_name);
/// The paths of the files that `format` writes for the operand `out`.
std::vector<std::string> OutPaths(const TFormat& format, const std::string& out);

/// pv.txt from the current directory; a number that cannot be read names its line.
void LoadFrequencies(freq::TFrequencyList& frequencies, TExportPlace& place);
/// The source table through the shared reader, from `fd`, the table opened (or, where `fd` is
/// empty, opened here); with the lines of its values and entries; a failure names the line
/// being read.
void ReadTable(const std::string& in_file_name, runtime::Fd fd,
               const freq::TFrequencyList& frequencies, source::TLocatedTable& table,
               TExportPlace& place);

}  // namespace tabulor::exporter
