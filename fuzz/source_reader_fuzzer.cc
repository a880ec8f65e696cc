// The source-table reader on arbitrary bytes. Input: one control byte, then the bytes of the
// source table. Control byte: bit 0 chooses the C locale instead of C.UTF-8; bit 1 puts a long
// description line ("Pad=xxx...") right after a byte-order mark, so that what follows starts
// just before the reader's buffer boundary (bits 2-7: how many units before).
//
// The reader takes the steps the program takes (open, signature, then the description section
// and the entry lines when the signature is 0xFEFF) with a small fixed frequency list. A model
// of the same rules, written plainly over the whole file as units, must agree with it: the
// same description values, the same entries in the same order, the same failure. After a
// complete read every entry must carry the frequency that the list gives for its word.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/whole_number.h"
#include "source/description.h"
#include "source/entry.h"
#include "source/parse_entries.h"
#include "source/source_file.h"

namespace tabulor::fuzz {

using namespace tabulor::runtime;
using namespace tabulor::freq;
using namespace tabulor::source;
namespace {

constexpr char16_t kCr = 13;

struct ModelEntry {
  std::u16string word;
  std::string code;
  std::string element_text;
};

struct Model {
  TMBInfo info;
  TMBRule rule;
  std::vector<ModelEntry> entries;
  std::optional<std::string> failure;  // the message of the failure that ends the read
};

// Reads the units of the file by the line rules: a line ends at CR and the unit after it,
// whatever it is; the end test is made once per line, after its first unit.
class ModelReader {
 public:
  explicit ModelReader(std::u16string units) : units_(std::move(units)) {}
  bool AtEnd() const { return position_ >= units_.size(); }
  char16_t Unit() {
    if (AtEnd()) throw Failure(FailureKind::kInOut, "Read beyond end of file");
    return units_[position_++];
  }
  bool Line(std::u16string& line) {
    char16_t unit = Unit();
    if (AtEnd()) return false;
    line.clear();
    while (unit != kCr) {
      line += unit;
      unit = Unit();
    }
    Unit();
    return true;
  }

