// Tables taken from every format to every format, and read back through the exporters' own
// readers: the same (code, word) pairs in the same candidate order, but for exactly the entries
// and orders that the warnings name; then through each framework's own compiler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/cin_tools_support.h"
#include "e2e/e2e_support.h"
#include "e2e/real_tables.h"
#include "import/read_table.h"
#include "runtime/quoted_text.h"
#include "source_format/source_round_trip.h"
#include "test_support.h"

namespace tabulor::testing {
namespace {

using import::TableFormat;

// ---- The entries as the readers give them ----

struct TPair {
  std::string code, word;  // UTF-8
  std::int64_t freq = 0;
  std::size_t line = 0;  // the line it was read from
};

// The entries of the table at `path`, in the order read: a source table with the pv.txt beside
// it, any other format by its reader.
std::vector<TPair> ReadPairs(TableFormat format, const std::string& path) {
  ScopedLocale locale("C.UTF-8");
  source::TLocatedTable table;
  if (format == TableFormat::kSource) {
    ReadTableWith(path, (std::filesystem::path(path).parent_path() / "pv.txt").string(), table);
  } else {
    std::vector<runtime::TFinding> findings;
    import::TReadPlace place;
    import::ReadForeignTable(format, path, table, findings, place);
  }
  std::vector<TPair> pairs;
  const source::TEntryList& list = table.entries;
  for (std::size_t number = 0; number < list.Count(); ++number) {
    const source::TCChar& entry = *list.Added(number);
    pairs.push_back({std::string(list.Code(entry)), std::string(list.NarrowWord(entry)), entry.Freq,
                     table.LineOf(number)});
  }
  return pairs;
}

using TCandidates = std::map<std::string, std::vector<TPair>>;

// The candidates of each code in the order an input method lists them, which every exporter
// writes: by frequency, the highest first, then in the order read.
TCandidates CandidateOrder(const std::vector<TPair>& pairs) {
  TCandidates codes;
  for (const TPair& pair : pairs) codes[pair.code].push_back(pair);
  for (auto& [code, candidates] : codes) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TPair& a, const TPair& b) { return a.freq > b.freq; });
  }
  return codes;
}

// The candidates of each code in the order of the file.
TCandidates FileOrder(const std::vector<TPair>& pairs) {
  TCandidates codes;
  for (const TPair& pair : pairs) codes[pair.code].push_back(pair);
  return codes;
}

// ---- What the warnings name ----

struct TNamed {
  std::set<std::pair<std::size_t, std::string>> lost;  // line, quoted "code word"
  std::size_t lost_unnamed = 0;                        // "... and M more" of the kinds above
  std::set<std::string> reordered;                     // words whose frequency changed
  bool reordered_unnamed = false;                      // more of them than were named
};

// The findings an exporter wrote about `file`: "FILE:LINE:1: warning: entry 'CODE WORD' left out:
// ... [kind]" (or a note) for an entry; "word 'WORD' has the frequencies ..." or "... loses its
// frequency" for a word listed elsewhere among its code's candidates; "... and M more [kind]"
// for those past the cap of a kind.
TNamed NamedIn(const std::string& err, const std::string& file) {
  TNamed named;
  std::set<std::string> loss_kinds;
  std::map<std::string, std::size_t> more;
  for (const std::string& line : Lines(err)) {
    std::string kind = line.substr(line.rfind('[') + 1);
    kind = kind.substr(0, kind.find(']'));
    if (line.starts_with("... and ")) {
      more[kind] += std::stoul(line.substr(8));
      continue;
    }
    if (!line.starts_with(file + ":")) continue;
    std::size_t number = std::stoul(line.substr(file.size() + 1));
    std::size_t message = line.find(": ", line.find(": ") + 2) + 2;
    std::string text = line.substr(message);
    if (text.starts_with("entry '") && text.find("' left out") != std::string::npos) {
      named.lost.insert({number, text.substr(6, text.find("' left out") - 5)});
      loss_kinds.insert(kind);
    } else if (kind == "frequency-clash" || kind == "frequency-not-carried") {
      named.reordered.insert(text.substr(6, text.find("' ", 6) - 6));
    } else if (kind == "order-not-carried") {
      // "entry 'CODE WORD' comes before 'CODE WORD' (line N) ...": both words move.
      for (std::size_t quote = 0, shown = 0; shown < 2; ++shown) {
        std::size_t open = line.find('\'', quote == 0 ? message : quote + 1);
        std::size_t close = line.find('\'', open + 1);
        std::string entry = line.substr(open + 1, close - open - 1);
        named.reordered.insert(entry.substr(entry.find(' ') + 1));
        quote = close;
      }
    }
  }
  for (const auto& [kind, count] : more) {
    if (loss_kinds.count(kind) != 0) named.lost_unnamed += count;
    if (kind == "frequency-clash" || kind == "frequency-not-carried" ||
        kind == "order-not-carried") {
      named.reordered_unnamed = true;
    }
  }
  return named;
}

