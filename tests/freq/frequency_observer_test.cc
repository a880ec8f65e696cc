// What a program sees of the reading of pv.txt through TFrequencyReader: every line with its
// number and split, the rows kept, the numbers that cannot be read, END and the end of a file
// without it; and that a reading with an observer that goes on nowhere keeps what the
// converter's reading keeps, and fails where it fails.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "freq/frequency_reader.h"
#include "runtime/failure.h"
#include "test_support.h"

namespace tabulor::freq {
namespace {

// Writes down every call as a line of text.
class TRecorder : public TFrequencyObserver {
 public:
  bool Line(const TFrequencyRead& line) override {
    seen.push_back(std::to_string(line.number) + " '" + std::string(line.text) + "' '" +
                   std::string(line.split.word) + "'|'" + std::string(line.split.number) + "'" +
                   (line.value ? " =" + std::to_string(*line.value) : ""));
    return line.number != stop_at;
  }
  bool GoesOnAfterInvalidNumber(const TFrequencyRead& line) override {
    seen.push_back("invalid " + std::to_string(line.number));
    return goes_on;
  }
  void Row(const TFrequencyRead& line, std::size_t row) override {
    seen.push_back("row " + std::to_string(row) + " of " + std::to_string(line.number));
  }
  void EndLine(const TFrequencyRead& line) override {
    seen.push_back("end " + std::to_string(line.number));
  }
  bool GoesOnPastEnd(std::uint64_t lines) override {
    seen.push_back("past end after " + std::to_string(lines));
    return goes_on;
  }

  bool goes_on = true;
  std::uint64_t stop_at = 0;
  std::vector<std::string> seen;
};

struct TRead {
  std::vector<std::string> rows;  ///< "word value" of each row kept
  std::string failure;            ///< the failure's message and line, "" for none
};

// Reads `bytes` as pv.txt, with `observer` or without one.
TRead Read(const std::string& bytes, TFrequencyObserver* observer) {
  testing::ScopedTempDir dir;
  testing::WriteFile(dir / "pv.txt", bytes);
  TFrequencyList list;
  TRead read;
  TFrequencyReader reader(dir / "pv.txt");
  try {
    reader.Read(list, observer);
    reader.Close();
  } catch (const runtime::Failure& failure) {
    read.failure = failure.message() + " at " + std::to_string(reader.Lines());
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    read.rows.push_back(std::string(list.Word(i)) + " " + std::to_string(list.PV(i)));
  }
  return read;
}

TEST(FrequencyObserver, SeesEveryLineUpToEndAndGoesOnPastNumbersItCannotRead) {
  TRecorder recorder;
  TRead read = Read("w 1\r\n\nx 1.5\nb  $1F\nnone\nEND\nz 9\n", &recorder);
  EXPECT_EQ(recorder.seen,
            (std::vector<std::string>{
                "1 'w 1' 'w'|'1' =1", "row 0 of 1", "2 '' ''|''", "invalid 2",
                "3 'x 1.5' 'x'|'1.5'", "invalid 3", "4 'b  $1F' 'b'|' $1F' =31", "row 1 of 4",
                "5 'none' ''|'none'", "invalid 5", "6 'END' ''|'END'", "end 6"}));
  EXPECT_EQ(read.rows, (std::vector<std::string>{"w 1", "b 31"}));
  EXPECT_EQ(read.failure, "");
}

TEST(FrequencyObserver, SeesTheEndOfAFileWithoutEnd) {
  TRecorder recorder;
  EXPECT_EQ(Read("a 1\nb 2", &recorder).failure, "");
  EXPECT_EQ(recorder.seen.back(), "past end after 2");
  recorder.seen.clear();
  EXPECT_EQ(Read("", &recorder).failure, "");
  EXPECT_EQ(recorder.seen, std::vector<std::string>{"past end after 0"});
}

TEST(FrequencyObserver, EndsTheReadingWhereALineSaysSo) {
  TRecorder recorder;
  recorder.stop_at = 2;
  TRead read = Read("a 1\nb 2\nc 3\nEND\n", &recorder);
  EXPECT_EQ(recorder.seen,
            (std::vector<std::string>{"1 'a 1' 'a'|'1' =1", "row 0 of 1", "2 'b 2' 'b'|'2' =2"}));
  EXPECT_EQ(read.rows, std::vector<std::string>{"a 1"});
}

// An observer that goes on nowhere sees the converter's reading: the same rows, the same failure
// on the same line.
TEST(FrequencyObserver, ThatGoesOnNowhereReadsAsTheConverter) {
  const std::string cases[] = {
      "a 1\nb 2\nEND\n", "a 1\n\nb 2\nEND\n",    "a 1\nb 2 \nEND\n",
      "a 1\nb 2",        "\xEF\xBB\xBFw 1\nEND", "",
      "END\n\n",         "a 0x80000000\nEND\n",  "a 99999999999\nEND\n",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    TRecorder recorder;
    recorder.goes_on = false;
    TRead observed = Read(bytes, &recorder);
    TRead converted = Read(bytes, nullptr);
    EXPECT_EQ(observed.rows, converted.rows);
    EXPECT_EQ(observed.failure, converted.failure);
  }
  EXPECT_EQ(Read("a 1\nb 2", nullptr).failure, "'' is not a valid integer value at 3");
}

}  // namespace
}  // namespace tabulor::freq
