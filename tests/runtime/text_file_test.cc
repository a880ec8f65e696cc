#include "runtime/text_file.h"

#include <gtest/gtest.h>

#include "runtime/failure.h"
#include "test_support.h"

namespace tabulor {
namespace {

using namespace tabulor::runtime;

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// Reads a file the way the stages do: a line, then its line end, until the end; by the pair
// TextReadLine and TextSkipLine, or by TextNextLine, which sees lines in place where it can.
std::vector<std::string> ReadLinesBy(const std::string& path, bool in_place, bool& at_end_after) {
  TextFile file;
  TextOpenRead(file, path);
  std::vector<std::string> lines;
  std::string storage;
  while (!TextAtEnd(file)) {
    if (in_place) {
      lines.emplace_back(TextNextLine(file, storage));
    } else {
      lines.push_back(TextReadLine(file));
      TextSkipLine(file);
    }
  }
  lines.push_back(TextReadLine(file));  // a read at the end gives an empty line
  at_end_after = TextAtEnd(file);
  TextClose(file);
  return lines;
}

// Both ways of reading must see the same lines.
std::vector<std::string> ReadLines(const std::string& path, bool& at_end_after) {
  bool at_end_in_place = false;
  std::vector<std::string> in_place = ReadLinesBy(path, true, at_end_in_place);
  std::vector<std::string> lines = ReadLinesBy(path, false, at_end_after);
  EXPECT_EQ(in_place, lines);
  EXPECT_EQ(at_end_in_place, at_end_after);
  return lines;
}

TEST(TextFile, LineRules) {
  std::string long_line(300, 'x');
  long_line[10] = '\0';
  long_line[20] = '\x1A';
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;  // the last one is the read at the end
  } cases[] = {
      {"ab\r\ncd\n", {"ab", "cd", ""}},
      {"a\rb\n", {"ab", ""}},
      {"ab\ncd", {"ab", "cd", ""}},
      {"", {""}},
      {"\n\r\n", {"", "", ""}},
      {"a\r", {"a", ""}},
      {"a\r\rb\r\r\n", {"ab", ""}},
      {long_line + "\n" + long_line, {long_line, long_line, ""}},
      {std::string(100000, 'y') + "\r\nz", {std::string(100000, 'y'), "z", ""}},
  };
  ScopedTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes.substr(0, 20)));
    WriteFile(dir / "f", c.bytes);
    bool at_end = false;
    EXPECT_EQ(ReadLines(dir / "f", at_end), c.lines);
    EXPECT_TRUE(at_end);
  }
}

TEST(TextFile, CrLfSplitAcrossBufferRefills) {
  // Put a CR LF pair and a lone CR at every offset around the buffer boundaries.
  ScopedTempDir dir;
  for (std::size_t size : {65535u, 65536u, 65537u}) {
    SCOPED_TRACE(size);
    std::string bytes(size - 1, 'a');
    WriteFile(dir / "f", bytes + "\r\nb\rc\n");
    bool at_end = false;
    EXPECT_EQ(ReadLines(dir / "f", at_end), (std::vector<std::string>{bytes, "bc", ""}));
  }
}

TEST(TextFile, LinesAcrossTheBufferBoundarySeenInPlace) {
  // Short lines, as in pv.txt, with one of them lying across the end of the first buffer.
  ScopedTempDir dir;
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; bytes.size() < kFileBufferSize + 100; ++i) {
    expected.push_back("w" + std::to_string(i) + " " + std::to_string(i % 7));
    bytes += expected.back() + (i % 2 == 0 ? "\n" : "\r\n");
  }
  expected.push_back("");
  WriteFile(dir / "f", bytes);
  bool at_end = false;
  EXPECT_EQ(ReadLines(dir / "f", at_end), expected);
}

TEST(TextFile, CountsLinesUpToAStopLine) {
  std::string long_line(kFileBufferSize - 2, 'x');  // its LF falls beyond the first buffer
  struct Case {
    std::string bytes;
    std::size_t lines;
  } cases[] = {
      {"a 1\nb 2\nEND\nc 3\n", 2}, {"END\n", 0}, {"a\r\nEND\r\nx", 1}, {"a\nb", 2},
      {"a\nENDX\nEND\n", 2},       {"", 0},      {"a\nEND", 1},        {long_line + "yz\nEND\n", 1},
  };
  ScopedTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes.substr(0, 20)));
    WriteFile(dir / "f", c.bytes);
    TextFile file;
    TextOpenRead(file, dir / "f");
    EXPECT_EQ(TextCountLinesUntil(file, "END"), c.lines);
    TextClose(file);
  }
}

TEST(TextFile, FailuresCarryTheSystemErrorNumber) {
  ScopedTempDir dir;
  TextFile file;
  try {
    TextOpenRead(file, dir / "missing");
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::kInOut);
    EXPECT_STREQ(failure.what(), "File not found");
  }
  try {
    TextCreate(file, dir / "no/such/dir");
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(), "File not found");
  }
  TextCreate(file, "/dev/full");
  TextWrite(file, "x");
  try {
    TextClose(file);
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(), "I/O error 28");
  }
}

TEST(TextFile, WritesBytesUnchangedAndCutsExistingFiles) {
  ScopedTempDir dir;
  WriteFile(dir / "out", std::string(200000, 'o'));
  std::string big(150000, 'b');
  std::string bytes = std::string("a\0\r\n\x1A", 5) + big + "z";
  TextFile file;
  TextCreate(file, dir / "out");
  TextWrite(file, bytes.substr(0, 5));
  TextWrite(file, big);
  TextWrite(file, "z");
  TextClose(file);
  EXPECT_EQ(ReadFile(dir / "out"), bytes);
}

TEST(FailureMessages, InOutMessagesByCode) {
  struct Case {
    int code;
    const char* message;
  } cases[] = {{2, "File not found"},
               {3, "Invalid filename"},
               {4, "Too many open files"},
               {5, "File access denied"},
               {100, "Read beyond end of file"},
               {101, "Disk full"},
               {106, "Invalid numeric input"},
               {13, "I/O error 13"},
               {28, "I/O error 28"}};
  for (const Case& c : cases) EXPECT_EQ(InOutMessage(c.code), c.message);
}

}  // namespace
}  // namespace tabulor