// ---- Comparing ----

std::string Shown(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += " " + word;
  return text;
}

// The words of `candidates` in their order, without those in `passed_over`; with `ties_sorted`,
// the words of equal frequency in byte order.
std::vector<std::string> Words(const std::vector<TPair>& candidates,
                               const std::set<std::string>& passed_over, bool ties_sorted) {
  std::vector<std::string> words;
  for (std::size_t first = 0; first < candidates.size();) {
    std::size_t last = first;
    while (last < candidates.size() && candidates[last].freq == candidates[first].freq) ++last;
    std::size_t from = words.size();
    for (std::size_t i = first; i < last; ++i) {
      if (passed_over.count(candidates[i].word) == 0) words.push_back(candidates[i].word);
    }
    if (ties_sorted) std::sort(words.begin() + static_cast<std::ptrdiff_t>(from), words.end());
    first = last;
  }
  return words;
}

// Expects `back` to hold the entries of `input` but those that `named` names as lost (as many
// more unnamed as it counts past the caps), each code's candidates in the same order but for the
// words it names as listed elsewhere. `ties_sorted`: the target keeps no order among candidates
// of equal frequency (tabulor writes them by word).
void ExpectSameBut(const std::vector<TPair>& input, const std::vector<TPair>& back,
                   const TNamed& named, bool ties_sorted) {
  std::vector<TPair> kept;
  std::set<std::pair<std::size_t, std::string>> found;
  for (const TPair& pair : input) {
    std::pair<std::size_t, std::string> key{pair.line,
                                            runtime::Quoted(pair.code + " " + pair.word)};
    if (named.lost.count(key) != 0 && found.insert(key).second) continue;
    kept.push_back(pair);
  }
  for (const auto& key : named.lost) {
    EXPECT_EQ(found.count(key), 1u) << "a warning names " << key.second << " at line " << key.first
                                    << ", which the input does not hold there";
  }
  // With uncounted reorderings, every word of several frequencies may be listed elsewhere.
  std::set<std::string> reordered = named.reordered;
  if (named.reordered_unnamed) {
    std::map<std::string, std::set<std::int64_t>> frequencies;
    for (const TPair& pair : input) frequencies[pair.word].insert(pair.freq);
    for (const auto& [word, values] : frequencies) {
      if (values.size() > 1) reordered.insert(word);
    }
  }
  TCandidates want = CandidateOrder(kept), got = CandidateOrder(back);
  std::size_t unnamed_losses = 0, shown = 0;
  std::set<std::string> codes;
  for (const auto& [code, list] : want) codes.insert(code);
  for (const auto& [code, list] : got) codes.insert(code);
  for (const std::string& code : codes) {
    std::vector<std::string> a = Words(want[code], {}, false), b = Words(got[code], {}, false);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::vector<std::string> lost, gained;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(lost));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(gained));
    unnamed_losses += lost.size();
    std::vector<std::string> order_a = Words(want[code], reordered, ties_sorted);
    std::vector<std::string> order_b = Words(got[code], reordered, ties_sorted);
    bool same_order = order_a == order_b;
    if (!same_order && !lost.empty() && named.lost_unnamed > 0) {
      // Entries lost past the cap: the others must keep their order.
      std::set<std::string> lost_words(lost.begin(), lost.end());
      for (const std::string& word : reordered) lost_words.insert(word);
      same_order =
          Words(want[code], lost_words, ties_sorted) == Words(got[code], lost_words, ties_sorted);
    }
    if ((!gained.empty() || !same_order || (!lost.empty() && named.lost_unnamed == 0)) &&
        ++shown <= 10) {
      ADD_FAILURE() << "code '" << code << "': read" << Shown(order_a) << "\n  read back"
                    << Shown(order_b) << "\n  lost" << Shown(lost) << "\n  gained" << Shown(gained);
    }
  }
  EXPECT_EQ(unnamed_losses, named.lost_unnamed) << "entries lost with no warning that names them";
}

