// The pv.txt loader and the look-up. Input: one control byte, then the bytes of pv.txt.
// When the control byte's top bit is set, a long first row ("!!!...! 1") is put before the
// fuzzed bytes so that they start a little before the reader's buffer boundary (the low
// seven bits say how far before), where lines are split across two reads.
//
// Checks: the loader keeps exactly the rows, values and failure that a plain reading of the
// line rules gives; the look-up finds the same value as a plain halving over whole words, for
// every word of the list and words next to them, sorted or not; in a sorted list with distinct
// words every word is found with its own value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "freq/frequency_list.h"
#include "fuzz/fuzz_support.h"
#include "runtime/failure.h"
#include "runtime/text_file.h"
#include "runtime/whole_number.h"

namespace tabulor::fuzz {

using namespace tabulor::runtime;
using namespace tabulor::freq;
using namespace tabulor::source;
namespace {

struct Row {
  std::string word;
  std::int32_t value;
};

// What loading must give: the rows up to "END", or the text whose number failed.
struct Expected {
  std::vector<Row> rows;
  bool fails = false;
  std::string failing_text;
};

Expected Reference(std::string_view bytes) {
  Expected expected;
  std::vector<std::string> lines = ReferenceLines(bytes);
  lines.push_back("");  // past the end of the file a line read gives ""
  for (const std::string& line : lines) {
    if (line == "END") return expected;
    std::string_view text = line;
    std::string_view word;
    std::size_t space = text.find(' ');
    if (space != std::string_view::npos) {
      word = text.substr(0, space);
      text.remove_prefix(space + 1);
    }
    try {
      expected.rows.push_back({std::string(word), ParseWholeNumber(text)});
    } catch (const Failure&) {
      expected.fails = true;
      expected.failing_text = std::string(text);
      return expected;
    }
  }
  Fail("unreachable: the empty line after the end always fails");
}

// Halving over whole words, unsigned byte order, no shortcut.
std::int32_t PlainLookup(const TFrequencyList& list, std::string_view word) {
  std::ptrdiff_t low = 0;
  std::ptrdiff_t high = static_cast<std::ptrdiff_t>(list.size()) - 1;
  while (low <= high) {
    std::ptrdiff_t middle = (low + high) / 2;
    int order = list.Word(static_cast<std::size_t>(middle)).compare(word);
    if (order == 0) return list.PV(static_cast<std::size_t>(middle));
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return 0;
}

void CheckLookup(const TFrequencyList& list, std::string_view word) {
  std::int32_t fast = list.Lookup(word);
  std::int32_t plain = PlainLookup(list, word);
  Check(fast == plain, [&] {
    return "Lookup(" + Show(word) + ") gave " + std::to_string(fast) + ", plain halving " +
           std::to_string(plain);
  });
}

void Run(std::string_view bytes) {
  Expected expected = Reference(bytes);
  static MemoryFile pv("pv.txt");
  pv.Put(bytes);
  bool failed = false;
  try {
    LoadFrequencyList(FrequencyList);
  } catch (const Failure& failure) {
    failed = true;
    Check(expected.fails, [&] { return std::string("unexpected failure: ") + failure.what(); });
    Check(failure.kind() == FailureKind::kConvert, "wrong kind of failure");
    // The message quotes at most the 1,024 bytes that a report can show.
    Check(failure.message() ==
              "'" + expected.failing_text.substr(0, 1024) + "' is not a valid integer value",
          [&] {
            return "wrong message " + Show(failure.message()) + " for " +
                   Show(expected.failing_text);
          });
  }
  if (!failed) {
    Check(!expected.fails,
          [&] { return "loaded although " + Show(expected.failing_text) + " is no number"; });
    Check(FrequencyList.size() == expected.rows.size(), [&] {
      return "loaded " + std::to_string(FrequencyList.size()) + " rows, expected " +
             std::to_string(expected.rows.size());
    });
  }
  // After a failure the list holds the rows before it, which the look-up must still handle.
  Check(FrequencyList.size() <= expected.rows.size(), "more rows than lines");
  bool sorted_distinct = true;
  for (std::size_t i = 0; i < FrequencyList.size(); ++i) {
    Check(FrequencyList.Word(i) == expected.rows[i].word,
          [&] { return "row " + std::to_string(i) + " word " + Show(FrequencyList.Word(i)); });
    Check(FrequencyList.PV(i) == expected.rows[i].value,
          [&] { return "row " + std::to_string(i) + " value"; });
    if (i > 0 && !(FrequencyList.Word(i - 1) < FrequencyList.Word(i))) sorted_distinct = false;
  }
  for (std::size_t i = 0; i < FrequencyList.size(); ++i) {
    std::string word(FrequencyList.Word(i));
    CheckLookup(FrequencyList, word);
    CheckLookup(FrequencyList, word + '\0');
    CheckLookup(FrequencyList, word + '\xFF');
    if (!word.empty()) CheckLookup(FrequencyList, word.substr(0, word.size() - 1));
    if (sorted_distinct) {
      Check(FrequencyList.Lookup(word) == FrequencyList.PV(i),
            [&] { return "sorted list: " + Show(word) + " not found with its value"; });
    }
  }
  for (std::string_view word : {"", "END", "a", "\xE4\xB8\xAD", "zzzzzzzzz", "\xFF\xFF"}) {
    CheckLookup(FrequencyList, word);
  }
}

}  // namespace
}  // namespace tabulor::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  tabulor::fuzz::InitializeFileTarget(argc, argv);
  tabulor::fuzz::UseLocale("C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabulor::fuzz;
  if (size == 0) return 0;
  std::string bytes;
  if ((data[0] & 0x80) != 0) {
    // "!...! 1\n" fills the rest of the first buffer.
    std::size_t row = tabulor::runtime::kFileBufferSize - (data[0] & 0x7F) - 1;
    bytes.assign(row - 3, '!');
    bytes += " 1\n";
  }
  bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  InPrivateDirectory here;
  Run(bytes);
  ResetGlobals();
  return 0;
}
