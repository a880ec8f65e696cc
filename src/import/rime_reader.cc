#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "import/line_reader.h"
#include "import/readers.h"
#include "import/rime_formula.h"
#include "import/table_builder.h"
#include "import/yaml_tree.h"
#include "runtime/file_exists.h"
#include "runtime/quoted_text.h"

namespace tabulor::import {
namespace {

constexpr std::string_view kDictSuffix = ".dict.yaml";

// Where each column of a dictionary's lines stands; npos for one it does not have.
struct TColumns {
  std::size_t text = 0;
  std::size_t code = 1;
  std::size_t weight = 2;
};

TColumns ColumnsOf(const TYamlNode& header) {
  const TYamlNode* columns = header.Find("columns");
  if (columns == nullptr || columns->list.empty()) return {};
  TColumns found{std::string::npos, std::string::npos, std::string::npos};
  for (std::size_t index = 0; index < columns->list.size(); ++index) {
    const std::string& name = columns->list[index].scalar;
    if (name == "text") found.text = index;
    if (name == "code") found.code = index;
    if (name == "weight") found.weight = index;
  }
  return found;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The table's name as its file gives it: "wubi86" for ".../wubi86.dict.yaml".
std::string StemOf(const std::string& path) {
  std::string name = path.substr(FolderOf(path).size());
  if (name.ends_with(kDictSuffix)) name.resize(name.size() - kDictSuffix.size());
  return name;
}

// A weight: a number, rounded to a whole one and kept within the frequencies' range; nullopt
// for text that is none.
std::optional<std::int32_t> RimeWeight(std::string_view text) {
  // Nearly every weight is a whole number of a few digits, read here as the number it is; any
  // other text is read as a decimal number.
  if (!text.empty() && text.size() <= 15) {
    bool negative = text.front() == '-';
    std::uint64_t whole = 0;
    std::size_t at = negative ? 1 : 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      whole = whole * 10 + static_cast<std::uint64_t>(text[at] - '0');
    }
    if (at == text.size() && at > (negative ? 1u : 0u)) {
      constexpr std::uint64_t kMost = std::numeric_limits<std::int32_t>::max();
      auto kept = static_cast<std::int32_t>(std::min(whole, kMost));
      return negative ? -kept : kept;
    }
  }
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  value = std::round(value);
  constexpr double kMost = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(value, -kMost, kMost));
}

// The columns of a dictionary line that make its entry.
struct TEntryFields {
  std::string_view text;
  std::string_view code;
  std::string_view weight;
};

// The last of the columns read, or npos where none is.
std::size_t LastColumn(const TColumns& columns) {
  std::size_t last = std::string::npos;
  for (std::size_t index : {columns.text, columns.code, columns.weight}) {
    if (index != std::string::npos && (last == std::string::npos || index > last)) last = index;
  }
  return last;
}

// The columns of `line` split at its tabs, each "" where the line has no field there. The line
// is split only as far as `last`, the last column that is read (LastColumn).
TEntryFields FieldsOf(std::string_view line, const TColumns& columns, std::size_t last) {
  TEntryFields found;
  if (last == std::string::npos) return found;
  std::string_view rest = line;
  for (std::size_t index = 0; index <= last; ++index) {
    std::string_view field = SplitAt(rest, "\t");
    if (index == columns.text) found.text = field;
    if (index == columns.code) found.code = field;
    if (index == columns.weight) found.weight = field;
    if (rest.data() == nullptr) break;
  }
  return found;
}

class TRimeReader {
 public:
  TRimeReader(const std::string& path, TReadContext& context)
      : path_(path), context_(context), builder_(context.table) {}

  void Read() {
    TYamlNode header = ReadDictionary(path_, 0);
    // The lines of the tables imported are named at the main table's last line, after which
    // they come; each table's own failures name its own lines.
    std::uint64_t last_line = context_.place.line;
    if (const TYamlNode* imports = header.Find("import_tables")) {
      for (const TYamlNode& import : imports->list) Import(import, last_line);
    }
    if (!by_weight_) NumberInFileOrder(context_.table);
    ReadSchema(header);
  }

 private:
  void Import(const TYamlNode& import, std::uint64_t last_line) {
    std::string file = FolderOf(path_) + import.scalar + std::string(kDictSuffix);
    if (import.scalar == StemOf(path_)) return;
    if (!runtime::Exists(file)) {
      context_.place = TReadPlace{path_, import.line};
      throw runtime::Failure(runtime::FailureKind::kInOut,
                             "File not found: the table " + runtime::Quoted(import.scalar) +
                                 " that import_tables names, " + file);
    }
    context_.Note(path_, last_line, 1,
                  "the entries of " + file + " follow, each named at this line", "imported-table");
    ReadDictionary(file, last_line);
  }

  // One dictionary: its header, then its lines; the main one's (`named_line` 0) are named at
  // their own lines, an imported one's at `named_line`. Gives the header.
  TYamlNode ReadDictionary(const std::string& path, std::uint64_t named_line) {
    TLineReader lines(path, context_);
    if (named_line == 0) builder_.ReserveFor(lines.Size());
    std::vector<TYamlLine> yaml;
    std::string_view line;
    bool in_header = false;
    bool ended = false;
    while (!ended && lines.Next(line)) {
      std::string_view text = TrimBlanks(line);
      if (!in_header) {
        in_header = text == "---" || text.starts_with("--- ");
        continue;
      }
      ended = text == "...";
      if (!ended) yaml.push_back({std::string(line), lines.Lines()});
    }
    if (!ended) lines.Refuse("the file ends before the ... line that ends its YAML header");
    TYamlNode header = ParseYaml(yaml);
    if (named_line == 0) MainHeader(header);
    ReadEntries(lines, ColumnsOf(header), named_line);
    lines.WarnOfCutLastLine();
    lines.Close();
    context_.place.line = lines.Lines();
    return header;
  }