// The same pairs per code, each code's in the same order (`ordered`) or any order.
void ExpectSamePairs(const std::vector<TPair>& written, const std::vector<TPair>& compiled,
                     bool ordered, const std::string& what) {
  TCandidates a = FileOrder(written), b = FileOrder(compiled);
  std::size_t shown = 0;
  std::set<std::string> codes;
  for (const auto& [code, list] : a) codes.insert(code);
  for (const auto& [code, list] : b) codes.insert(code);
  for (const std::string& code : codes) {
    std::vector<std::string> x = Words(a[code], {}, false), y = Words(b[code], {}, false);
    if (!ordered) {
      std::sort(x.begin(), x.end());
      std::sort(y.begin(), y.end());
    }
    if (x != y && ++shown <= 10) {
      ADD_FAILURE() << what << ", code '" << code << "': written" << Shown(x) << "\n  compiled"
                    << Shown(y);
    }
  }
}

// ---- The fixtures: each format's hard cases ----

struct TFixture {
  const char* name;
  TableFormat format;
  const char* file;  // its name; a source table's pv.txt is put beside it
  std::string text;
};

// Candidates of equal frequency, out of code-point order (乙 甲 丙: U+4E59 U+7532 U+4E19), an
// entry repeated, a phrase, a long code, phrase rules and a wildcard where the format has them.
const std::vector<TFixture>& Fixtures() {
  static const std::vector<TFixture> fixtures = {
      {"source", TableFormat::kSource, "t.txt",
       SourceTable({u"[Description]",
                    u"Name=Hard",
                    u"MaxCodes=4",
                    u"UsedCodes=abcdz",
                    u"WildChar=z",
                    u"NumRules=2",
                    u"[Rule]",
                    u"ce2=p11+p12+p21+p22",
                    u"ca4=p11+p21+p31+n11",
                    u"[Text]",
                    u"乙a",
                    u"甲a",
                    u"丙a ab",
                    u"中文ab",
                    u"甲a",
                    u"丁ab",
                    u"天b",
                    u"地b",
                    u"人bc",
                    u"大abcd"})},
      {"scim", TableFormat::kScim, "t.scim",
       "SCIM_Generic_Table_Phrase_Library_TEXT\nVERSION_1_0\nBEGIN_DEFINITION\n"
       "UUID = 6f0c2b1e-8a47-4d3b-9e25-1c7a5d9f3e80\nSERIAL_NUMBER = 20240101\nNAME = Hard\n"
       "VALID_INPUT_CHARS = abcd\nMAX_KEY_LENGTH = 4\nSINGLE_WILDCARD_CHAR = ?\n"
       "MULTI_WILDCARD_CHAR = *\nBEGIN_CHAR_PROMPTS_DEFINITION\na 乙\n"
       "END_CHAR_PROMPTS_DEFINITION\nEND_DEFINITION\nBEGIN_TABLE\n"
       "a\t乙\t5\na\t甲\t5\na\t丙\t5\nab\t中文\t9\na\t甲\t5\nab\t丁\t2\nab\t丙\t2\nb\t天\t0\n"
       "b\t地\t0\nbc\t人\t1\nabcd\t大\t3\nEND_TABLE\n"},
      {"libime", TableFormat::kLibime, "t.txt",
       "KeyCode=abcd\nLength=4\nPinyin=@\nPrompt=&\nConstructPhrase=^\n[Rule]\n"
       "e2=p11+p12+p21+p22\na4=p11+p21+p31+n11\n[Data]\n&a 乙\na 乙\na 甲\na 丙\nab 中文\na 甲\n"
       "ab 丁\nab 丙\nb 天\nb 地\nbc 人\nabcd 大\n"},
      {"rime", TableFormat::kRime, "t.dict.yaml",
       "---\nname: t\nversion: \"1\"\nsort: by_weight\ncolumns:\n  - text\n  - code\n"
       "  - weight\nencoder:\n  rules:\n    - length_equal: 2\n      formula: \"AaAbBaBb\"\n"
       "...\n乙\ta\t5\n甲\ta\t5\n丙\ta\t5\n中文\tab\t9\n甲\ta\t5\n丁\tab\t2\n丙\tab\t2\n"
       "天\tb\t0\n地\tb\t0\n人\tbc\t1\n大\tabcd\t3\n"},
      {"cin", TableFormat::kCin, "t.cin",
       "%gen_inp\n%ename hard\n%cname 難\n%selkey 1234567890\n%keyname begin\na 日\nb 月\n"
       "c 金\nd 木\n%keyname end\n%chardef begin\na 乙\na 甲\na 丙\nab 中文\na 甲\nab 丁\n"
       "ab 丙\nb 天\nb 地\nbc 人\nabcd 大\n%chardef end\n"},
  };
  return fixtures;
}

