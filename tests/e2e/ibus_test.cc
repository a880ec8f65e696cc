// The output table through IBus's table importer, ibus-table-createdb: every entry must reach
// the `phrases` table of the database and every key prompt its `char_prompts` attribute. Then,
// case by case, what IBus keeps or drops where SCIM's compiler does otherwise. See
// docs/ibus-notes.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <utility>

#include "e2e/e2e_support.h"

#ifdef TABULOR_HAVE_SQLITE3
#include <sqlite3.h>
#endif

namespace tabulor::testing {
namespace {

/// The rows that a query gives, the columns of each joined by tabs.
std::vector<std::string> Query(const std::string& database, const std::string& sql) {
  std::vector<std::string> rows;
#ifdef TABULOR_HAVE_SQLITE3
  sqlite3* opened = nullptr;
  int status = sqlite3_open_v2(database.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(opened, sqlite3_close);
  if (status != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << database << ": " << sqlite3_errstr(status);
    return rows;
  }
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db.get());
    return rows;
  }
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(prepared, sqlite3_finalize);
  while (sqlite3_step(statement.get()) == SQLITE_ROW) {
    std::string row;
    for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
      if (column > 0) row += '\t';
      if (const unsigned char* text = sqlite3_column_text(statement.get(), column)) {
        row.append(reinterpret_cast<const char*>(text),
                   static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), column)));
      }
    }
    rows.push_back(row);
  }
#else
  (void)database;
  (void)sql;
#endif
  return rows;
}

/// The `char_prompts` attribute that ibus-table-createdb makes of prompt lines: a Python
/// dictionary from each key to its first word, written as Python writes it; a later line of the
/// same key takes that key's place. Quotes and backslashes, which Python would escape, do not
/// occur in the tables here.
std::string CharPrompts(const std::vector<std::string>& prompts) {
  std::vector<std::pair<std::string, std::string>> dictionary;
  for (const std::string& line : prompts) {
    std::size_t space = line.find_first_of(" \t");
    std::size_t word = line.find_first_not_of(" \t", space);
    if (space == 0 || word == std::string::npos) continue;
    std::string key = line.substr(0, space);
    std::string value = line.substr(word, line.find_first_of(" \t", word) - word);
    EXPECT_EQ((key + value).find_first_of("'\"\\"), std::string::npos) << line;
    auto same = std::find_if(dictionary.begin(), dictionary.end(),
                             [&](const auto& entry) { return entry.first == key; });
    if (same != dictionary.end()) {
      same->second = value;
    } else {
      dictionary.emplace_back(key, value);
    }
  }
  std::string text = "{";
  for (const auto& [key, value] : dictionary) {
    if (text.size() > 1) text += ", ";
    text += "'" + key + "': '" + value + "'";
  }
  return text + "}";
}

class IbusTest : public ConsumerTest {
 protected:
  void SetUp() override {
    ibus_ = FindProgram("ibus-table-createdb");
    if (ibus_.empty()) {
      GTEST_SKIP() << "ibus-table-createdb not found in /usr/bin or on PATH (Debian package "
                      "ibus-table)";
    }
#ifndef TABULOR_HAVE_SQLITE3
    GTEST_SKIP() << "the tests were built without SQLite's library (Debian package "
                    "libsqlite3-dev)";
#endif
  }

  /// Imports out.txt into out.db, with HOME in the test directory, where the importer leaves
  /// its per-user folders.
  RunResult Import() {
    std::filesystem::remove(Path("out.db"));
    std::filesystem::create_directory(Path("home"));
    TRunRequest import = Launch({"-n", "out.db", "-s", "out.txt"});
    import.binary = ibus_;
    import.environment = {"LC_ALL=C.UTF-8", "HOME=" + Path("home")};
    return RunProgram(import);
  }

  std::vector<std::string> Phrases() {
    return Query(Path("out.db"), "SELECT tabkeys, phrase, freq FROM phrases");
  }
  std::string Attribute(const std::string& name) {
    std::vector<std::string> rows =
        Query(Path("out.db"), "SELECT val FROM ime WHERE attr = '" + name + "'");
    return rows.size() == 1 ? rows[0] : "(" + std::to_string(rows.size()) + " rows)";
  }

