// The program with its fast paths must write exactly what the plain build writes, on tables
// full of the cases where fast paths could go wrong.
#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <random>
#include <string_view>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

// Words: CJK, Latin-1 letters, a character beyond U+FFFF, lone surrogates, letters that sort
// differently once folded.
const std::vector<std::u16string> kPieces = {
    u"中",     u"国",     u"人", u"é", u"É", u"\xD840\xDC00",
    u"\xD800", u"\xDC00", u"Z",  u"_", u"ÿ", u"文"};
const std::vector<std::u16string> kCodes = {
    u"a",  u"A", u"b",  u"ab",  u"AB",  u"aB",       u"ba",       u"é",       u"zz",
    u"Zz", u"_", u"a_", u"abc", u"ABC", u"abcdefgh", u"ABCDEFGH", u"abcdéfgh"};

std::u16string RandomWord(std::mt19937& random) {
  std::u16string word;
  std::size_t length = 1 + random() % 5;
  for (std::size_t i = 0; i < length; ++i) word += kPieces[random() % kPieces.size()];
  return word;
}

// Text as pv.txt holds it in the locale's character set, recoded by iconv; each unit iconv
// refuses becomes "?".
std::string PvWord(const std::u16string& word, const char* charset) {
  std::string bytes = Utf16Le(word);
  iconv_t cd = iconv_open(charset, "UTF-16LE");
  std::string out;
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char buffer[64];
    char* op = buffer;
    std::size_t out_left = sizeof buffer;
    std::size_t result = iconv(cd, &in, &in_left, &op, &out_left);
    out.append(buffer, static_cast<std::size_t>(op - buffer));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += '?';
      std::size_t skip = std::min<std::size_t>(2, in_left);
      in += skip;
      in_left -= skip;
    }
  }
  iconv_close(cd);
  return out;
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
        RunSpec launch = Launch({"table.txt", "out.txt"});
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
};

TEST_F(DifferentialTest, Utf8Locale) { Compare({"LC_ALL=C.UTF-8"}, "UTF-8"); }

TEST_F(DifferentialTest, CLocale) { Compare({"LC_ALL=C"}, "ASCII"); }

TEST_F(DifferentialTest, Gb18030LocaleThroughIconv) {
  // A locale whose character set goes through iconv; made here, since images rarely ship one.
  // The program takes only the character set's name from the locale and leaves the conversions
  // to the C library's converters, so the locale's own tables need no more than ASCII: from
  // the ASCII part of the character map localedef takes well under a second, not seven.
  ScopedTempDir locales;
  const std::string charmap = locales / "GB18030", locale = locales / "zh_CN.GB18030";
  const std::string command =
      "gzip -dc /usr/share/i18n/charmaps/GB18030.gz | awk '!/^<U/ || /^<U00[0-7][0-9A-F]> /' >" +
      charmap + " && localedef -c -i zh_CN -f " + charmap + " " + locale + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0 && !std::filesystem::exists(locale)) {
    GTEST_SKIP() << "localedef could not make a GB18030 locale here";
  }
  const std::vector<std::string> environment = {"LOCPATH=" + locales.path(),
                                                "LC_ALL=zh_CN.GB18030"};
  RunSpec check;
  check.binary = "/usr/bin/locale";
  check.arguments = {"charmap"};
  check.environment = environment;
  ASSERT_EQ(RunProgram(check).out, "GB18030\n") << "the locale made here does not load";
  Compare(environment, "GB18030");
}

}  // namespace
}  // namespace tabulor::testing
