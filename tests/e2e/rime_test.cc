// tabulor-rime run as a program: the messages and files of its format (the run that every exporter
// shares is held against it in exporter_run_test.cc), and its files through Rime's own tools where
// they are installed: compiled by rime_deployer, every entry that tabulor writes must come through;
// typed through librime's C API, every code must list its words in their order; and the encoder
// must make the codes of phrases from the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "e2e/e2e_support.h"
#include "ime/rime/encoder_reading.h"
#include "runtime/encoding.h"

namespace tabulor::testing {
namespace {

std::string Utf8(std::u16string_view text) { return runtime::WideToUtf8(text); }

/// A deterministic hash, for the generated tables.
std::uint64_t Mix(std::uint64_t value) {
  // Each step can be undone modulo 2^64 (a shift folded in by xor, a product with an odd
  // constant), so different inputs give different results. Zero maps to zero. A change to the
  // constants or shifts changes every generated table below.
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
  return value ^ (value >> 31);
}

/// A table made by a test: its lines after "[Text]", and the words' frequencies.
struct GeneratedTable {
  std::vector<std::u16string> description;
  std::vector<std::u16string> lines;
  std::map<std::string, int> frequencies;  ///< by word in UTF-8, which sorts in byte order

  std::string Source() const {
    std::vector<std::u16string> all = description;
    all.push_back(u"[Text]");
    // The description lines come first and the entries last, since the "[Text]" line is what
    // separates the two parts.
    all.insert(all.end(), lines.begin(), lines.end());
    return SourceTable(all);
  }
  // Writes one "word frequency" line for each word and then END. With no frequencies set, as in
  // EncodedTable, the result is END alone.
  std::string Pv() const {
    std::string pv;
    for (const auto& [word, frequency] : frequencies)
      pv += word + " " + std::to_string(frequency) + "\n";
    return pv + "END\n";
  }
};

class RimeTest : public ConsumerTest {
 protected:
  // Run starts whatever binary_ names, so from here on it runs tabulor-rime; TabulorEntries has to
  // name the other program itself.
  RimeTest() { binary_ = TABULOR_RIME_BINARY; }