  void MainHeader(const TYamlNode& header) {
    if (const TYamlNode* name = header.Find("name"))
      builder_.SetValue("Name", name->scalar, name->line);
    if (const TYamlNode* sort = header.Find("sort")) by_weight_ = sort->scalar != "original";
    if (const TYamlNode* preset = header.Find("use_preset_vocabulary");
        preset != nullptr && preset->scalar == "true") {
      context_.Warn(path_, preset->line, 1,
                    "use_preset_vocabulary: Rime adds the phrases of its preset vocabulary, "
                    "which are not read here",
                    "rime-preset-vocabulary");
    }
    if (const TYamlNode* rules = header.At("encoder/rules")) {
      for (const TYamlNode& rule : rules->list) EncoderRule(rule);
    }
  }

  // One rule of the encoder, kept as ce2, ce3 or ca4 where its lengths and formula allow.
  void EncoderRule(const TYamlNode& rule) {
    const TYamlNode* formula = rule.Find("formula");
    const TYamlNode* equal = rule.Find("length_equal");
    const TYamlNode* range = rule.Find("length_in_range");
    std::string_view key;
    if (equal != nullptr && equal->scalar == "2") key = "ce2";
    if (equal != nullptr && equal->scalar == "3") key = "ce3";
    if (range != nullptr && range->list.size() == 2 && range->list[0].scalar == "4") key = "ca4";
    std::string why;
    std::string items;
    if (formula == nullptr) {
      why = "it has no formula";
    } else if (key.empty()) {
      why = "its lengths are none of 2, 3, or 4 and more";
    } else {
      why = RuleItemsOfFormula(formula->scalar, items);
    }
    if (why.empty()) {
      builder_.SetValue(key, items, rule.line);
      return;
    }
    std::string message = "encoder rule";
    if (formula != nullptr) {
      message += ' ';
      message += runtime::Quoted(formula->scalar);
    }
    message += " is not kept as a phrase rule: ";
    message += why;
    context_.Warn(path_, rule.line, 1, std::move(message), "rule-not-kept");
  }

  void ReadEntries(TLineReader& lines, const TColumns& columns, std::uint64_t named_line) {
    std::string_view line;
    std::size_t last_column = LastColumn(columns);
    // As librime does, a line "# no comment" ends the comments: "#" begins a word after it.
    bool comments = true;
    while (lines.Next(line)) {
      if (line.empty()) continue;
      if (comments && line.starts_with('#')) {
        comments = line.substr(0, line.find_last_not_of(" \t\r") + 1) != "# no comment";
        continue;
      }
      TEntryFields fields = FieldsOf(line, columns, last_column);
      std::uint64_t number = named_line == 0 ? lines.Lines() : named_line;
      std::string_view text = fields.text;
      std::string_view code = fields.code;
      if (text.empty()) continue;
      if (code.empty()) {
        context_.Warn(lines.Path(), lines.Lines(), 1,
                      runtime::Quoted(text) +
                          " has no code; Rime makes one from its characters' codes, which is "
                          "not done here, so it is left out",
                      "no-code");
        continue;
      }
      std::int32_t weight = 0;
      if (std::string_view given = fields.weight; by_weight_ && !given.empty()) {
        std::optional<std::int32_t> read = RimeWeight(given);
        if (!read) {
          context_.Warn(lines.Path(), lines.Lines(), 1,
                        "weight " + runtime::Quoted(given) + " is no number; 0 kept",
                        "invalid-frequency");
        }
        weight = read.value_or(0);
      }
      builder_.Add(text, code, weight, number);
    }
    builder_.Flush();
  }

  // The schema of the same name beside the dictionary: the table's name as it is shown, its
  // keys and its longest code.
  void ReadSchema(const TYamlNode& header) {
    std::string stem = StemOf(path_);
    if (const TYamlNode* name = header.Find("name"); name != nullptr && !name->scalar.empty()) {
      stem = name->scalar;
    }
    std::string schema_path = FolderOf(path_) + stem + ".schema.yaml";
    if (!runtime::Exists(schema_path)) return;
    TLineReader lines(schema_path, context_);
    std::vector<TYamlLine> yaml;
    std::string_view line;
    while (lines.Next(line)) yaml.push_back({std::string(line), lines.Lines()});
    lines.Close();
    TYamlNode schema = ParseYaml(yaml);
    // Their lines are the schema's, not the table's: they are named for the table as a whole.
    if (const TYamlNode* name = schema.At("schema/name"); name != nullptr && !name->scalar.empty())
      builder_.SetValue("Name", name->scalar, 0);
    if (const TYamlNode* alphabet = schema.At("speller/alphabet"))
      builder_.SetValue("UsedCodes", alphabet->scalar, 0);
    if (const TYamlNode* longest = schema.At("speller/max_code_length"))
      builder_.SetValue("MaxCodes", longest->scalar, 0);
  }

  std::string path_;
  TReadContext& context_;
  TTableBuilder builder_;
  bool by_weight_ = true;
};

}  // namespace

void ReadRimeTable(const std::string& path, TReadContext& context) {
  TRimeReader(path, context).Read();
}

}  // namespace tabulor::import
