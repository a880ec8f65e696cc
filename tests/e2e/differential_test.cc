// The program with its fast paths must write exactly what the plain build writes, on tables
// full of the cases where fast paths could go wrong.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string_view>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

// Words: CJK, Latin-1 letters, a character beyond U+FFFF, lone surrogates, letters that sort
// differently once folded, a letter that a stateful character set holds back.
const std::vector<std::u16string> kPieces = {
    u"中", u"国", u"人", u"é",  u"É", u"\xD840\xDC00", u"\xD800", u"\xDC00",
    u"Z",  u"_",  u"ÿ",  u"文", u"Ê"};
const std::vector<std::u16string> kCodes = {
    u"a", u"A",  u"b",   u"ab",  u"AB",       u"aB",       u"ba",       u"é",  u"zz", u"Zz",
    u"_", u"a_", u"abc", u"ABC", u"abcdefgh", u"ABCDEFGH", u"abcdéfgh", u"aÊ", u"ê"};

std::u16string RandomWord(std::mt19937& random) {
  std::u16string word;
  std::size_t length = 1 + random() % 5;
  for (std::size_t i = 0; i < length; ++i) word += kPieces[random() % kPieces.size()];
  return word;
}

/// A phrase whose table line is longer than any piece the writer gathers (72 KiB). For ASCII it
/// is letters but for two CJK units at its end: a phrase refused unit by unit would cost the
/// plain build seconds in iconv's refusals, while two of them still put refusals in it.
std::u16string LongPhrase(const char* charset) {
  if (std::string_view(charset) == "ASCII") return std::u16string(80000, u'Z') + u"长句";
  return std::u16string(30000, u'长') + u"句";
}

struct Table {
  std::string source, pv, header;
};

Table MakeTable(unsigned seed, const char* charset) {
  std::mt19937 random(seed);
  std::vector<std::u16string> words;
  for (int i = 0; i < 300; ++i) words.push_back(RandomWord(random));
  std::vector<std::u16string> lines = {u"[Description]", u"Name=Diff", u"MaxElement=2", u"[Text]"};
  for (int i = 0; i < 2500; ++i) {
    std::u16string line = words[random() % words.size()];
    std::size_t keys = 1 + random() % 3;
    for (std::size_t k = 0; k < keys; ++k) {
      if (k > 0) line += random() % 10 == 0 ? u"  " : u" ";
      // Keys must start with a lower-case letter right after the word.
      std::u16string code = kCodes[random() % kCodes.size()];
      if (k == 0 && !(code[0] >= u'a' && code[0] <= u'z')) code = u"q" + code;
      line += code;
    }
    lines.push_back(line);
    if (random() % 20 == 0) lines.push_back(line);  // repeated lines
  }
  // A phrase whose table lines are longer than any piece the writer gathers; its keys are its
  // own, so that the plain build never compares the phrase itself, which is slow there.
  lines.push_back(LongPhrase(charset) + u"zlong zlonger");
  // pv.txt: mostly sorted by bytes, with repeated words and a few out of order.
  std::multimap<std::string, int> rows;
  for (std::size_t i = 0; i < words.size(); i += 2) {
    std::string word = PvWord(words[i], charset);
    rows.emplace(word, static_cast<int>(random() % 100000) - 50);
    if (i % 7 == 0) rows.emplace(word, static_cast<int>(random() % 10));
  }
  std::string pv;
  int n = 0;
  for (const auto& [word, value] : rows) {
    pv += word + " " + std::to_string(value) + "\n";
    if (++n % 50 == 0) pv += "中 5\n";  // out of order
  }
  pv += "END\n";
  std::string header = PvWord(u"SCIM_Generic_Table_Phrase_Library_TEXT\nNAME = 差分 é\n", charset) +
                       "\xFF\x80 raw bytes\n";
  return {SourceTable(lines), pv, header};
}

class DifferentialTest : public ProgramTest {
 protected:
  static void SetUpTestSuite() {
    locales_ = new ScopedTempDir();
    // Locales whose character sets go through iconv, one of them stateful; made here, since
    // images rarely ship them.
    have_gb18030_ = MakeLocale(*locales_, "zh_CN", "GB18030");
    have_big5_hkscs_ = MakeLocale(*locales_, "zh_HK", "BIG5-HKSCS");
  }
  static void TearDownTestSuite() { delete locales_; }