 private:
  std::u16string units_;
  std::size_t position_ = 0;
};

std::uint8_t LowByte(std::u16string_view value) {
  return static_cast<std::uint8_t>(ParseWholeNumber(WideToNarrow(value)) & 0xFF);
}

void ModelDescription(ModelReader& reader, Model& model) {
  std::u16string line;
  for (;;) {
    if (!reader.Line(line)) continue;
    std::u16string_view rest = line;
    if (line.empty() || line[0] != u'[') {
      std::size_t equals = line.find(u'=');
      std::string key;
      if (equals != std::u16string::npos) {
        key = WideToNarrow(std::u16string_view(line).substr(0, equals));
        rest = std::u16string_view(line).substr(equals + 1);
      }
      TMBInfo& info = model.info;
      if (key == "Name") info.Name = WideToNarrow(rest);
      if (key == "MaxCodes") info.MaxCodes = LowByte(rest);
      if (key == "MaxElement") info.MaxElement = LowByte(rest);
      if (key == "UsedCodes") info.UsedCodes = WideToNarrow(rest);
      if (key == "WildChar" && !rest.empty()) info.WildChar = rest[0];
      if (key == "NumRules") info.NumRules = LowByte(rest);
      if (key == "ce2") model.rule.ce2 = WideToNarrow(rest);
      if (key == "ce3") model.rule.ce3 = WideToNarrow(rest);
      if (key == "ca4") model.rule.ca4 = WideToNarrow(rest);
    }
    if (rest == u"[Text]") return;
  }
}

// One entry per piece of the keys that a space follows, and one for non-empty text after the
// last space.
void ModelLine(std::u16string_view line, Model& model) {
  std::size_t end = 1;
  while (end < line.size() && !(line[end] >= u'a' && line[end] <= u'z')) ++end;
  if (end >= line.size()) return;
  std::u16string word(line.substr(0, end));
  std::u16string_view keys = line.substr(end);
  bool element = word.size() == 1 && model.info.MaxElement == 2;
  std::size_t start = 0;
  for (;;) {
    std::size_t space = keys.find(u' ', start);
    std::u16string_view key = keys.substr(
        start, space == std::u16string_view::npos ? std::u16string_view::npos : space - start);
    if (space == std::u16string_view::npos && key.empty()) return;
    ModelEntry entry{word, WideToNarrow(key), ""};
    if (element) {
      entry.element_text =
          space == std::u16string_view::npos ? entry.code : WideToNarrow(keys.substr(space + 1));
    }
    model.entries.push_back(entry);
    if (space == std::u16string_view::npos) return;
    start = space + 1;
  }
}

Model BuildModel(std::string_view bytes) {
  Model model;
  ModelReader reader(UnitsOf(bytes));
  try {
    if (reader.Unit() != 0xFEFF) return model;
    ModelDescription(reader, model);
    std::u16string line;
    while (!reader.AtEnd()) {
      if (!reader.Line(line)) break;
      ModelLine(line, model);
    }
  } catch (const Failure& failure) {
    model.failure = failure.what();
  }
  return model;
}

void Compare(const Model& model, bool completed) {
  Check(MBInfo.Name == model.info.Name, [&] { return "Name " + Show(MBInfo.Name); });
  Check(MBInfo.MaxCodes == model.info.MaxCodes, "MaxCodes");
  Check(MBInfo.MaxElement == model.info.MaxElement, "MaxElement");
  Check(MBInfo.UsedCodes == model.info.UsedCodes, "UsedCodes");
  Check(MBInfo.WildChar == model.info.WildChar, "WildChar");
  Check(MBInfo.NumRules == model.info.NumRules, "NumRules");
  Check(
      MBRule.ce2 == model.rule.ce2 && MBRule.ce3 == model.rule.ce3 && MBRule.ca4 == model.rule.ca4,
      "rule values");
  Check(EntryList.Count() == model.entries.size(), [&] {
    return "made " + std::to_string(EntryList.Count()) + " entries, expected " +
           std::to_string(model.entries.size());
  });
  for (std::size_t i = 0; i < EntryList.Count(); ++i) {
    const TCChar& entry = EntryList.Listed(i);
    const ModelEntry& expected = model.entries[i];
    auto where = [i] { return " of entry " + std::to_string(i); };
    Check(EntryList.Word(entry) == expected.word, [&] {
      return "word" + where() + ": " + Show(EntryList.Word(entry)) + " against " +
             Show(expected.word);
    });
    Check(EntryList.Code(entry) == expected.code,
          [&] { return "code" + where() + ": " + Show(EntryList.Code(entry)); });
    Check(EntryList.ElementText(entry) == expected.element_text,
          [&] { return "element text" + where(); });
    Check(entry.CharCount == std::min<std::size_t>(expected.word.size(), 4),
          [&] { return "count" + where(); });
    if (completed) {
      std::int32_t freq = FrequencyList.Lookup(WideToNarrow(expected.word));
      Check(entry.Freq == freq, [&] {
        return "frequency" + where() + ": " + std::to_string(entry.Freq) + " against " +
               std::to_string(freq);
      });
    }
  }
}

// `pieces` make the file the reader reads; `modelled` is the same without the padding line, if
// any, which the model can leave out: a description line with no kept key changes nothing.
void Run(std::initializer_list<std::string_view> pieces, std::string_view modelled) {
  Model model = BuildModel(modelled);
  static MemoryFile table("table.txt");
  table.Put(pieces);
  LoadSmallFrequencyList();
  std::optional<std::string> failure;
  try {
    SourceFile.Open("table.txt");
    if (SourceFile.ReadUnit() == runtime::kUtf16ByteOrderMark) {
      ParseDescription();
      ParseEntries(MBInfo, FrequencyList, EntryList);
    }
  } catch (const Failure& caught) {
    failure = caught.what();
    Check(caught.kind() == FailureKind::kInOut || caught.kind() == FailureKind::kConvert,
          [&] { return std::string("unexpected kind of failure: ") + caught.what(); });
  }
  // The file stays open: the next input's Open closes it.
  Check(failure == model.failure, [&] {
    return "failure " + Show(failure.value_or("(none)")) + ", expected " +
           Show(model.failure.value_or("(none)"));
  });
  Compare(model, !failure.has_value());
}

}  // namespace
}  // namespace tabulor::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  tabulor::fuzz::InitializeFileTarget(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabulor::fuzz;
  if (size == 0) return 0;
  UseLocale((data[0] & 1) != 0 ? "C" : "C.UTF-8");
  std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  InPrivateDirectory here;
  if ((data[0] & 2) != 0 && file.starts_with("\xFF\xFE")) {
    // Mark, "Pad=", the x's, CR LF: the rest starts `before` units ahead of the boundary.
    constexpr std::size_t kUnits = tabulor::source::TSourceFile::kBufferUnits;
    static const std::string kPad = "\xFF\xFE" + BytesOf(u"Pad=" + std::u16string(kUnits, u'x'));
    static const std::string kCrLf = BytesOf(u"\r\n");
    std::size_t before = data[0] >> 2;
    std::size_t xs = kUnits - before - 1 - 4 - 2;
    Run({std::string_view(kPad).substr(0, 2 * (1 + 4 + xs)), kCrLf, file.substr(2)}, file);
  } else {
    Run({file}, file);
  }
  ResetGlobals();
  return 0;
}
