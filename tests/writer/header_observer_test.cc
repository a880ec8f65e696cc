// What a program sees of the reading of header.txt through THeaderReader: every line with its
// number, its bytes as they are and its line end, in the lines that the converter copies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/encoding.h"
#include "test_support.h"
#include "writer/header_reader.h"

namespace tabulor::writer {
namespace {

// Writes down every line, and stops after `stop_at`.
class TRecorder : public THeaderObserver {
 public:
  bool Line(const THeaderLine& line) override {
    seen.push_back(std::to_string(line.number) + " '" + std::string(line.bytes) + "'" +
                   (line.ended_in_crlf ? " crlf" : ""));
    text += runtime::NarrowToWide(line.bytes) + u"\n";
    return line.number != stop_at;
  }

  std::uint64_t stop_at = 0;
  std::vector<std::string> seen;
  std::u16string text;  ///< the lines as the converter copies them
};

TEST(HeaderObserver, SeesEveryLineAsTheConverterCopiesIt) {
  testing::ScopedLocale locale("C.UTF-8");
  testing::ScopedTempDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> seen;
  } cases[] = {
      {"", {}},
      {"a\r\nb\n\nc", {"1 'a' crlf", "2 'b'", "3 ''", "4 'c'"}},
      {"\xEF\xBB\xBFx\ry\r\n\xFF\n", {"1 '\xEF\xBB\xBFxy' crlf", "2 '\xFF'"}},
      {std::string("N\0L\n", 4), {std::string("1 'N\0L'", 7)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    testing::WriteFile(dir / "h", c.bytes);
    TRecorder recorder;
    THeaderReader observed(dir / "h");
    observed.Read(recorder);
    observed.Close();
    EXPECT_EQ(recorder.seen, c.seen);
    THeaderReader converted(dir / "h");
    EXPECT_EQ(converted.ReadText(), recorder.text);
    converted.Close();
  }
}

TEST(HeaderObserver, EndsTheReadingWhereALineSaysSo) {
  testing::ScopedTempDir dir;
  testing::WriteFile(dir / "h", "a\nb\nc\n");
  TRecorder recorder;
  recorder.stop_at = 2;
  THeaderReader reader(dir / "h");
  reader.Read(recorder);
  reader.Close();
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"1 'a'", "2 'b'"}));
}

}  // namespace
}  // namespace tabulor::writer
