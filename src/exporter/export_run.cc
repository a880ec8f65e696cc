#include "exporter/export_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "exporter/warnings.h"
#include "freq/frequency_reader.h"
#include "import/read_table.h"
#include "runtime/atomic_file.h"
#include "runtime/companion_files.h"
#include "runtime/escaped_text.h"
#include "runtime/failure.h"
#include "runtime/finding.h"
#include "runtime/joint_commit.h"
#include "runtime/locale_warning.h"
#include "runtime/locked_folder.h"
#include "runtime/program_frame.h"
#include "runtime/same_file.h"
#include "runtime/text_file.h"
#include "source/source_reader.h"

namespace tabulor::exporter {
namespace {

// A failure as an error at the place where it happened: "FILE:LINE:1: error: ..." where a line
// is known, "FILE: error: ..." for the file as a whole.
std::string FailureText(std::string_view program, const TExportPlace& place,
                        const runtime::Failure& failure) {
  std::string kind(runtime::FindingKindName(failure.kind()));
  if (place.line != 0) {
    return runtime::FormatFinding(
        {place.file, place.line, 1, runtime::Severity::kError, failure.message(), kind});
  }
  std::string text = place.file.empty() ? std::string(program) : place.file;
  return runtime::EscapedControls(text + ": error: " + failure.message()) + " [" + kind + "]";
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Warns, naming the source table, where the locale's character set is not UTF-8: the words are
// then looked up in pv.txt in it, and those it cannot hold are missed.
void WarnOfTheLocale(const std::string& in_file_name) {
  std::string message = runtime::LocaleMessage(
      "words are looked up in pv.txt in it, and those it cannot hold get the frequency 0, so "
      "their candidates keep the table's order");
  if (message.empty()) return;
  WriteWarning(
      runtime::FormatFinding({in_file_name, 1, 1, runtime::Severity::kWarning, std::move(message),
                              std::string(runtime::kLocaleCharsetKind)}));
}

// What the frame adds to every exporter's help: the formats it reads.
constexpr std::string_view kFromHelp =
    "\n"
    "A table of another format is read too, told from its content, or as --from says:\n"
    "      --from=FORMAT  source, scim (SCIM's text table), libime (libime's or\n"
    "                     fcitx4's text), rime (NAME.dict.yaml, its schema beside\n"
    "                     it) or cin; pv.txt is read for a source table only\n";

constexpr std::string_view kValueOptions[] = {"from"};

// A source table with pv.txt from the current directory; `fd` is the table open already, or
// none, for the table to be opened after pv.txt has been read.
void ReadSourceTable(const std::string& in_file_name, runtime::Fd fd, source::TLocatedTable& table,
                     TExportPlace& place) {
  WarnOfTheLocale(in_file_name);
  freq::TFrequencyList frequencies;
  LoadFrequencies(frequencies, place);
  ReadTable(in_file_name, std::move(fd), frequencies, table, place);
  // The order of the frequency look-ups is kept for the converter's sort, which no exporter
  // makes: its memory goes before the plan takes more.
  table.entries.Words().TakeFoldedPrefixOrder();
}

// A foreign table, which carries its own frequencies, with its reader's findings as warnings.
void ReadForeign(import::TableFormat format, const std::string& in_file_name,
                 import::TOpenedTable& opened, source::TLocatedTable& table, TExportPlace& place) {
  std::vector<runtime::TFinding> findings;
  import::TReadPlace read_place{in_file_name, 0};
  try {
    import::ReadForeignTable(format, in_file_name, opened, table, findings, read_place);
  } catch (const runtime::Failure&) {
    place = TExportPlace{read_place.file, read_place.line};
    for (const runtime::TFinding& finding : findings) WriteWarning(runtime::FormatFinding(finding));
    throw;
  }
  runtime::TFindingReport report;
  for (const runtime::TFinding& finding : findings) {
    if (std::string line = report.Add(finding); !line.empty()) WriteWarning(line);
  }
  for (const std::string& line : report.Overflow()) WriteWarning(line);
}

// The table with its frequencies, the plan, its warnings, then the files: each written beside
// its place and put there once all are whole. `from` is the format --from names, or nullopt
// for the one the table's content shows.
void Export(const TFormat& format, const std::string& in_file_name, const std::string& out_base,
            std::optional<import::TableFormat> from, TExportPlace& place) {
  source::TLocatedTable table;
  place = TExportPlace{in_file_name, 0};
  if (from == import::TableFormat::kSource) {
    // A table named a source table is read as the converter reads it: pv.txt first.
    ReadSourceTable(in_file_name, runtime::Fd(), table, place);
  } else {
    // The table is opened once, for its format and its reading alike.
    import::TOpenedTable opened = import::OpenTable(in_file_name);
    import::TableFormat table_format = from ? *from : import::FormatOf(opened);
    if (table_format == import::TableFormat::kSource) {
      ReadSourceTable(in_file_name, import::WholeTable(opened), table, place);
    } else {
      ReadForeign(table_format, in_file_name, opened, table, place);
    }
  }
  place = TExportPlace{in_file_name, 0};
  if (table.entries.Count() == 0) {
    throw runtime::Failure(runtime::FailureKind::kListIndex, "the table has no entries");
  }
  std::unique_ptr<TPlannedFiles> plan = format.plan({table, in_file_name, out_base});
  TWarnings warnings(in_file_name);
  plan->Warn(warnings);
  warnings.Finish();
  if (std::string refusal = plan->Refusal(); !refusal.empty()) {
    throw runtime::Failure(runtime::FailureKind::kListIndex, refusal);
  }
  std::vector<std::string> paths = OutPaths(format, out_base);
  // Every file goes to OutBase's folder, held by this run alone until all are in place.
  place = TExportPlace{paths.front(), 0};
  runtime::TLockedFolder folder(runtime::FolderOf(paths.front()));
  std::vector<std::unique_ptr<runtime::TAtomicFile>> files;
  std::vector<runtime::TAtomicFile*> committed;
  for (std::size_t index = 0; index < paths.size(); ++index) {
    if (!plan->Writes(index)) continue;
    place = TExportPlace{paths[index], 0};
    files.push_back(std::make_unique<runtime::TAtomicFile>(paths[index]));
    plan->Write(index, files.back()->File());
    files.back()->Close();
    committed.push_back(files.back().get());
  }
  runtime::CommitTogether(folder, committed, [&place](const std::string& path) {
    place = TExportPlace{path, 0};
  });
  place = TExportPlace{};
  for (std::size_t index = 0; index < paths.size(); ++index) {
    if (plan->Writes(index)) WriteSummary(plan->Summary(index, paths[index]));
  }
}

// One exporter's run: what the frame's handlers reach through a single pointer, so that making
// them allocates nothing.
struct TExportRun {
  const TFormat& format;
  runtime::TProgram program;
  TExportPlace place;
  // The format's help and the frame's, kept here: making them allocates nothing.
  std::array<char, 4096> help{};
  std::size_t help_size = 0;

  void JoinHelp() {
    for (std::string_view part : {format.help, kFromHelp}) {
      std::size_t size = std::min(part.size(), help.size() - help_size);
      std::copy_n(part.data(), size, help.data() + help_size);
      help_size += size;
    }
    program.help = std::string_view(help.data(), help_size);
  }

  int Run(const runtime::TCommandLine& command) {
    const std::vector<std::string>& operands = command.operands;
    if (operands.size() != 2) {
      return runtime::RefuseCommandLine(
          program, "expected two arguments, got " + std::to_string(operands.size()));
    }
    if (operands[0].empty() || operands[1].empty()) {
      return runtime::RefuseCommandLine(program, "a file name is empty");
    }
    std::string refused =
        RefusedOutPaths(operands[0], operands[1], OutPaths(format, operands[1]), format.out_name);
    if (!refused.empty()) {
      WriteWarning(std::string(format.name) + ": " + refused);
      return int{runtime::kExitSevere};
    }
    std::optional<import::TableFormat> from;
    if (std::string problem; !import::ReadFromOption(command, from, problem)) {
      return runtime::RefuseCommandLine(program, problem);
    }
    Export(format, operands[0], operands[1], from, place);
    return int{runtime::kExitSuccess};
  }

  void Report(const runtime::Failure& failure) const {
    WriteWarning(FailureText(format.name, place, failure));
  }
};

}  // namespace

std::string RefusedOutBase(const std::string& in_file_name, const std::string& out_base,
                           std::span<const std::string_view> extensions) {
  TFormat format;
  format.extensions = extensions;
  return RefusedOutPaths(in_file_name, out_base, OutPaths(format, out_base), format.out_name);
}

std::string RefusedOutPaths(const std::string& in_file_name, const std::string& out,
                            const std::vector<std::string>& paths, std::string_view out_name) {
  if (out.back() == '/' || IsFolder(out)) {
    return out + " is a folder; " + std::string(out_name) +
           " names the files to write, as in folder/name";
  }
  std::string choose = "; choose another " + std::string(out_name);
  for (std::size_t index = 0; index < paths.size(); ++index) {
    const std::string& path = paths[index];
    if (runtime::SameFile(path, in_file_name)) return path + " is the source table" + choose;
    for (const char* input : {runtime::kFrequencyFileName, runtime::kHeaderFileName}) {
      if (runtime::SameFile(path, input)) {
        return path + " is " + input + ", which the run reads" + choose;
      }
    }
    for (std::size_t other = 0; other < index; ++other) {
      if (std::filesystem::path(path).lexically_normal() ==
              std::filesystem::path(paths[other]).lexically_normal() ||
          runtime::SameFile(path, paths[other])) {
        return path + " would be written twice, as " + paths[other] + " too" + choose;
      }
    }
  }
  return "";
}

std::vector<std::string> OutPaths(const TFormat& format, const std::string& out) {
  if (format.paths != nullptr) return format.paths(out);
  std::vector<std::string> paths;
  for (std::string_view extension : format.extensions)
    paths.push_back(out + std::string(extension));
  return paths;
}

void LoadFrequencies(freq::TFrequencyList& frequencies, TExportPlace& place) {
  place = TExportPlace{runtime::kFrequencyFileName, 0};
  freq::TFrequencyReader reader(runtime::kFrequencyFileName);
  try {
    reader.Read(frequencies);
  } catch (const runtime::Failure& failure) {
    if (failure.kind() == runtime::FailureKind::kConvert) place.line = reader.Lines();
    throw;
  }
  reader.Close();
}

void ReadTable(const std::string& in_file_name, runtime::Fd fd,
               const freq::TFrequencyList& frequencies, source::TLocatedTable& table,
               TExportPlace& place) {
  place = TExportPlace{in_file_name, 0};
  source::TSourceReader reader =
      fd.valid() ? source::TSourceReader(std::move(fd)) : source::TSourceReader(in_file_name);
  try {
    source::ReadLocatedTable(reader, frequencies, table);
  } catch (const runtime::Failure& failure) {
    place.line = reader.LineOfFailure(failure);
    throw;
  }
  reader.Close();
}

int RunExporter(int argc, char** argv, const TFormat& format) {
  TExportRun run{format, {}, {}};
  run.program.name = format.name;
  run.program.usage = format.usage;
  run.JoinHelp();
  run.program.value_options = kValueOptions;
  run.program.run = [state = &run](const runtime::TCommandLine& command) {
    return state->Run(command);
  };
  run.program.report_failure = [state = &run](const runtime::Failure& failure) {
    state->Report(failure);
  };
  return runtime::RunProgram(argc, argv, run.program);
}

}  // namespace tabulor::exporter