  /// The entries of tabulor's own table for the source table in the test directory, as
  /// "word TAB code".
  std::vector<std::string> TabulorEntries(const std::string& source) {
    RunResult converted = RunBinary(TABULOR_BINARY, {source, "scim.txt"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    std::vector<std::string> entries;
    for (const std::string& line : Section(Get("scim.txt"), "BEGIN_TABLE", "END_TABLE")) {
      std::vector<std::string> columns = Split(line, '\t');
      if (columns.size() == 3) entries.push_back(columns[1] + "\t" + columns[0]);
    }
    return entries;
  }
};

TEST_F(RimeTest, WritesTheDictionaryAndTheSchema) {
  Put("pv.txt", "#丁 2\n丙 9\n乙 5\n甲 5\nEND\n");
  // The name holds a quote mark, which the schema must escape; the comma is both a key and a
  // punctuation mark; the last word begins with "#", which would otherwise start a comment in the
  // dictionary. The first line gives two entries, so the five lines make six.
  Put("table.txt", SourceTable({u"[Description]", u"Name=测试\"表", u"MaxCodes=3",
                                u"UsedCodes=abc1,", u"ce2=p11+p12+p21+p22", u"[Text]", u"甲a ab",
                                u"乙a1", u"丙a", u"甲乙ab1", u"#丁b,"}));
  RunResult result = Run({"table.txt", "out"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("out.dict.yaml: 6 entries, 1 rules; 0 entries and 0 rules left out\n"
                            "out.schema.yaml: the schema \"out\" for Rime\n"),
            std::string::npos)
      << result.out;
  // The code a has its places at the first and the fourth entry; 丙 comes first by frequency.
  EXPECT_EQ(Get("out.dict.yaml"),
            "# Rime dictionary, written by tabulor-rime\n"
            "---\n"
            "name: \"out\"\n"
            "version: \"1\"\n"
            "sort: original\n"
            "columns:\n  - text\n  - code\n  - weight\n  - stem\n"
            "encoder:\n  rules:\n    - length_equal: 2\n      formula: \"AaAbBaBb\"\n"
            "...\n"
            "# no comment\n"
            "丙\ta\t9\ta\n"
            "甲\tab\t5\tab\n"
            "乙\ta1\t5\ta1\n"
            "甲\ta\t5\tab\n"
            "甲乙\tab1\t0\n"
            "#丁\tb,\t2\n");
  // UsedCodes becomes the alphabet and MaxCodes the longest code. The comma is a key here, so its
  // punctuation is emptied in both shapes; otherwise it would compete with the code "b,".
  EXPECT_EQ(Get("out.schema.yaml"),
            "# Rime schema, written by tabulor-rime\n"
            "schema:\n"
            "  schema_id: \"out\"\n"
            "  name: \"测试\\\"表\"\n"
            "  version: \"1\"\n"
            "switches:\n"
            "  - name: ascii_mode\n    reset: 0\n    states: [中文, 西文]\n"
            "  - name: full_shape\n    states: [半角, 全角]\n"
            "  - name: ascii_punct\n    states: [。，, ．，]\n"
            "engine:\n"
            "  processors:\n"
            "    - ascii_composer\n    - speller\n    - recognizer\n    - key_binder\n"
            "    - punctuator\n    - selector\n    - navigator\n    - express_editor\n"
            "  segmentors:\n"
            "    - ascii_segmentor\n    - matcher\n    - abc_segmentor\n    - punct_segmentor\n"
            "    - fallback_segmentor\n"
            "  translators:\n    - punct_translator\n    - table_translator\n"
            "speller:\n"
            "  alphabet: \"abc1,\"\n"
            "  delimiter: \" ;'\"\n"
            "  max_code_length: 3\n"
            "translator:\n"
            "  dictionary: \"out\"\n"
            "  enable_charset_filter: false\n"
            "  enable_encoder: true\n"
            "  encode_commit_history: true\n"
            "  max_phrase_length: 4\n"
            "  enable_user_dict: true\n"
            "  enable_sentence: true\n"
            "  enable_completion: true\n"
            "punctuator:\n"
            "  __include: symbols:/punctuator?\n"
            "  full_shape:\n    __include: symbols:/punctuator/full_shape?\n    \",\": []\n"
            "  half_shape:\n    __include: symbols:/punctuator/half_shape?\n    \",\": []\n"
            "key_binder:\n"
            "  __include: default:/key_binder?\n"
            "recognizer:\n"
            "  __include: default:/recognizer?\n"
            "  patterns:\n"
            "    __include: default:/recognizer/patterns?\n"
            "    punct: \"^/([0-9]0?|[A-Za-z]+)$\"\n");
  // The skip comes after the comparisons above, so these run on every system and just the
  // compilation is lost where the tool is missing.
  if (!FindDeployer()) GTEST_SKIP() << "rime_deployer is not installed (Debian librime-bin)";
  EXPECT_EQ(CompileAndDump("out").size(), 6u);
}

TEST_F(RimeTest, WarnsOfWhatRimeCannotHoldOrType) {
  PutCompanions();
  Put("table.txt", SourceTable({u"[Description]", u"MaxCodes=2", u"UsedCodes=ab", u"WildChar=*",
                                u"ca4=p11+p21+n71", u"[Text]", u"甲ab  ba", u"乙a\tb", u"丙\tab",
                                u"甲ab", u"丁abb", u"戊a\u00E9"}));
  RunResult result = Run({"table.txt", "out"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err,
            "table.txt:4:1: warning: WildChar '*' is not carried over: Rime's table translator "
            "has no wildcard [wild-char]\n"
            "table.txt:5:1: warning: rule ca4=p11+p21+n71 left out: Rime cannot express it: item "
            "'n71' counts more than 6 characters from the back [refused-rule]\n"
            "table.txt:7:1: warning: entry ' 甲' left out: its code is empty [empty-code]\n"
            "table.txt:8:1: warning: entry 'a\\tb 乙' left out: its code holds a space, a tab or a "
            "line break, which would split it [code-breaks-line]\n"
            "table.txt:9:1: warning: entry 'ab 丙\\t' left out: its word holds a tab or a line "
            "break, which would break its line [word-breaks-line]\n"
            "table.txt:10:1: note: entry 'ab 甲' left out: it repeats the entry of line 7 "
            "[duplicate-entry]\n"
            "table.txt:11:1: warning: entry 'abb 丁' kept, but Rime cannot type it: its code is "
            "longer than MaxCodes (2), at which Rime's speller commits [code-too-long]\n"
            "table.txt:12:1: warning: entry 'a\u00E9 戊' kept, but Rime cannot type it: its code "
            "holds a character that Rime's speller does not take (only printable ASCII) "
            "[code-not-typable]\n");
  std::string dictionary = Get("out.dict.yaml");
  EXPECT_EQ(dictionary.substr(dictionary.find("# no comment\n")),
            "# no comment\n"
            "甲\tab\t0\tab\n"
            "甲\tba\t0\tab\n"
            "丁\tabb\t0\tabb\n"
            "戊\ta\u00E9\t0\ta\u00E9\n");
  EXPECT_EQ(dictionary.find("encoder:"), std::string::npos);
  std::string schema = Get("out.schema.yaml");
  EXPECT_NE(schema.find("  alphabet: \"ab\"\n  delimiter: \" ;'\"\n  max_code_length: 2\n"),
            std::string::npos);
  EXPECT_NE(schema.find("  enable_encoder: false\n  encode_commit_history: false\n"),
            std::string::npos);
  if (!FindDeployer()) GTEST_SKIP() << "rime_deployer is not installed (Debian librime-bin)";
  ExpectSameLines(CompileAndDump("out"), {"甲\tab", "甲\tba", "丁\tabb", "戊\ta\u00E9"},
                  "entries in Rime's dump");
}

TEST_F(RimeTest, TheDeployerCompilesEveryEntryThatTabulorWrites) {
  if (!FindDeployer()) GTEST_SKIP() << "rime_deployer is not installed (Debian librime-bin)";
  {
    SCOPED_TRACE("the bundled example");
    PutBundledExample();
    RunResult result = Run({"table.txt", "py"});
    ASSERT_EQ(result.status, 0) << result.err;
    ExpectSameLines(TabulorEntries("table.txt"), CompileAndDump("py"), "entries in Rime's dump");
  }
  {
    SCOPED_TRACE("a generated table");
    // The first block left a scim.txt behind, and tabulor asks before it overwrites one, so the
    // second table needs a directory of its own.
    FreshDirectory();
    PutGeneratedTable(20000);
    RunResult result = Run({"table.txt", "gen"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The one warning: the generated table names a WildChar.
    EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
    std::vector<std::string> dumped = CompileAndDump("gen");
    // The number is checked by itself because two lists that had both lost the same entries would
    // still agree with each other.
    EXPECT_EQ(dumped.size(), 20000u);
    ExpectSameLines(TabulorEntries("table.txt"), dumped, "entries in Rime's dump");
  }
}

// A table for typing: codes with digits, punctuation and capitals, one code of 27 words of which 25
// have the same frequency, words that begin with "#", an Extension A character, a negative
// frequency.
GeneratedTable TypingTable() {
  GeneratedTable table;
  // The 26 letters must stay at the front: the later codes of a line take their first key from
  // index 26 on, that is from the digits, punctuation marks and capitals. The same string is the
  // table's UsedCodes, so all keys used below must be in it.
  const std::u16string keys = u"abcdefghijklmnopqrstuvwxyz0123456789,./;-={AZ@";
  table.description = {u"[Description]", u"Name=Typing", u"MaxCodes=4", u"UsedCodes=" + keys};
  // 25 words of frequency 7, then two of frequency 9 that come first.
  for (char16_t i = 0; i < 25; ++i) {
    std::u16string word(1, static_cast<char16_t>(0x4E00 + i));
    table.lines.push_back(word + u"zq");
    table.frequencies[Utf8(word)] = 7;
  }
  for (const char16_t* word : {u"龙", u"龟"}) {
    // These two stand after the 25 others in the table but must be listed before them, which shows
    // that frequency goes before table order.
    table.lines.push_back(std::u16string(word) + u"zq");
    table.frequencies[Utf8(word)] = 9;
  }
  // A code that shows candidates, then digits and punctuation typed after it; codes that begin
  // with them; words that begin with "#"; an Extension A character; a negative frequency; codes
  // that the recognizer's patterns would match (symbols, web and e-mail addresses, capitals).
  table.lines.insert(table.lines.end(), {u"甲x", u"乙x1 1", u"丙x, ,", u"丁x. .x", u"戊x/ /",
                                         u"己x; ;a", u"庚x- -", u"辛x= =9", u"壬x{ {", u"#癸xa",
                                         u"#xb", u"\u3400xc", u"子xd", u"丑xe /ab a.b a@b Zb"});
  // A negative number must rank below a word that has no frequency at all, which counts as 0.
  table.frequencies["子"] = -5;
  // Many more, of one to four keys, the later keys of a line beginning with any key.
  for (std::uint64_t i = 0; i < 400; ++i) {
    std::u16string line(1, static_cast<char16_t>(0x5000 + i));
    // The 1 is added because Mix(0) is 0, which would give the first line no variety.
    std::uint64_t hash = Mix(i + 1);
    std::size_t codes = 1 + hash % 3;
    for (std::size_t code = 0; code < codes; ++code) {
      std::uint64_t letters = Mix(hash + code);
      // A line's keys begin with a letter; its other codes begin with a digit or punctuation
      // and end in their number, so that no two are the same.
      if (code == 0) {
        // ExpectedCandidates takes the first small letter as the end of the word, so the first
        // code of a line has to begin with one.
        line += static_cast<char16_t>(u'a' + (letters >> 8) % 26);
      } else {
        line += u' ';
        line += keys[26 + (letters >> 8) % (keys.size() - 26)];
      }
      // The first code has one to four keys. The others have one or two and then their number, so
      // at most three. All stay within MaxCodes=4; a longer code would bring a warning, and the
      // test expects none.
      std::size_t length = code == 0 ? 1 + letters % 4 : 1 + letters % 2;
      for (std::size_t k = 1; k < length; ++k) line += keys[(letters >> (8 + 6 * k)) % keys.size()];
      if (code > 0) line += static_cast<char16_t>(u'0' + code);
    }
    table.lines.push_back(line);
    // The shift leaves 24 bits, which fit an int without a sign, so the frequency is 0 to 3 and
    // ties are common.
    table.frequencies[Utf8(line.substr(0, 1))] = static_cast<int>(hash >> 40) % 4;
  }
  return table;
}

// What each code must list: its words by frequency, highest first, ties in table order.
std::map<std::string, std::vector<std::string>> ExpectedCandidates(const GeneratedTable& table) {
  std::map<std::string, std::vector<std::pair<int, std::string>>> by_code;
  for (const std::u16string& line : table.lines) {
    // The first unit belongs to the word in every line; the word then runs to the first small
    // letter. "#癸xa" splits into #癸 and xa, "#xb" into # and xb. A word that held a small letter
    // would be cut short.
    std::size_t word_end = 1;
    while (word_end < line.size() && !(line[word_end] >= u'a' && line[word_end] <= u'z')) {
      ++word_end;
    }
    std::string word = Utf8(line.substr(0, word_end));
    auto frequency = table.frequencies.find(word);
    for (const std::string& code : Split(Utf8(line.substr(word_end)), ' ')) {
      // Words are added in table order, which the sort below relies on for its ties.
      by_code[code].emplace_back(frequency == table.frequencies.end() ? 0 : frequency->second,
                                 word);
    }
  }
  std::map<std::string, std::vector<std::string>> expected;
  for (auto& [code, candidates] : by_code) {
    // The sort must be stable, since the comparison looks at the frequency alone. For zq the
    // result is 龙 and 龟 with 9, then the 25 words with 7 as they stand in the table.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& candidate : candidates) expected[code].push_back(candidate.second);
  }
  return expected;
}

TEST_F(RimeTest, EveryCodeTypedListsItsWordsInOrder) {
  if (std::string(TABULOR_RIME_TYPIST).empty()) {
    GTEST_SKIP() << "built without librime's C API (Debian librime-dev, found by pkg-config)";
  }
  GeneratedTable table = TypingTable();
  Put("table.txt", table.Source());
  Put("pv.txt", table.Pv());
  RunResult result = Run({"table.txt", "typing"});
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(result.err, "");
  // The shared folder holds what Debian's default settings give a table schema: paging with
  // , . - =, punctuation for the keys, the recognizer's patterns. The user folder adds the
  // schema to the list as the README says, and turns completion, learning and sentences off.
  std::filesystem::create_directories(Path("shared"));
  std::filesystem::create_directories(Path("user"));
  WriteFile(Path("shared/default.yaml"),
            "config_version: \"test\"\n"
            "schema_list: []\n"
            "menu:\n  page_size: 5\n"
            "key_binder:\n  bindings:\n"
            "    - {when: paging, accept: minus, send: Page_Up}\n"
            "    - {when: has_menu, accept: equal, send: Page_Down}\n"
            "    - {when: paging, accept: comma, send: Page_Up}\n"
            "    - {when: has_menu, accept: period, send: Page_Down}\n"
            "recognizer:\n  patterns:\n"
            "    email: \"^[A-Za-z][-_.0-9A-Za-z]*@.*$\"\n"
            "    uppercase: \"[A-Z][-_+.'0-9A-Za-z]*$\"\n"
            "    url: \"^(www[.]|https?:|ftp[.:]|mailto:|file:).*$|^[a-z]+[.].+$\"\n"
            "ascii_composer:\n  switch_key:\n    Shift_L: inline_ascii\n");
  std::string punctuation =
      "    \",\": {commit: \"，\"}\n    \".\": {commit: \"。\"}\n    \"/\": [\"、\", \"/\"]\n"
      "    \";\": {commit: \"；\"}\n    \"-\": \"-\"\n    \"=\": \"=\"\n    \"{\": \"「\"\n"
      "    \"#\": \"#\"\n";
  WriteFile(Path("shared/symbols.yaml"), "punctuator:\n  half_shape:\n" + punctuation +
                                             "  full_shape:\n" + punctuation +
                                             "  symbols:\n    \"/fh\": [\"©\"]\n");
  for (const char* suffix : {".schema.yaml", ".dict.yaml"}) {
    std::filesystem::copy_file(Path(std::string("typing") + suffix),
                               Path(std::string("user/typing") + suffix));
  }
  WriteFile(Path("user/default.custom.yaml"), "patch: {\"schema_list/+\": [{schema: typing}]}\n");
  WriteFile(Path("user/typing.custom.yaml"),
            "patch:\n"
            "  translator/enable_completion: false\n"
            "  translator/enable_user_dict: false\n"
            "  translator/enable_sentence: false\n");
  std::map<std::string, std::vector<std::string>> expected = ExpectedCandidates(table);
  std::string codes;
  for (const auto& [code, words] : expected) codes += code + "\n";
  RunResult typed = RunBinary(TABULOR_RIME_TYPIST, {Path("user"), Path("shared"), "typing"}, codes);
  ASSERT_EQ(typed.status, 0) << typed.err;
  std::vector<std::string> lines = Lines(typed.out);
  ASSERT_EQ(lines.size(), expected.size());
  std::size_t checked = 0;
  for (const std::string& line : lines) {
    std::vector<std::string> columns = Split(line, '\t');
    std::string code = columns[0];
    SCOPED_TRACE("code " + code);
    std::vector<std::string> candidates(columns.begin() + 1, columns.end());
    EXPECT_EQ(candidates, expected[code]);
    if (candidates == expected[code]) ++checked;
  }
  EXPECT_EQ(expected["zq"].size(), 27u);
  EXPECT_EQ(checked, expected.size());
}

// A table whose phrases have the codes that the rules make from their characters' longest codes.
GeneratedTable EncodedTable() {
  GeneratedTable table;
  // In a rule, p21 is the first key of the second character and n11 the first key of the last
  // character. The branches below must follow these three rules.
  table.description = {u"[Description]",       u"Name=Encoded",        u"MaxCodes=4",
                       u"ce2=p11+p12+p21+p22", u"ce3=p11+p21+p31+p32", u"ca4=p11+p21+p31+n11"};
  constexpr std::size_t kCharacters = 300;
  std::vector<std::u16string> codes(kCharacters);
  for (std::size_t c = 0; c < kCharacters; ++c) {
    std::uint64_t hash = Mix(c + 7);
    for (std::size_t k = 0; k < 4; ++k)
      codes[c] += static_cast<char16_t>(u'a' + (hash >> (8 * k)) % 26);
    // The short code first, which a stem-less encoder would also use.
    table.lines.push_back(std::u16string(1, static_cast<char16_t>(0x6000 + c)) +
                          codes[c].substr(0, 2) + u" " + codes[c]);
  }
  for (std::uint64_t p = 0; p < 400; ++p) {
    std::uint64_t hash = Mix(p + 1000);
    // Phrases have two to seven characters, so all three rules are used.
    std::size_t length = 2 + hash % 6;
    std::u16string word;
    std::vector<std::size_t> members;
    for (std::size_t k = 0; k < length; ++k) {
      members.push_back(Mix(hash + k) % kCharacters);
      word += static_cast<char16_t>(0x6000 + members.back());
    }
    // Both indexes count from zero, so p21 is key(1, 0). The keys come from the full code of four
    // letters, not from the short one.
    auto key = [&](std::size_t member, std::size_t index) { return codes[members[member]][index]; };
    std::u16string code;
    if (length == 2) {
      code = {key(0, 0), key(0, 1), key(1, 0), key(1, 1)};
    } else if (length == 3) {
      code = {key(0, 0), key(1, 0), key(2, 0), key(2, 1)};
    } else {
      // From four characters on, the first three and the last count. In a phrase of six, the
      // fourth and fifth leave no trace in the code.
      code = {key(0, 0), key(1, 0), key(2, 0), key(length - 1, 0)};
    }
    table.lines.push_back(word + code);
  }
  return table;
}

TEST_F(RimeTest, TheEncoderMakesThePhrasesCodesFromTheRules) {
  if (!FindDeployer()) GTEST_SKIP() << "rime_deployer is not installed (Debian librime-bin)";
  GeneratedTable table = EncodedTable();
  Put("table.txt", table.Source());
  Put("pv.txt", table.Pv());
  RunResult result = Run({"table.txt", "enc"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The phrases' codes, then the dictionary without them: the encoder must make them again.
  std::set<std::string> phrases;
  std::string dictionary = Get("enc.dict.yaml");
  // The marker line is 13 bytes long with its line end, so body is the start of the first entry,
  // and the copy below keeps the whole header with the encoder's rules.
  std::size_t body = dictionary.find("# no comment\n") + 13;
  std::string without = dictionary.substr(0, body);
  for (const std::string& line : Lines(dictionary.substr(body))) {
    std::vector<std::string> columns = Split(line, '\t');
    if (columns.size() == 3) {  // no stem: a phrase
      phrases.insert(columns[0] + "\t" + columns[1]);
      // Only the word is written back: without a code the entry is left for the encoder to fill
      // in. The single characters keep their codes and stems, from which it works.
      without += columns[0] + "\n";
    } else {
      without += line + "\n";
    }
  }
  // Guards against an empty comparison, which would pass if the rows of phrases were not
  // recognised. The bound lies below the 400 generated phrases.
  ASSERT_GT(phrases.size(), 300u);
  Put("enc.dict.yaml", without);
  std::vector<std::string> dumped = CompileAndDump("enc");
  std::vector<std::string> encoded;
  for (const std::string& entry : dumped) {
    // The table's characters run from U+6000 to U+612B and take three bytes each in UTF-8, so a
    // longer word has at least two characters.
    if (Split(entry, '\t')[0].size() > 3) encoded.push_back(entry);  // more than one character
  }
  ExpectSameLines(std::vector<std::string>(phrases.begin(), phrases.end()), encoded,
                  "the phrases' codes as the encoder makes them");
}

// A dictionary and a schema compiled by rime_deployer in a scratch folder, whatever its log says.
struct Deployed {
  int status = 0;
  std::string log;
  std::map<std::string, std::string> codes;  ///< by word, as the compiled dump has them
  std::string name;                          ///< the schema's name as the compiled schema has it
};

Deployed Deploy(const std::string& deployer, const std::string& folder, const std::string& id) {
  std::filesystem::remove_all(folder + "/build");
  std::filesystem::create_directories(folder + "/shared");
  TRunRequest compile;
  compile.binary = deployer;
  compile.arguments = {"--compile", folder + "/" + id + ".schema.yaml", folder, folder + "/shared",
                       folder + "/build"};
  compile.directory = folder;
  RunResult compiled = RunProgram(compile);
  Deployed deployed{compiled.status, compiled.err, {}, ""};
  for (const std::string& line : Lines(ReadFile(folder + "/build/" + id + ".table.txt"))) {
    std::vector<std::string> columns = Split(line, '\t');
    if (columns.size() == 3) deployed.codes[columns[0]] = columns[1];
  }
  for (const std::string& line : Lines(ReadFile(folder + "/build/" + id + ".schema.yaml"))) {
    if (line.rfind("  name: ", 0) == 0) deployed.name = line.substr(8);
  }
  return deployed;
}

// Codes that Rime splits at a vertical tab or a form feed, rules its encoder reads otherwise, and
// a name of noncharacters: the entries and rules are left out, the rest compiles, the name reads
// back as written.
TEST_F(RimeTest, WhatRimeWouldMishandleIsLeftOutAndTheRestCompiles) {
  PutCompanions();
  Put("table.txt",
      SourceTable({u"[Description]", u"Name=a\uFFFEb\uFDD0", u"UsedCodes=abcdefgh",
                   u"ce2=p11+p21+n21", u"ce3=p11+p21+p31+p32", u"ca4=p11+p21+p31+p51", u"[Text]",
                   u"一abcd", u"二efgh", u"三abch", u"甲a\vb", u"乙c\f", u"丙d\v\fe"}));
  RunResult result = Run({"table.txt", "out"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(
      result.err,
      "table.txt:2:1: warning: Name 'a\\uFFFEb\\uFDD0' holds a noncharacter, which Rime reads "
      "as U+FFFD: the schema's name has 'aU+FFFEbU+FDD0' instead [name-noncharacter]\n"
      "table.txt:4:1: warning: rule ce2=p11+p21+n21 left out: Rime cannot express it: "
      "Rime's encoder passes over item 'n21' in its phrases of 2 characters: counted from "
      "the back, it lands on a key at or before the last one taken [refused-rule]\n"
      "table.txt:6:1: warning: rule ca4=p11+p21+p31+p51 left out: Rime cannot express it: "
      "item 'p51' names a character past the end of its phrases of 4 characters, which "
      "Rime's encoder passes over [refused-rule]\n"
      "table.txt:11:1: warning: entry 'a\\x0Bb 甲' left out: its code holds a vertical tab "
      "or a form feed, at which Rime splits it [code-breaks-line]\n"
      "table.txt:12:1: warning: entry 'c\\x0C 乙' left out: its code holds a vertical tab or "
      "a form feed, at which Rime splits it [code-breaks-line]\n"
      "table.txt:13:1: warning: entry 'd\\x0B\\x0Ce 丙' left out: its code holds a vertical "
      "tab or a form feed, at which Rime splits it [code-breaks-line]\n");
  RunResult check = RunBinary(TABULOR_CHECK_BINARY, {"table.txt"});
  for (const char* finding :
       {"table.txt:4:1: warning: Rime refuses the rule ce2=p11+p21+n21: ",
        "table.txt:6:1: warning: Rime refuses the rule ca4=p11+p21+p31+p51: ",
        "table.txt:11:2: warning: the key 'a\\x0Bb' holds a vertical tab or a form feed",
        "table.txt:12:2: warning: the key 'c\\x0C' holds a vertical tab or a form feed",
        "table.txt:13:2: warning: the key 'd\\x0B\\x0Ce' holds a vertical tab or a form feed"}) {
    EXPECT_NE(check.out.find(finding), std::string::npos) << finding << "\n" << check.out;
  }
  std::size_t refused = 0;
  for (const std::string& line : Lines(check.out)) refused += line.ends_with("[rime-refused-rule]");
  EXPECT_EQ(refused, 2u) << check.out;
  if (!FindDeployer()) GTEST_SKIP() << "rime_deployer is not installed (Debian librime-bin)";
  ExpectSameLines(CompileAndDump("out"), {"一\tabcd", "二\tefgh", "三\tabch"},
                  "entries in Rime's dump");
  // The phrase that the kept rule encodes, and the name as Rime reads it.
  std::string dictionary = Get("out.dict.yaml");
  Put("out.dict.yaml", dictionary + "一二三\n");
  Deployed deployed = Deploy(deployer_, dir_->path(), "out");
  EXPECT_EQ(deployed.status, 0) << deployed.log;
  EXPECT_EQ(deployed.codes["一二三"], "aeab");
  EXPECT_EQ(deployed.name, "\"aU+FFFEbU+FDD0\"");
}

// The encoder's reading of each formula is Rime's own: the phrase of two characters whose stems
// are abcd and efgh gets the code the model makes, which for the formulas refused differs from
// what the items say.
TEST_F(RimeTest, TheEncoderReadsFormulasAsTheModelSays) {
  if (!FindDeployer()) GTEST_SKIP() << "rime_deployer is not installed (Debian librime-bin)";
  struct Case {
    const char* formula;
    const char* items_say;  ///< the keys the items name, one for each ("?" past the phrase)
  };
  const Case cases[] = {
      {"AaAbBaBb", "abef"}, {"AaBaYa", "aea"}, {"ZbZa", "fe"}, {"ZaZa", "ee"},
      {"AaZa", "ae"},       {"YaZa", "ae"},    {"AbYa", "ba"}, {"CaDa", "??"},
  };
  const std::vector<std::string> stems = {"abcd", "efgh"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    std::string expected = ime::rime::RimeEncodes(c.formula, stems);
    bool refused = ime::rime::RimeMisreads(c.formula, 2, 2).has_value();
    EXPECT_EQ(refused, expected != c.items_say);
    Put("enc.dict.yaml",
        "---\nname: enc\nversion: \"1\"\nsort: original\n"
        "columns: [text, code, weight, stem]\n"
        "encoder:\n  rules:\n    - length_equal: 2\n      formula: \"" +
            std::string(c.formula) +
            "\"\n...\n一\tabcd\t1\tabcd\n二\tefgh\t1\tefgh\n"
            "一二\n");
    Put("enc.schema.yaml",
        "schema:\n  schema_id: enc\n  name: enc\nspeller:\n  alphabet: "
        "\"abcdefgh\"\ntranslator:\n  dictionary: enc\n");
    Deployed deployed = Deploy(deployer_, dir_->path(), "enc");
    EXPECT_EQ(deployed.status, 0) << deployed.log;
    auto code = deployed.codes.find("一二");
    EXPECT_EQ(code == deployed.codes.end() ? "" : code->second, expected) << deployed.log;
    EXPECT_EQ(deployed.log.find("Encode failure") != std::string::npos, expected.empty());
  }
}

// A small table of one long word outgrows the table file Rime makes for it: tabulor-rime and
// tabulor-check warn, and rime_deployer fails; a shorter word compiles without a warning.
TEST_F(RimeTest, ATableThatWouldOutgrowRimesTableFileIsWarnedOf) {
  struct Case {
    std::size_t length;
    bool outgrows;
  };
  for (const Case c : {Case{80, true}, Case{64, false}}) {
    SCOPED_TRACE(c.length);
    FreshDirectory();
    PutCompanions();
    // c.length bytes in UTF-8.
    std::u16string word =
        std::u16string(c.length / 3, u'\u4E00') + std::u16string(c.length % 3, u'X');
    Put("table.txt", SourceTable({u"[Text]", u"甲a", word + u"b"}));
    RunResult result = Run({"table.txt", "out"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::string warning =
        "table.txt:3:1: warning: Rime's compiler may fail on the whole dictionary ('invalid "
        "metadata', 'dictionary failed to compile'): it sizes its table file from the number of "
        "entries alone (4096 bytes, 64 for each entry, 32 for each code), and the 2 entries take " +
        std::to_string(c.length + 5) + " bytes of word and code, this line's the most (" +
        std::to_string(c.length + 1) +
        "); shorten the longest words or codes, or add entries [table-size]\n";
    EXPECT_EQ(result.err, c.outgrows ? warning : "");
    EXPECT_EQ(RunBinary(TABULOR_CHECK_BINARY, {"table.txt"}).out.find("[rime-table-size]") !=
                  std::string::npos,
              c.outgrows);
    if (!FindDeployer()) GTEST_SKIP() << "rime_deployer is not installed (Debian librime-bin)";
    Deployed deployed = Deploy(deployer_, dir_->path(), "out");
    EXPECT_EQ(deployed.log.find("failed to compile") != std::string::npos, c.outgrows)
        << deployed.log;
  }
}

}  // namespace
}  // namespace tabulor::testing
