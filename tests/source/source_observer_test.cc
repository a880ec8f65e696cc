// What a program sees of the reading through TSourceReader: every line with the number the
// converter gives it, the key each description line kept, the entries of each entry line, and
// where a failure happened.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "main/driver.h"
#include "runtime/failure.h"
#include "source/source_reader.h"
#include "test_support.h"

namespace tabulor::source {
namespace {

// The bytes of a source table in a memory file, as a descriptor the reader takes over.
runtime::Fd MemoryTable(const std::string& bytes) {
  int fd = memfd_create("table", 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  lseek(fd, 0, SEEK_SET);
  return runtime::Fd(fd);
}

// Writes down every call as a line of text.
class TRecorder : public TSourceObserver {
 public:
  void DescriptionLine(const TSourceLine& line, std::string_view kept_key) override {
    seen.push_back("d" + std::to_string(line.number) + " " + std::string(kept_key) +
                   (line.line_end == u'\n' ? "" : " lost"));
  }
  bool GoesOnAfter(const runtime::Failure&, const TSourceLine& line) override {
    seen.push_back("value failed on " + std::to_string(line.number));
    return goes_on;
  }
  void UnitWithoutLine() override { seen.push_back("unit"); }
  void EntryLine(const TSourceLine& line, const TEntryList& list, std::size_t first,
                 std::size_t count) override {
    std::string codes;
    for (std::size_t i = first; i < first + count; ++i)
      codes += " " + std::string(list.Code(*list.Added(i)));
    seen.push_back("e" + std::to_string(line.number) + codes +
                   (line.line_end == u'\n' ? "" : " lost"));
  }
  bool ShowsProgress() const override { return false; }

  bool goes_on = false;
  std::vector<std::string> seen;
};

struct TRead {
  std::vector<std::string> seen;
  std::string failure;  ///< the failure's message and line, "" for none
};

TRead Read(const std::u16string& text, bool goes_on = false) {
  testing::ScopedLocale locale("C.UTF-8");
  TRecorder recorder;
  recorder.goes_on = goes_on;
  TRead read;
  freq::TFrequencyList frequencies;
  TMBInfo info;
  TMBRule rule;
  TEntryList list;
  TSourceReader reader(MemoryTable("\xFF\xFE" + testing::Utf16Le(text)));
  try {
    EXPECT_TRUE(ReadSourceTable(reader, frequencies, info, rule, list, &recorder));
  } catch (const runtime::Failure& failure) {
    read.failure = failure.message() + " at " + std::to_string(reader.LineOfFailure(failure));
  }
  read.seen = recorder.seen;
  main::ResetRun();
  return read;
}

TEST(SourceObserver, SeesEveryLineNumberedAsTheConverterCountsThem) {
  TRead read = Read(u"[D]\r\nName=x\r\nc=1\r\n[Text]\r\n中a b\r\n\r\n国c\rX人d\r\n");
  EXPECT_EQ(read.failure, "");
  // The CR without LF ends line 7 and loses the unit after it.
  EXPECT_EQ(read.seen, (std::vector<std::string>{"d1 ", "d2 Name", "d3 ", "d4 ", "e5 a b", "e6",
                                                 "e7 c lost", "e8 d"}));
}

TEST(SourceObserver, NamesTheLineOfAFailure) {
  struct Case {
    std::u16string text;
    bool goes_on;
    std::vector<std::string> seen;
    std::string failure;
  } cases[] = {
      // The line being read runs into the end of the file.
      {u"[Text]\r\n中a\r\n国b", false, {"d1 ", "e2 a"}, "Read beyond end of file at 3"},
      // The line being handled holds a number that cannot be read.
      {u"x\r\nMaxCodes=q\r\n[Text]\r\n",
       false,
       {"d1 ", "value failed on 2"},
       "'q' is not a valid integer value at 2"},
      // An observer that goes on sees the line as keeping nothing, and the rest.
      {u"MaxCodes=q\r\n[Text]\r\n中a\r\n", true, {"value failed on 1", "d1 ", "d2 ", "e3 a"}, ""},
      // One unit after the last line end: in the description the next read fails, among the
      // entries reading ends.
      {u"x\r\nA", false, {"d1 ", "unit"}, "Read beyond end of file at 2"},
      {u"[Text]\r\n中a\r\nA", false, {"d1 ", "e2 a", "unit"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    TRead read = Read(c.text, c.goes_on);
    EXPECT_EQ(read.seen, c.seen);
    EXPECT_EQ(read.failure, c.failure);
  }
}

}  // namespace
}  // namespace tabulor::source
