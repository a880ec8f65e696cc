// The order, the header and the table writer on entries made from fuzzed entry lines.
// Input: one control byte, then the text. Control byte: bit 0 chooses the C locale instead of
// C.UTF-8; bit 1 sets MaxElement to 2; bit 2 reads the text as raw UTF-16LE units instead of
// loosely decoded UTF-8 (where each stray byte becomes a lone surrogate); bit 3 takes the text
// up to the first "%%\n" as header.txt (otherwise header.txt is one fixed line). The text is
// cut into entry lines at LF.
//
// Checks: the keyed sort leaves exactly the arrangement that the list sort with
// CompareEntriesConverted leaves (the order of CompareEntries with each word converted once,
// which the unit tests hold against CompareEntries), and that arrangement is in order; the output
// table is well-formed UTF-8 and consists of header.txt line by line, one prompt line per run of
// one-key entries, the closing lines, one line per entry in sorted order with its frequency, and
// END_TABLE.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "freq/frequency_list.h"
#include "fuzz/fuzz_support.h"
#include "order/compare.h"
#include "order/keyed_sort.h"
#include "order/sort_list.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "source/description.h"
#include "source/entry.h"
#include "source/line_entries.h"
#include "source/parse_entries.h"
#include "source/word_table.h"
#include "writer/header.h"
#include "writer/write_table.h"

namespace tabulor::fuzz {

using namespace tabulor::runtime;
using namespace tabulor::freq;
using namespace tabulor::source;
using namespace tabulor::order;
using namespace tabulor::writer;
namespace {

const std::string kFixedHeader = "SCIM_Generic_Table_Phrase_Library_TEXT\n";
const std::string kClosing =
    "END_CHAR_PROMPTS_DEFINITION\nEND_DEFINITION\n\n### Begin Table data.\nBEGIN_TABLE\n";

std::string Describe(const TCChar* entry) {
  return Show(EntryList.Code(*entry)) + "/" + Show(EntryList.Word(*entry));
}

std::string Folded(std::string_view code) {
  std::string folded(code);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return folded;
}

// What the sorted list guarantees for two neighbours, whatever equal entries it holds: codes by
// length, then without regard to case; words in order among identical codes that no other code
// equals but for letter case.
void CheckInOrder(const TCChar* first, const TCChar* second,
                  const std::set<std::string>& case_variants) {
  std::string_view a = EntryList.Code(*first);
  std::string_view b = EntryList.Code(*second);
  auto where = [&] { return ": " + Describe(first) + " before " + Describe(second); };
  Check(a.size() <= b.size(), [&] { return "codes out of length order" + where(); });
  if (a.size() != b.size()) return;
  Check(CompareNoCase(a, b) <= 0, [&] { return "codes out of order" + where(); });
  if (a != b || case_variants.count(Folded(a)) != 0) return;
  Check(CompareNoCase(WideToNarrow(EntryList.Word(*first)),
                      WideToNarrow(EntryList.Word(*second))) <= 0,
        [&] { return "words out of order" + where(); });
}

// What the output table must hold for the sorted entries.
std::string ExpectedTable(const std::string& header_bytes,
                          const std::vector<const TCChar*>& sorted) {
  std::string out;
  for (const std::string& line : ReferenceLines(header_bytes)) {
    out += WideToUtf8(NarrowToWide(line)) + "\n";
  }
  std::string last_key;
  for (const TCChar* entry : sorted) {
    std::string_view code = EntryList.Code(*entry);
    if (code.size() != 1 || code == last_key) continue;
    last_key = std::string(code);
    out += WideToUtf8(NarrowToWide(code)) + " " + WideToUtf8(EntryList.Word(*entry)) + "\n";
  }
  out += kClosing;
  for (const TCChar* entry : sorted) {
    out += WideToUtf8(NarrowToWide(std::string(EntryList.Code(*entry)) + "\t"));
    out += WideToUtf8(EntryList.Word(*entry)) + "\t" + std::to_string(entry->Freq) + "\n";
  }
  return out + "END_TABLE\n";
}

void Run(std::string_view header_bytes, std::u16string_view text) {
  static MemoryFile header("header.txt");
  static MemoryFile out("out.txt");
  header.Put(header_bytes);
  LoadSmallFrequencyList();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) end = text.size();
    AddLineEntries(text.substr(start, end - start), MBInfo.MaxElement, EntryList);
    start = end + 1;
  }
  AssignFrequencies(FrequencyList, EntryList);

