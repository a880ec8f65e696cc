/*
 * Tells a table's format from at most its first 64 KiB and hands its reader a descriptor that
 * starts at the first byte. OpenTable fills the head, FormatOf runs DetectFormat over it and
 * throws where nothing fits, and WholeTable then gives up the descriptor, copying a pipe first.
 * FormatOf needs the head alone, so it works before or after WholeTable. The --from names and the
 * names in messages come from one list, kFormats.
 */
#include "import/table_format.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "runtime/failure.h"
#include "runtime/text_file.h"

namespace tabulor::import {
namespace {

struct TNamedFormat {
  std::string_view name;
  TableFormat format;
};

// Names and formats are looked up here in both directions, and FormatNames lists them in this
// order. A new format needs a row here and a larger array size.
constexpr std::array<TNamedFormat, 5> kFormats = {{{"source", TableFormat::kSource},
                                                   {"scim", TableFormat::kScim},
                                                   {"libime", TableFormat::kLibime},
                                                   {"rime", TableFormat::kRime},
                                                   {"cin", TableFormat::kCin}}};

// As much of a file as its format is told from: the .cin keys before %chardef and the comments
// before Rime's header fit in it many times over.
constexpr std::size_t kHeadSize = 64 * 1024;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The next line of `text` from `start`, without its line end, and `start` moved past it.
std::string_view NextLine(std::string_view text, std::size_t& start) {
  // Without a further line feed `end` is npos and `start` becomes text.size(), which ends the
  // caller's loop. For "a\r\nb" the first call returns "a" and leaves `start` at 3, the second
  // returns "b" and leaves it at 4.
  std::size_t end = text.find('\n', start);
  std::string_view line =
      text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  start = end == std::string_view::npos ? text.size() : end + 1;
  // Blanks are cut at the end alone, so "--- " still equals "---", while an indented key keeps its
  // indentation and does not pass for one at the margin.
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  return line;
}

bool IsRimeHeaderKey(std::string_view line) {
  return line.starts_with("name:") || line.starts_with("columns:");
}

// The first line of UTF-16 text (low byte first) after its byte-order mark, each unit beyond
// ASCII as "?": enough to see a foreign table's first line saved in UTF-16.
std::string FirstLineOfUtf16(std::string_view head) {
  std::string line;
  // Starts behind the two bytes of the mark, and a lone last byte is left out. FF FE 53 00 43 00
  // 0A 00 gives "SC".
  for (std::size_t at = 2; at + 1 < head.size(); at += 2) {
    char low = head[at];
    // The high byte must be zero as well: U+4E0A is stored as 0A 4E, and its low byte alone would
    // look like a line feed.
    bool ascii = head[at + 1] == '\0' && static_cast<unsigned char>(low) < 0x80;
    if (ascii && (low == '\n' || low == '\r')) break;
    line += ascii ? low : '?';
  }
  return line;
}

}  // namespace

std::string_view FormatName(TableFormat format) {
  for (const TNamedFormat& named : kFormats) {
    if (named.format == format) return named.name;
  }
  // Reached only by a value that has no row in kFormats.
  return "source";
}

// The spelling must match exactly, so "Rime" gives nullopt.
std::optional<TableFormat> ParseFormatName(std::string_view name) {
  for (const TNamedFormat& named : kFormats) {
    if (named.name == name) return named.format;
  }
  return std::nullopt;
}

std::string FormatNames() {
  std::string names;
  for (const TNamedFormat& named : kFormats) {
    if (!names.empty()) names += ", ";
    names += named.name;
  }
  return names;
}

bool ReadFromOption(const runtime::TCommandLine& command, std::optional<TableFormat>& from,
                    std::string& problem) {
  // Cleared first, so no earlier value survives. `from` is empty both when the option is absent
  // and when its name is unknown; only the return value tells the two apart.
  from = std::nullopt;
  auto given = command.values.find("from");
  if (given == command.values.end()) return true;
  from = ParseFormatName(given->second);
  if (from) return true;
  problem = "--from takes one of " + FormatNames() + ", not '" + given->second + "'";
  return false;
}

std::optional<TableFormat> DetectFormat(std::string_view head) {
  // Checked before the text is split into lines, as UTF-16 would not match the UTF-8 patterns
  // below. FormatOf looks further into such a file.
  if (head.starts_with("\xFF\xFE")) return TableFormat::kSource;
  if (head.starts_with(kUtf8Mark)) head.remove_prefix(kUtf8Mark.size());
  std::size_t start = 0;
  // SCIM's line counts only as the first one. The loop below sets `start` back to 0, so this same
  // line is tested for the other formats too.
  if (NextLine(head, start) == "SCIM_Generic_Table_Phrase_Library_TEXT") {
    return TableFormat::kScim;
  }
  bool in_yaml = false;
  for (start = 0; start < head.size();) {
    std::string_view line = NextLine(head, start);
    if (line.starts_with("KeyCode=") || line.starts_with("键码=") || line == "[Data]" ||
        line == "[数据]") {
      return TableFormat::kLibime;
    }
    if (line.starts_with("%gen_inp") || line.starts_with("%chardef")) return TableFormat::kCin;
    // A "name:" or "columns:" counts only between "---" and "...". "name: x" ahead of any "---" is
    // passed over; after it, the answer is kRime.
    if (line == "---" || line.starts_with("--- ")) in_yaml = true;
    if (in_yaml && IsRimeHeaderKey(line)) return TableFormat::kRime;
    if (line == "...") in_yaml = false;
  }
  return std::nullopt;
}

std::string_view LookedFor() {
  return "neither a source table (UTF-16 with the byte-order mark FF FE), SCIM's text table "
         "(first line SCIM_Generic_Table_Phrase_Library_TEXT), libime's or fcitx4's text "
         "(a KeyCode= or [Data] line), Rime's dictionary (a YAML header, ---, with name: or "
         "columns:) nor a .cin file (%gen_inp or %chardef); --from=FORMAT names one";
}

TOpenedTable OpenTable(const std::string& path) {
  TOpenedTable table;
  table.fd = runtime::Fd(runtime::OpenRetrying(path.c_str(), O_RDONLY));
  if (!table.fd.valid()) runtime::ThrowInOut(errno);
  struct stat status {};
  // If fstat fails, the file is treated like a pipe: its head counts as taken, and WholeTable
  // copies it.
  bool regular = ::fstat(table.fd.get(), &status) == 0 && S_ISREG(status.st_mode);
  table.head.resize(kHeadSize);
  ssize_t got;
  do {
    // pread leaves the file offset at 0, so WholeTable can pass on the same descriptor. A pipe has
    // no offset to read at, and what is read from it is gone.
    got = regular ? ::pread(table.fd.get(), table.head.data(), table.head.size(), 0)
                  : ::read(table.fd.get(), table.head.data(), table.head.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) runtime::ThrowInOut(errno);
  // Cut to the bytes that came. An empty file leaves an empty head, which FormatOf refuses.
  table.head.resize(static_cast<std::size_t>(got));
  table.head_taken = !regular;
  return table;
}

runtime::Fd WholeTable(TOpenedTable& table) {
  // Ownership passes to the caller, so the descriptor in `table` is not to be used afterwards.
  if (!table.head_taken) return std::move(table.fd);
  runtime::Fd copy(::memfd_create("tabulor-table", MFD_CLOEXEC));
  if (!copy.valid()) runtime::ThrowInOut(errno);
  // The head goes first: the pipe no longer holds these bytes, and the loop below copies only what
  // follows them.
  runtime::WriteAll(copy.get(), table.head);
  std::string block(kHeadSize, '\0');
  for (;;) {
    ssize_t got = ::read(table.fd.get(), block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) runtime::ThrowInOut(errno);
    if (got == 0) break;
    runtime::WriteAll(copy.get(), std::string_view(block.data(), static_cast<std::size_t>(got)));
  }
  // The reader begins at the current offset, which must therefore be back at the first byte.
  if (::lseek(copy.get(), 0, SEEK_SET) != 0) runtime::ThrowInOut(errno);
  table.fd = runtime::Fd();
  table.head_taken = false;
  return copy;
}

TableFormat FormatOf(const TOpenedTable& table) {
  std::optional<TableFormat> format = DetectFormat(table.head);
  // A foreign table saved as UTF-16 with its mark would be read as a source table, which it is
  // not: its first line tells.
  if (format == TableFormat::kSource) {
    // The line comes back without its mark and with "?" for units beyond ASCII, so the second
    // DetectFormat tests it as plain text. Where it finds nothing, the answer kSource stands.
    std::optional<TableFormat> foreign = DetectFormat(FirstLineOfUtf16(table.head));
    if (foreign.has_value() && foreign != TableFormat::kSource) {
      throw runtime::Failure(runtime::FailureKind::kInOut,
                             "File format error! The table is " +
                                 std::string(FormatName(*foreign)) +
                                 " text saved as UTF-16 (it begins with FF FE), which is read as "
                                 "UTF-8 alone: iconv -f UTF-16 -t UTF-8 converts it");
    }
  }
  if (format.has_value()) return *format;
  std::string hint;
  if (table.head.starts_with("\xFE\xFF")) hint = " (it begins with FE FF: UTF-16 high byte first)";
  throw runtime::Failure(
      runtime::FailureKind::kInOut,
      std::string("File format error! The table is ") + std::string(LookedFor()) + hint);
}

}  // namespace tabulor::import
