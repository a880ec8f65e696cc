// SCIM's text table read, written as tabulor writes it and read again (fuzz/reader_round_trip.h).
// The head of a written table is header.txt's, not the table's: name, keys and longest code are
// those of the template, so only the entries and their frequencies make the round trip.
#include "fuzz/reader_round_trip.h"
#include "writer/write_table.h"

namespace tabulor::fuzz {
namespace {

constexpr const char* kFiles[] = {"t.txt"};

constexpr std::string_view kHeader =
    "SCIM_Generic_Table_Phrase_Library_TEXT\n"
    "VERSION_1_0\n"
    "BEGIN_DEFINITION\n"
    "UUID = 7e2a1c90-5b1f-4d7e-9a55-0c1d2e3f4a5b\n"
    "SERIAL_NUMBER = 20270102\n"
    "NAME = t\n"
    "VALID_INPUT_CHARS = abcdefghijklmnopqrstuvwxyz\n"
    "MAX_KEY_LENGTH = 4\n";

TWrittenTable WriteScim(const source::TLocatedTable& table, const std::string& path) {
  static MemoryFile header("header.txt");
  static const bool put = (header.Put(kHeader), true);
  (void)put;
  TWrittenTable written;
  writer::WriteTable(path, table.entries);
  written.bytes = FileBytesAt(path);
  for (std::uint32_t i = 0; i < table.entries.Count(); ++i) written.lines.push_back(i);
  return written;
}

constexpr TRoundTripFormat kScim{.format = import::TableFormat::kScim,
                                 .files = kFiles,
                                 .keeps_frequencies = true,
                                 .write = WriteScim};

}  // namespace
}  // namespace tabulor::fuzz

TABULOR_READER_FUZZ_TARGET(tabulor::fuzz::kScim)