  std::vector<const TCChar*> plain;  // the entries in the order they were made
  for (std::size_t i = 0; i < EntryList.Count(); ++i) {
    const TCChar& entry = EntryList.Listed(i);
    std::int32_t freq = FrequencyList.Lookup(WideToNarrow(EntryList.Word(entry)));
    Check(entry.Freq == freq, [&] {
      return "frequency of " + Describe(&entry) + ": " + std::to_string(entry.Freq) + " against " +
             std::to_string(freq);
    });
    plain.push_back(&entry);
  }
  // As the driver does: the look-ups have served their purpose before the sort.
  ClearFrequencyList();
  EntryList.Words().ReleaseIndex();

  // Codes that differ only in letter case compare as equal, so words are in order only among
  // identical codes that have no such variant.
  std::map<std::string, std::set<std::string>> variants;
  for (const TCChar* entry : plain) {
    std::string code(EntryList.Code(*entry));
    variants[Folded(code)].insert(code);
  }
  std::set<std::string> case_variants;
  for (const auto& [folded, codes] : variants) {
    if (codes.size() > 1) case_variants.insert(folded);
  }

  SortList(plain, [](const TCChar* first, const TCChar* second) {
    return CompareEntriesConverted(EntryList, first, second);
  });
  SortEntriesByKeys(EntryList);
  Check(EntryList.Count() == plain.size(), "the sort changed the count");
  for (std::size_t i = 0; i < plain.size(); ++i) {
    Check(&EntryList.Listed(i) == plain[i], [&] {
      return "position " + std::to_string(i) + ": keyed sort has " +
             Describe(&EntryList.Listed(i)) + ", list sort " + Describe(plain[i]);
    });
    if (i > 0) CheckInOrder(plain[i - 1], plain[i], case_variants);
  }

  std::string expected;
  bool empty = plain.empty();
  try {
    WriteTable("out.txt", EntryList);
    Check(!empty, "an empty list was written");
  } catch (const Failure& failure) {
    Check(empty && failure.kind() == FailureKind::kListIndex &&
              std::string_view(failure.what()) == "List index out of bounds (0)",
          [&] { return std::string("unexpected failure: ") + failure.what(); });
    return;
  }
  std::string table = out.Get();
  Check(IsValidUtf8(table), "the table is not well-formed UTF-8");
  expected = ExpectedTable(std::string(header_bytes), plain);
  if (table != expected) {
    std::size_t at = 0;
    while (at < table.size() && at < expected.size() && table[at] == expected[at]) ++at;
    std::size_t from = at > 40 ? at - 40 : 0;
    Fail("table differs at byte " + std::to_string(at) + ": " +
         Show(std::string_view(table).substr(from, 80)) + " against " +
         Show(std::string_view(expected).substr(from, 80)));
  }
}

}  // namespace
}  // namespace tabulor::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  tabulor::fuzz::InitializeFileTarget(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabulor;
  using namespace tabulor::fuzz;
  if (size == 0) return 0;
  std::uint8_t control = data[0];
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  UseLocale((control & 1) != 0 ? "C" : "C.UTF-8");
  MBInfo.MaxElement = (control & 2) != 0 ? 2 : 1;
  std::string_view header = kFixedHeader;
  if ((control & 8) != 0) {
    std::size_t cut = text.find("%%\n");
    if (cut != std::string_view::npos) {
      header = text.substr(0, cut);
      text.remove_prefix(cut + 3);
    }
  }
  std::u16string units = (control & 4) != 0 ? UnitsOf(text) : LooseUtf16(text);
  InPrivateDirectory here;
  try {
    Run(header, units);
  } catch (const Failure& failure) {
    Fail(std::string("unexpected failure: ") + failure.what());
  }
  ResetGlobals();
  return 0;
}
