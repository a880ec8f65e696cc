// The table written to standard output: the exact bytes of a run, with the table passing through
// the console's 128-byte buffer and the progress marks falling between its pieces.
#include <gtest/gtest.h>

#include <cstdint>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

constexpr std::size_t kConsoleBuffer = 128;

/// The positions (0 to total - 1, or the done counts) at which a progress mark is due: the share
/// done in percent, computed in extended precision, exceeds that of the last mark by more than 2.
class MarkRule {
 public:
  bool Due(std::uint64_t done, std::uint64_t total) {
    long double share = static_cast<long double>(done) / static_cast<long double>(total);
    long double percent = share * 100.0L;
    if (percent - static_cast<long double>(last_) <= 2.0L) return false;
    last_ = static_cast<std::int32_t>(done * 100 / total);
    return true;
  }

 private:
  std::int32_t last_ = 0;
};

/// Standard output as the table's buffer gives it: table bytes go out 128 at a time, when the
/// buffer is full; console messages go out at once.
class ConsoleModel {
 public:
  void Table(const std::string& bytes) {
    pending_ += bytes;
    while (pending_.size() >= kConsoleBuffer) {
      out_ += pending_.substr(0, kConsoleBuffer);
      pending_.erase(0, kConsoleBuffer);
    }
  }
  void CloseTable() {
    out_ += pending_;
    pending_.clear();
  }
  void Message(const std::string& text) { out_ += text; }
  const std::string& out() const { return out_; }

 private:
  std::string out_;
  std::string pending_;
};

/// UTF-8 of one character of the 16-bit range from U+0800 on.
std::string Utf8(char16_t unit) {
  return Bytes({0xE0 | (unit >> 12), 0x80 | ((unit >> 6) & 0x3F), 0x80 | (unit & 0x3F)});
}

using ConsoleTableTest = ProgramTest;

TEST_F(ConsoleTableTest, TableOnStandardOutputComesInBufferPiecesBetweenTheMarks) {
  // A header of some 600 bytes, whose pieces end inside its lines, and 60 entries that are
  // already in output order: one one-key entry, which gives the one prompt line, then two-key
  // codes of other first keys.
  std::string header;
  for (int line = 0; line < 12; ++line) {
    header += "### header line " + std::to_string(line) + ", long enough to matter here\n";
  }
  ASSERT_GT(header.size(), 4 * kConsoleBuffer);
  constexpr std::size_t kEntries = 60;
  std::vector<std::u16string> words, codes;
  for (std::size_t i = 0; i < kEntries; ++i) {
    words.push_back(std::u16string(1, static_cast<char16_t>(0x4E00 + i)));
    codes.push_back(i == 0 ? u"a"
                           : std::u16string{static_cast<char16_t>(u'b' + (i - 1) / 26),
                                            static_cast<char16_t>(u'a' + (i - 1) % 26)});
  }
  std::vector<std::u16string> lines = {u"[Description]", u"Name=T", u"[Text]"};
  for (std::size_t i = 0; i < kEntries; ++i) lines.push_back(words[i] + codes[i]);
  Put("header.txt", header);
  Put("pv.txt", Utf8(words[1][0]) + " 7\nEND\n");
  Put("table.txt", SourceTable(lines));

  ConsoleModel console;
  console.Message(kBanner + "Reading...  ");
  // Reading: after each entry line, the units read so far (the mark and every line with its
  // CR LF) against the units of the file.
  std::uint64_t total_units = Get("table.txt").size() / 2;
  std::uint64_t read_units = 1;
  MarkRule reading;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    read_units += lines[k].size() + 2;
    if (k >= 3 && reading.Due(read_units, total_units)) console.Message("#");
  }
  console.Message("\n");

  // Writing: the header with its prompt line and closing block, then one line per entry, each
  // after the mark that is due before it.
  console.Table(header + "a " + Utf8(words[0][0]) +
                "\nEND_CHAR_PROMPTS_DEFINITION\nEND_DEFINITION\n\n### Begin Table data.\n"
                "BEGIN_TABLE\n");
  console.Message("Writing...  ");
  MarkRule writing;
  for (std::size_t i = 0; i < kEntries; ++i) {
    if (writing.Due(i, kEntries)) console.Message("#");
    std::string code(codes[i].begin(), codes[i].end());
    console.Table(code + "\t" + Utf8(words[i][0]) + "\t" + (i == 1 ? "7" : "0") + "\n");
  }
  console.Table("END_TABLE\n");
  console.CloseTable();
  console.Message("\nOK\n");

  RunResult result = Run({"table.txt", ""});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, console.out());
}

}  // namespace
}  // namespace tabulor::testing
