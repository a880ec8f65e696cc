// The round trip that the readers' fuzz targets share: a foreign table read in process as the
// exporters read it, written in its own format by the project's writer for that format, and read
// again; what the format keeps must come back.
//
// Input: the files of one table, separated by lines "%%" (a format's first file, then the others
// it reads beside it, each missing where the input has no piece for it).
//
// Checks:
// - the table is opened and its format told (FormatOf) as the exporters do, and read with the
//   format's reader; a refusal is a failure of the input/output kind that names a file, and
//   anything else that escapes the reader is a finding;
// - where the reader accepts a table with entries, the format's writer writes it; that file is
//   told as the same format and read back without a failure;
// - every entry read is either written or counted among those the plan leaves out, which the
//   exporter warns of one by one; the entries read back are those written, in the written
//   order, with the same code and word, and the same frequency where the format keeps them;
// - the table read back, written again, gives the same bytes: its name, keys, longest code and
//   rules, where the format keeps them, came back as they were written.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "import/read_table.h"
#include "import/table_format.h"
#include "runtime/failure.h"
#include "runtime/text_file.h"
#include "source/located_table.h"

namespace tabulor::fuzz {

/// What a format's writer wrote of a table: the entry numbers of its lines in order, how many
/// entries the plan left out, each with its warning, the code as the file writes it, and the
/// bytes of every file written.
struct TWrittenTable {
  std::vector<std::uint32_t> lines;
  std::string bytes;
  std::size_t left_out = 0;
  bool fold_code_case = false;
};

/// A format as its fuzz target sees it: the file names (the table first, then the files read
/// beside it), whether entries keep their frequencies through the file, and its writer.
struct TRoundTripFormat {
  import::TableFormat format;
  std::span<const char* const> files;
  bool keeps_frequencies = false;
  /// The file written gives its frequencies but is read back in file order, which numbers the
  /// entries afresh: the second file written differs from the first in those numbers alone, and
  /// it is the second that must come back as it is.
  bool renumbers_frequencies = false;
  /// Writes `table` in the format to `path` (in a folder of its own, so that no file beside the
  /// input is read with it) and says what it wrote.
  TWrittenTable (*write)(const source::TLocatedTable& table, const std::string& path) = nullptr;
};

/// A table as one reader gave it, or nothing where it refused the file.
struct TReadOutcome {
  source::TLocatedTable table;
  std::vector<runtime::TFinding> findings;
  bool accepted = false;
};

/// Reads `path` as the exporters do: opened once, its format told from its first bytes (which
/// must not fail but where the file cannot be opened), then read as `format`.
inline void ReadAs(import::TableFormat format, const std::string& path, TReadOutcome& outcome) {
  import::TReadPlace place;
  try {
    import::TOpenedTable opened = import::OpenTable(path);
    try {
      (void)import::FormatOf(opened);
    } catch (const runtime::Failure& failure) {
      Check(failure.kind() == runtime::FailureKind::kInOut, "FormatOf failed otherwise");
    }
    import::ReadForeignTable(format, path, opened, outcome.table, outcome.findings, place);
    outcome.accepted = true;
  } catch (const runtime::Failure& failure) {
    Check(failure.kind() == runtime::FailureKind::kInOut ||
              failure.kind() == runtime::FailureKind::kConvert,
          [&] { return "a refusal of another kind: " + failure.message(); });
    Check(!place.file.empty(),
          [&] { return "a refusal that names no file: " + failure.message(); });
  }
}

inline std::string Utf8Code(const source::TEntryList& list, const source::TCChar& entry,
                            bool fold_case) {
  std::string code;
  runtime::AppendNarrowToUtf8(list.Code(entry), code);
  if (fold_case) {
    std::transform(code.begin(), code.end(), code.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  }
  return code;
}

inline std::string FileBytesAt(const std::string& path) {
  runtime::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) Fail("cannot open " + path);
  return ReadWhole(fd.get());
}

/// Writes the file at `path` with `write`, which is given it open, and gives its bytes.
template <typename Write>
std::string WriteFile(const std::string& path, Write&& write) {
  runtime::TextFile file;
  runtime::TextCreate(file, path);
  write(file);
  runtime::TextClose(file);
  return FileBytesAt(path);
}

/// The entry point of a target for `format`.
#define TABULOR_READER_FUZZ_TARGET(format)                                            \
  extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {                      \
    tabulor::fuzz::InitializeFileTarget(argc, argv);                                  \
    return 0;                                                                         \
  }                                                                                   \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    tabulor::fuzz::RunRoundTrip(format, data, size);                                  \
    return 0;                                                                         \
  }