const std::string kSourcePv = "丁 5\n丙 5\n乙 5\n地 3\n天 2\n甲 5\nEND\n";

// ---- The exports ----

// A target: the exporter (tabulor-source, then tabulor, for SCIM) and the table it writes.
struct TTarget {
  TableFormat format;
  const char* written;  // the table it writes, under the output folder
};

const TTarget kTargets[] = {
    {TableFormat::kSource, "t.txt"}, {TableFormat::kScim, "scim.txt"},
    {TableFormat::kLibime, "t.txt"}, {TableFormat::kRime, "t.dict.yaml"},
    {TableFormat::kCin, "t.cin"},
};

const char* ExporterOf(TableFormat format) {
  switch (format) {
    case TableFormat::kLibime:
      return TABULOR_FCITX5_BINARY;
    case TableFormat::kRime:
      return TABULOR_RIME_BINARY;
    case TableFormat::kCin:
      return TABULOR_CIN_BINARY;
    default:
      return TABULOR_SOURCE_BINARY;
  }
}

// What of a written table is its one canonical form. Rime's weights are the frequencies read, and
// a `sort: original` dictionary, as tabulor-rime writes it, is read back with numbers in file
// order instead: its lines without their weights. The whole file for every other format.
std::string CanonicalText(const TTarget& target, const std::string& text) {
  if (target.format != TableFormat::kRime) return text;
  std::string kept;
  bool body = false;
  for (const std::string& line : Lines(text)) {
    std::vector<std::string> columns = Split(line, '\t');
    if (body && columns.size() >= 3) columns.erase(columns.begin() + 2);
    for (std::size_t i = 0; i < columns.size(); ++i) kept += (i == 0 ? "" : "\t") + columns[i];
    kept += "\n";
    body = body || line == "...";
  }
  return kept;
}

// A SCIM header for tabulor over the keys and longest code of `pairs`: the bundled one with
// these lines in place.
std::string ScimHeaderFor(const std::vector<TPair>& pairs) {
  std::set<char> keys;
  std::size_t longest = 1;
  for (const TPair& pair : pairs) {
    keys.insert(pair.code.begin(), pair.code.end());
    longest = std::max(longest, pair.code.size());
  }
  std::string header;
  for (const std::string& line : Lines(ReadFile(std::string(TABULOR_EXAMPLES) + "/header.txt"))) {
    if (line.starts_with("VALID_INPUT_CHARS")) {
      header += "VALID_INPUT_CHARS = " + std::string(keys.begin(), keys.end()) + "\n";
    } else if (line.starts_with("MAX_KEY_LENGTH")) {
      header += "MAX_KEY_LENGTH = " + std::to_string(std::min<std::size_t>(longest, 63)) + "\n";
    } else if (line.find("WILDCARD_CHAR") == std::string::npos) {
      header += line + "\n";
    }
  }
  return header;
}

struct TExport {
  std::string table;  // the table written, to read back
  std::string err;    // what the exporters said
};