  /// Converts table.txt into out.txt and imports it; every body line and every key prompt must
  /// come through. Returns the number of entries.
  std::size_t ConvertAndImport() {
    RunResult result = Run({"table.txt", "out.txt"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string ours = Get("out.txt");
    std::vector<std::string> body = Section(ours, "BEGIN_TABLE", "END_TABLE");
    std::vector<std::string> prompts =
        Section(ours, "BEGIN_CHAR_PROMPTS_DEFINITION", "END_CHAR_PROMPTS_DEFINITION");
    EXPECT_FALSE(body.empty());
    EXPECT_FALSE(prompts.empty());

    RunResult imported = Import();
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err, "");
    ExpectSameLines(body, Phrases(), "body in IBus's database");
    EXPECT_EQ(Attribute("char_prompts"), CharPrompts(prompts));
    return body.size();
  }

  std::string ibus_;
};

TEST_F(IbusTest, BundledExampleImportsWhole) {
  PutBundledExample();
  ConvertAndImport();
}

TEST_F(IbusTest, GeneratedTableImportsWhole) {
  constexpr std::size_t kEntries = 4000;
  ASSERT_NO_FATAL_FAILURE(PutGeneratedTable(kEntries));
  // The generator's frequencies go up to 999715, far beyond what SCIM keeps; IBus keeps them.
  EXPECT_EQ(ConvertAndImport(), kEntries);
}

/// A header that both tools take, with the given valid keys and extra definition lines.
std::string CaseHeader(const std::string& valid_input_chars, const std::string& extra) {
  return "SCIM_Generic_Table_Phrase_Library_TEXT\nVERSION_1_0\nBEGIN_DEFINITION\n"
         "UUID = 6f0c2b1e-8a47-4d3b-9e25-1c7a5d9f3e80\nSERIAL_NUMBER = 20240101\nNAME = T\n"
         "VALID_INPUT_CHARS = " +
         valid_input_chars + "\nMAX_KEY_LENGTH = 4\n" + extra + "BEGIN_CHAR_PROMPTS_DEFINITION\n";
}

TEST_F(IbusTest, KeepsAndDropsOtherEntriesThanScim) {
  const std::string kRules = "ce2:p11+p12+p21+p22;ce3:p11+p21+p31+p32;ca4:p11+p21+p31+p-11";
  const std::string kLetters = "abcdefghijklmnopqrstuvwxyz";
  struct Case {
    std::string name;
    std::string valid_input_chars;
    std::string extra_header;
    std::string pv;                      // lines before END
    std::vector<std::u16string> source;  // entry lines after 啊a
    bool ibus_imports;
    std::vector<std::string> ibus;  // phrases beside a 啊 0
    std::vector<std::string> scim;  // body lines that SCIM keeps beside a 啊 0
    std::string scim_err;
  };
  const std::string kRulesRefused = "Invalid line in header: RULES = " + kRules + "\n";
  const Case kCases[] = {
      {"key outside VALID_INPUT_CHARS", kLetters, "", "", {u"阿b1"}, true, {"b1\t阿\t0"}, {}, ""},
      {"key longer than MAX_KEY_LENGTH",
       kLetters,
       "",
       "",
       {u"长bcdefg"},
       true,
       {"bcdefg\t长\t0"},
       {"bcde\t长\t0"},
       ""},
      {"frequency above 65535",
       kLetters,
       "",
       "大 70000\n",
       {u"大bb"},
       true,
       {"bb\t大\t70000"},
       {"bb\t大\t65535"},
       ""},
      {"negative frequency", kLetters, "", "小 -5\n", {u"小bb"}, true, {}, {"bb\t小\t65535"}, ""},
      // SCIM takes -1 for no frequency and makes one up (here 1, the number of two-key
      // entries).
      {"frequency -1, given as 0xFFFFFFFF",
       kLetters,
       "",
       "小 0xFFFFFFFF\n",
       {u"小bb"},
       true,
       {},
       {"bb\t小\t1"},
       ""},
      // Two spaces give an entry with an empty key, written as a line that begins with a tab;
      // SCIM reads the word as the key (X is a valid key here) and the frequency as the word,
      // and makes up a frequency (here 2, the number of one-key entries).
      {"empty key",
       kLetters + "X",
       "",
       "",
       {u"Xbb  "},
       true,
       {"bb\tX\t0"},
       {"bb\tX\t0", "X\t0\t2"},
       ""},
      {"word with a space",
       kLetters,
       "",
       "",
       {u"有 空bb"},
       true,
       {"bb\t有 空\t0"},
       {"bb\t有\t0"},
       ""},
      {"= in a header value", kLetters + "=", "", "", {u"中bb"}, false, {}, {"bb\t中\t0"}, ""},
      {"RULES line",
       kLetters,
       "RULES = " + kRules + "\n",
       "",
       {u"中bb"},
       true,
       {"bb\t中\t0"},
       {"bb\t中\t0"},
       kRulesRefused + kRulesRefused},
  };
  if (scim_.empty()) std::cout << "scim-make-table not found: only IBus's side is checked\n";
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    FreshDirectory();
    Put("header.txt", CaseHeader(test.valid_input_chars, test.extra_header));
    Put("pv.txt", test.pv + "END\n");
    std::vector<std::u16string> source = {u"[Text]", u"啊a"};
    source.insert(source.end(), test.source.begin(), test.source.end());
    Put("table.txt", SourceTable(source));
    RunResult converted = Run({"table.txt", "out.txt"});
    ASSERT_EQ(converted.status, 0) << converted.err;

    RunResult imported = Import();
    if (test.ibus_imports) {
      EXPECT_EQ(imported.status, 0) << imported.err;
      std::vector<std::string> ibus = test.ibus;
      ibus.push_back("a\t啊\t0");
      ExpectSameLines(ibus, Phrases(), "body in IBus's database");
      EXPECT_EQ(Attribute("rules"), test.extra_header.empty() ? "" : kRules);
    } else {
      EXPECT_EQ(imported.status, 1) << "the import was to fail";
    }

    if (scim_.empty()) continue;
    RunResult compiled = RunScimOnly({"out.txt", "-b", "-o", "out.bin"}, "out.bin");
    EXPECT_EQ(compiled.err, test.scim_err);
    if (!RunScim({"out.bin", "-o", "back.txt"}, "back.txt")) continue;
    std::vector<std::string> scim = test.scim;
    scim.push_back("a\t啊\t0");
    ExpectSameLines(scim, Section(Get("back.txt"), "BEGIN_TABLE", "END_TABLE"),
                    "body in SCIM's binary form");
  }
}

}  // namespace
}  // namespace tabulor::testing