// The entries read back are those written, in order.
inline void CheckEntriesBack(const TRoundTripFormat& format, const source::TLocatedTable& read,
                             const TWrittenTable& written, const source::TLocatedTable& back) {
  const source::TEntryList& first = read.entries;
  const source::TEntryList& second = back.entries;
  Check(written.lines.size() + written.left_out == first.Count(), [&] {
    return std::to_string(written.lines.size()) + " written and " +
           std::to_string(written.left_out) + " left out of " + std::to_string(first.Count());
  });
  Check(second.Count() == written.lines.size(), [&] {
    return std::to_string(written.lines.size()) + " written, " + std::to_string(second.Count()) +
           " read back";
  });
  for (std::size_t i = 0; i < written.lines.size(); ++i) {
    const source::TCChar& was = *first.Added(written.lines[i]);
    const source::TCChar& is = *second.Added(i);
    std::string code_was = Utf8Code(first, was, written.fold_code_case);
    std::string code_is = Utf8Code(second, is, false);
    Check(code_was == code_is && first.Word(was) == second.Word(is), [&] {
      return "line " + std::to_string(i + 1) + " read back as " + Show(code_is) + " " +
             Show(second.Word(is)) + ", written from " + Show(code_was) + " " +
             Show(first.Word(was));
    });
    Check(!format.keeps_frequencies || was.Freq == is.Freq, [&] {
      return "the frequency of " + Show(code_was) + " " + Show(first.Word(was)) + ": " +
             std::to_string(was.Freq) + " read back as " + std::to_string(is.Freq);
    });
  }
}

/// The whole round trip on one input.
inline void RunRoundTrip(const TRoundTripFormat& format, const std::uint8_t* data,
                         std::size_t size) {
  static std::vector<std::unique_ptr<MemoryFile>> inputs = [&] {
    std::vector<std::unique_ptr<MemoryFile>> made;
    for (const char* name : format.files) made.push_back(std::make_unique<MemoryFile>(name));
    return made;
  }();
  static const std::string out_folder = PrivateDirectory() + "/back";
  static const bool made_folder = ::mkdir(out_folder.c_str(), 0700) == 0;
  Check(made_folder, "cannot make the output folder");
  UseLocale("C.UTF-8");
  ResetGlobals();
  InPrivateDirectory here;

  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (const std::unique_ptr<MemoryFile>& file : inputs) {
    std::size_t end = rest.find("\n%%\n");
    bool present = file == inputs.front() || !rest.empty();
    file->SetPresent(present);
    file->Put(rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 4);
  }

  const std::string path = std::string(format.files.front());
  TReadOutcome read;
  ReadAs(format.format, path, read);
  if (!read.accepted || read.table.entries.Count() == 0) return;

  const std::string first_path = out_folder + "/" + path;
  TWrittenTable written = format.write(read.table, first_path);
  const std::string& first_bytes = written.bytes;
  Check(import::DetectFormat(FileBytesAt(first_path)) == format.format,
        [&] { return "the file written is told as another format: " + Show(first_bytes); });
  TReadOutcome back;
  ReadAs(format.format, first_path, back);
  Check(back.accepted, [&] { return "the file written is refused: " + Show(first_bytes); });
  CheckEntriesBack(format, read.table, written, back.table);

  TWrittenTable again = format.write(back.table, first_path);
  Check(again.left_out == 0, "an entry read back is left out");
  if (format.renumbers_frequencies) {
    TReadOutcome renumbered;
    ReadAs(format.format, first_path, renumbered);
    Check(renumbered.accepted, "the file written the second time is refused");
    written = std::move(again);
    again = format.write(renumbered.table, first_path);
  }
  const std::string& first_bytes_kept = written.bytes;
  const std::string& second_bytes = again.bytes;
  Check(first_bytes_kept == second_bytes, [&] {
    return "written again otherwise:\n" + Show(first_bytes_kept) + "\n" + Show(second_bytes);
  });
}

}  // namespace tabulor::fuzz