class RoundTripTest : public ConsumerTest,
                      public ::testing::WithParamInterface<std::tuple<std::string, int>> {
 protected:
  // Exports `input` (of `format`) into the folder `out` as `target`, run in the input's folder.
  TExport Export(const std::string& input, TableFormat format, const TTarget& target,
                 const std::string& out) {
    std::filesystem::create_directories(out);
    TRunRequest request = Launch(
        {"--from=" + std::string(import::FormatName(format)), input,
         out + (target.format == TableFormat::kLibime || target.format == TableFormat::kRime ||
                        target.format == TableFormat::kCin
                    ? "/t"
                    : "/t.txt")});
    request.binary = ExporterOf(target.format);
    request.directory = std::filesystem::path(input).parent_path().string();
    RunResult run = RunProgram(request);
    EXPECT_EQ(run.status, 0) << run.err;
    TExport result{out + "/" + target.written, run.err};
    if (target.format != TableFormat::kScim) return result;
    // SCIM's table is tabulor's, made from the source table with a header over its keys where
    // tabulor-source wrote none.
    if (!std::filesystem::exists(out + "/header.txt")) {
      WriteFile(out + "/header.txt",
                ScimHeaderFor(ReadPairs(TableFormat::kSource, out + "/t.txt")));
    }
    std::filesystem::remove(out + "/scim.txt");
    TRunRequest scim = Launch({"t.txt", "scim.txt"});
    scim.binary = TABULOR_BINARY;
    scim.directory = out;
    RunResult made = RunProgram(scim);
    EXPECT_EQ(made.status, 0) << made.out << made.err;
    return result;
  }

  // Runs the framework's own compiler on what `target` wrote into `out`, expects it to accept
  // it, and expects what it compiled to hold the same entries.
  void ExpectCompiled(const TTarget& target, const std::string& out) {
    std::vector<TPair> written = ReadPairs(target.format, out + "/" + target.written);
    switch (target.format) {
      case TableFormat::kScim: {
        if (scim_.empty()) {
          std::cout << "scim-make-table is not installed (Debian scim-modules-table), skipped\n";
          return;
        }
        RunResult binary = RunTool(out, {"scim-make-table", "scim.txt", "-b", "-o", "scim.bin"});
        EXPECT_EQ(binary.status, 0);
        EXPECT_EQ(binary.err, "");
        RunResult text = RunTool(out, {"scim-make-table", "scim.bin", "-o", "back.txt"});
        EXPECT_EQ(text.status, 0);
        // scim-make-table keeps the lines of one key in their order.
        ExpectSamePairs(written, ReadPairs(TableFormat::kScim, out + "/back.txt"), true,
                        "scim-make-table");
        return;
      }
      case TableFormat::kLibime: {
        if (!OnPath("libime_tabledict")) {
          std::cout << "libime_tabledict is not installed (Debian libime-bin), skipped\n";
          return;
        }
        RunResult compiled = RunTool(out, {"libime_tabledict", "t.txt", "t.main.dict"});
        EXPECT_EQ(compiled.status, 0) << compiled.err;
        RunResult dumped = RunTool(out, {"libime_tabledict", "-d", "t.main.dict", "back.txt"});
        EXPECT_EQ(dumped.status, 0) << dumped.err;
        ExpectSamePairs(written, ReadPairs(TableFormat::kLibime, out + "/back.txt"), true,
                        "libime_tabledict");
        return;
      }
      case TableFormat::kRime: {
        if (!FindDeployer()) {
          std::cout << "rime_deployer is not installed (Debian librime-bin), skipped\n";
          return;
        }
        for (const char* suffix : {".schema.yaml", ".dict.yaml"}) {
          std::filesystem::copy_file(out + "/t" + suffix, Path(std::string("t") + suffix),
                                     std::filesystem::copy_options::overwrite_existing);
        }
        std::vector<TPair> compiled;
        for (const std::string& line : CompileAndDump("t")) {
          std::size_t tab = line.find('\t');
          compiled.push_back({line.substr(tab + 1), line.substr(0, tab)});
        }
        ExpectSamePairs(written, compiled, false, "rime_deployer");
        return;
      }
      case TableFormat::kCin: {
        if (!OnPath("hime-cin2gtab") || !OnPath("hime-gtab2cin")) {
          std::cout << "hime-cin2gtab or hime-gtab2cin is not installed (Debian hime), skipped\n";
          return;
        }
        RunResult compiled = RunTool(out, {"hime-cin2gtab", "t.cin"});
        EXPECT_EQ(compiled.status, 0) << compiled.out << compiled.err;
        EXPECT_EQ(Complaints(compiled.out), std::vector<std::string>{});
        RunResult back = RunTool(out, {"hime-gtab2cin", "-i", "t.gtab", "-o", "back.cin"});
        if (back.status != 0) {
          // So for fcitx4's wbx (67006 phrases), and only through the dumper's fault:
          // hime-cin2gtab numbers the phrases in 24 bits and hime types every one, but
          // hime-gtab2cin takes an entry for a phrase only where the number's first byte is 0,
          // so from the 65537th phrase on it writes the number's bytes as the word, and stops
          // (status 255) at the first of them that is not UTF-8.
          std::cout << "hime-gtab2cin cannot dump t.gtab back (status " << back.status
                    << "): what hime-cin2gtab made is not compared\n";
          return;
        }
        auto pairs = [](const CinPairs& chardef) {
          std::vector<TPair> all;
          for (const auto& [code, words] : chardef) {
            for (const std::string& word : words) all.push_back({code, word});
          }
          return all;
        };
        ExpectSamePairs(pairs(ChardefPairs(ReadFile(out + "/t.cin"))),
                        pairs(ChardefPairs(ReadFile(out + "/back.cin"))), true, "hime-cin2gtab");
        return;
      }
      case TableFormat::kSource:
        return;  // tabulor compiles it, for the SCIM target
    }
  }

  // The whole check of `input` (of `format`) to `target`.
  void ExpectRoundTrip(const std::string& input, TableFormat format, const TTarget& target) {
    std::vector<TPair> read = ReadPairs(format, input);
    ASSERT_FALSE(read.empty());
    TExport exported = Export(input, format, target, Path("out"));
    if (HasFailure()) return;
    std::vector<TPair> back = ReadPairs(target.format, exported.table);
    ExpectSameBut(read, back, NamedIn(exported.err, input), target.format == TableFormat::kScim);
    ExpectCompiled(target, Path("out"));
    if (format != target.format) return;
    // Written again from what it wrote, the table is the same file.
    TExport again = Export(exported.table, format, target, Path("again"));
    EXPECT_EQ(CanonicalText(target, ReadFile(again.table)),
              CanonicalText(target, ReadFile(exported.table)))
        << "written again differs";
    if (format == TableFormat::kSource) {
      EXPECT_EQ(ReadFile(Path("again/pv.txt")), ReadFile(Path("out/pv.txt")));
    }
  }

  const TTarget& Target() const { return kTargets[std::get<1>(GetParam())]; }
};

