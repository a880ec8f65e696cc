#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "freq/frequency_list.h"
#include "source/located_table.h"

namespace tabulor::exporter {

/// Where an exporter's reading or writing stands, so that a failure names the file and the
/// line it happened at.
struct TExportPlace {
  std::string file;
  std::size_t line = 0;  ///< the line being read, from 1; 0 for the file as a whole
};

/// What an exporter (tabulor-fcitx5, tabulor-rime) tells the run they share.
struct TExporter {
  std::string_view name;
  std::string_view usage;
  std::string_view help;
  /// What OutBase is followed by in the names of the files written, such as ".txt".
  std::span<const std::string_view> extensions;
  /// Reads, plans and writes; `place` follows it, for the report of a failure.
  std::function<void(const std::string& in_file_name, const std::string& out_base,
                     TExportPlace& place)>
      convert;
};

/// The run of an exporter, `NAME InFileName OutBase`, through the program frame: the command
/// line and OutBase checked, then the conversion. A failure is reported as an error at the
/// place where it happened. Exit status kExitSuccess once the files are written, warnings or
/// not; kExitFailure after a failure, with no file written; kExitSevere for a refused command
/// line or OutBase.
int RunExporter(int argc, char** argv, const TExporter& exporter);

/// Why OutBase cannot be used, or "": it names a folder, or one of the files it names is one
/// that the run reads (the source table, pv.txt, header.txt) by whatever path.
std::string RefusedOutBase(const std::string& in_file_name, const std::string& out_base,
                           std::span<const std::string_view> extensions);

/// pv.txt from the current directory; a number that cannot be read names its line.
void LoadFrequencies(freq::TFrequencyList& frequencies, TExportPlace& place);
/// The source table through the shared reader, with the lines of its values and entries; a
/// failure names the line being read.
void ReadTable(const std::string& in_file_name, const freq::TFrequencyList& frequencies,
               source::TLocatedTable& table, TExportPlace& place);

/// A warning, or the report of a failure, on standard error; passed over where standard error
/// cannot take it, which the exit status then tells.
void WriteWarning(std::string_view text);
/// What was written, on standard output, passed over in the same way.
void WriteSummary(std::string_view text);
/// Warns, naming the source table, where the locale's character set is not UTF-8: the words
/// are then looked up in pv.txt in it, and those it cannot hold are missed.
void WarnOfTheLocale(const std::string& in_file_name);

}  // namespace tabulor::exporter