  void Compare(const std::vector<std::string>& environment, const char* charset) {
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(seed);
      Table table = MakeTable(seed, charset);
      RunResult results[2];
      std::string outputs[2];
      for (int plain = 0; plain < 2; ++plain) {
        FreshDirectory();
        Put("table.txt", table.source);
        Put("pv.txt", table.pv);
        Put("header.txt", table.header);
        TRunRequest launch = Launch({"table.txt", "out.txt"});
        launch.binary = plain ? TABULOR_PLAIN_BINARY : TABULOR_BINARY;
        launch.environment = environment;
        results[plain] = RunProgram(launch);
        outputs[plain] = Get("out.txt");
      }
      EXPECT_EQ(results[0].status, 0) << results[0].err;
      EXPECT_EQ(results[0].out, results[1].out);
      EXPECT_EQ(results[0].err, results[1].err);
      EXPECT_EQ(results[0].status, results[1].status);
      EXPECT_GT(outputs[0].size(), 10000u);
      EXPECT_TRUE(outputs[0] == outputs[1]) << "output tables differ";
      // Both builds write the longest lines the same way, so look for one of them.
      std::string long_phrase = PvWord(LongPhrase(charset), "UTF-8");
      EXPECT_NE(outputs[0].find("\nzlong\t" + long_phrase + "\t0\n"), std::string::npos);
    }
  }

  static inline ScopedTempDir* locales_ = nullptr;
  static inline bool have_gb18030_ = false;
  static inline bool have_big5_hkscs_ = false;
};

TEST_F(DifferentialTest, Utf8Locale) { Compare({"LC_ALL=C.UTF-8"}, "UTF-8"); }

TEST_F(DifferentialTest, CLocale) { Compare({"LC_ALL=C"}, "ASCII"); }

TEST_F(DifferentialTest, Gb18030LocaleThroughIconv) {
  if (!have_gb18030_) GTEST_SKIP() << "localedef could not make a GB18030 locale here";
  Compare({"LOCPATH=" + locales_->path(), "LC_ALL=zh_CN.GB18030"}, "GB18030");
}

// BIG5-HKSCS holds a character back while it waits for a combining mark that may follow.
TEST_F(DifferentialTest, Big5HkscsLocaleThroughIconv) {
  if (!have_big5_hkscs_) {
    GTEST_SKIP() << "localedef could not make a BIG5-HKSCS locale here (are the locale "
                    "sources, Debian's package locales, installed?)";
  }
  Compare({"LOCPATH=" + locales_->path(), "LC_ALL=zh_HK.BIG5-HKSCS"}, "BIG5-HKSCS");
}

TEST_F(DifferentialTest, HardOrdersForThePartition) {
  // Orders where the pivots split off a few entries per pass, so that the sort goes on with
  // its range tree; the -ties tables hold groups of entries that compare as equal, by codes in
  // other cases, beside the same code with another word. A few thousand entries keep the plain
  // build, quadratic on these, quick.
  for (const char* order :
       {"organ", "runs", "adversary", "organ-ties", "runs-ties", "adversary-ties"}) {
    SCOPED_TRACE(order);
    std::string outputs[2];
    for (int plain = 0; plain < 2; ++plain) {
      FreshDirectory();
      ASSERT_NO_FATAL_FAILURE(PutGeneratedTable(4000, order));
      TRunRequest launch = Launch({"table.txt", "out.txt"});
      launch.binary = plain ? TABULOR_PLAIN_BINARY : TABULOR_BINARY;
      launch.environment = {"LC_ALL=C.UTF-8"};
      RunResult result = RunProgram(launch);
      EXPECT_EQ(result.status, 0) << result.err;
      outputs[plain] = Get("out.txt");
    }
    EXPECT_GT(outputs[0].size(), 4000u * 10);
    EXPECT_TRUE(outputs[0] == outputs[1]) << "output tables differ";
  }
}

}  // namespace
}  // namespace tabulor::testing