class FixtureRoundTripTest : public RoundTripTest {};
class RealTableRoundTripTest : public RoundTripTest {};

TEST_P(FixtureRoundTripTest, KeepsEveryEntryButThoseTheWarningsName) {
  const std::string& name = std::get<0>(GetParam());
  const TFixture& fixture = *std::find_if(Fixtures().begin(), Fixtures().end(),
                                          [&](const TFixture& f) { return f.name == name; });
  std::filesystem::create_directories(Path("in"));
  Put("in/" + std::string(fixture.file), fixture.text);
  if (fixture.format == TableFormat::kSource) Put("in/pv.txt", kSourcePv);
  ExpectRoundTrip(Path("in/" + std::string(fixture.file)), fixture.format, Target());
}

TEST_P(RealTableRoundTripTest, KeepsEveryEntryButThoseTheWarningsName) {
  const std::string& name = std::get<0>(GetParam());
  std::vector<TRealTable> tables = RealTables();
  const TRealTable& real = *std::find_if(tables.begin(), tables.end(),
                                         [&](const TRealTable& t) { return t.name == name; });
  std::filesystem::create_directories(Path("in"));
  std::string skipped;
  std::string text = RealTableText(real, Path("in"), skipped);
  if (text.empty()) GTEST_SKIP() << skipped;
  // A table read where it stands is read with its schema beside it, and named so in warnings.
  ExpectRoundTrip(text, real.format, Target());
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<std::string, int>>& info) {
  std::string name = std::get<0>(info.param) + "_to_" +
                     std::string(import::FormatName(kTargets[std::get<1>(info.param)].format));
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
}

std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  for (const TFixture& fixture : Fixtures()) names.push_back(fixture.name);
  return names;
}

std::vector<std::string> RealTableNames() {
  std::vector<std::string> names;
  for (const TRealTable& table : RealTables()) names.push_back(table.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(EveryPair, FixtureRoundTripTest,
                         ::testing::Combine(::testing::ValuesIn(FixtureNames()),
                                            ::testing::Range(0, 5)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(EveryExporter, RealTableRoundTripTest,
                         ::testing::Combine(::testing::ValuesIn(RealTableNames()),
                                            ::testing::Range(0, 5)),
                         CaseName);

}  // namespace
}  // namespace tabulor::testing
