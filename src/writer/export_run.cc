/*
 * Runs a program that exports a table: it checks the two operands, refuses output names that would
 * overwrite an input, calls the exporter's convert and turns a failure into a message. The
 * failure's location travels in a TExportPlace that RunExporter owns and convert gets as an
 * argument. LoadFrequencies and ReadTable set it to their file before opening it, and add a line
 * once a reader can tell it. A step that does not set the place first would have its failure
 * reported at the previous one.
 */
#include "writer/export_run.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "freq/frequency_reader.h"
#include "runtime/companion_files.h"
#include "runtime/encoding.h"
#include "runtime/escaped_text.h"
#include "runtime/failure.h"
#include "runtime/finding.h"
#include "runtime/program_frame.h"
#include "runtime/same_file.h"
#include "runtime/text_file.h"
#include "source/source_reader.h"

namespace tabulor::writer {
namespace {

// The stable name of a failure, shown in brackets after it.
std::string_view FailureName(runtime::FailureKind kind) {
  // kOutOfMemory leaves the switch and shares the last return with any value the cases do not
  // name.
  switch (kind) {
    case runtime::FailureKind::kInOut:
      return "input-output";
    case runtime::FailureKind::kConvert:
      return "invalid-number";
    case runtime::FailureKind::kListIndex:
      return "empty-table";
    case runtime::FailureKind::kCodesetConversion:
      return "codeset";
    case runtime::FailureKind::kControlC:
    case runtime::FailureKind::kQuit:
      return "interrupted";
    case runtime::FailureKind::kOutOfMemory:
      break;
  }
  return "out-of-memory";
}

// A failure as an error at the place where it happened: "FILE:LINE:1: error: ..." where a line
// is known, "FILE: error: ..." for the file as a whole.
std::string FailureText(std::string_view program, const TExportPlace& place,
                        const runtime::Failure& failure) {
  runtime::TFinding finding{place.file,
                            place.line,
                            1,
                            runtime::Severity::kError,
                            failure.message(),
                            std::string(FailureName(failure.kind()))};
  if (place.line != 0) return runtime::FormatFinding(finding);
  std::string text = place.file.empty() ? std::string(program) : place.file;
  return runtime::EscapedControls(text + ": error: " + failure.message()) + " [" + finding.kind +
         "]";
}

bool IsFolder(const std::string& path) {
  // stat follows symbolic links, so a link to a folder counts as one. Where stat fails, as for a
  // path that does not exist yet, the answer is false and the name is not refused here.
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

// Gives the reason for refusing, or an empty string. `out_base` must not be empty, because back()
// is called on it; RunExporter rules that out first.
std::string RefusedOutBase(const std::string& in_file_name, const std::string& out_base,
                           std::span<const std::string_view> extensions) {
  if (out_base.back() == '/' || IsFolder(out_base)) {
    return out_base + " is a folder; OutBase names the files to write, as in folder/name";
  }
  for (std::string_view extension : extensions) {
    // Each file to be written is checked by its full name: base out/t with extensions .a and .b
    // has out/t.a and out/t.b compared with the source table, pv.txt and header.txt.
    std::string out = out_base + std::string(extension);
    if (runtime::SameFile(out, in_file_name)) {
      return out + " is the source table; choose another OutBase";
    }
    for (const char* input : {runtime::kFrequencyFileName, runtime::kHeaderFileName}) {
      if (runtime::SameFile(out, input)) {
        return out + " is " + input + ", which the run reads; choose another OutBase";
      }
    }
  }
  return "";
}

void LoadFrequencies(freq::TFrequencyList& frequencies, TExportPlace& place) {
  // Set before the reader is made, so that a failure to open is already reported for this file, as
  // a whole.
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

void ReadTable(const std::string& in_file_name, const freq::TFrequencyList& frequencies,
               source::TLocatedTable& table, TExportPlace& place) {
  place = TExportPlace{in_file_name, 0};
  source::TSourceReader reader(in_file_name);
  try {
    source::ReadLocatedTable(reader, frequencies, table);
  } catch (const runtime::Failure& failure) {
    // The reader is asked for every kind of failure, since it works out the line from the failure
    // itself.
    place.line = reader.LineOfFailure(failure);
    throw;
  }
  reader.Close();
}

// Warnings go to standard error and summaries to standard output, so they can be redirected apart.
// The outcome of the write is not looked at.
void WriteWarning(std::string_view text) { runtime::TryWriteAll(STDERR_FILENO, text, "\n"); }

void WriteSummary(std::string_view text) { runtime::TryWriteAll(STDOUT_FILENO, text, "\n"); }

void WarnOfTheLocale(const std::string& in_file_name) {
  if (runtime::encoding::NarrowIsUtf8()) return;
  // Copied into a string at once, because a later nl_langinfo or setlocale call may overwrite the
  // text returned.
  std::string charset = nl_langinfo(CODESET);
  WriteWarning(runtime::FormatFinding(
      {in_file_name, 1, 1, runtime::Severity::kWarning,
       "the locale's character set is " + charset +
           ", not UTF-8: words are looked up in pv.txt in it, and those it cannot hold get the "
           "frequency 0, so their candidates keep the table's order; run with LC_ALL=C.UTF-8",
       "locale-charset"}));
}

// The try covers the whole body, including the set-up before RunProgram. Its handler can use the
// parameters but none of the locals, so it names the program through `exporter`.
int RunExporter(int argc, char** argv, const TExporter& exporter) try {
  // Shared by the two lambdas below: run lets convert fill it in, and report_failure reads it
  // afterwards.
  TExportPlace place;
  runtime::TProgram program;
  program.name = exporter.name;
  program.usage = exporter.usage;
  program.help = exporter.help;
  program.run = [&](const runtime::TCommandLine& command) {
    const std::vector<std::string>& operands = command.operands;
    if (operands.size() != 2) {
      return runtime::RefuseCommandLine(
          program, "expected two arguments, got " + std::to_string(operands.size()));
    }
    // Must come before RefusedOutBase, which reads the last character of the second operand.
    if (operands[0].empty() || operands[1].empty()) {
      return runtime::RefuseCommandLine(program, "a file name is empty");
    }
    std::string refused = RefusedOutBase(operands[0], operands[1], exporter.extensions);
    if (!refused.empty()) {
      WriteWarning(std::string(exporter.name) + ": " + refused);
      // The lambda's return type is deduced, so all its returns must have one type; the braces
      // turn the exit constants into int.
      return int{runtime::kExitSevere};
    }
    WarnOfTheLocale(operands[0]);
    exporter.convert(operands[0], operands[1], place);
    return int{runtime::kExitSuccess};
  };
  program.report_failure = [&](const runtime::Failure& failure) {
    WriteWarning(FailureText(exporter.name, place, failure));
  };
  return runtime::RunProgram(argc, argv, program);
} catch (const std::bad_alloc&) {  // before the frame could catch it
  // Passes the pieces separately instead of joining them into a new string, as memory has just run
  // out.
  runtime::TryWriteAll(STDERR_FILENO, exporter.name, ": error: Out of memory [out-of-memory]\n");
  return runtime::kExitFailure;
}

}  // namespace tabulor::writer
