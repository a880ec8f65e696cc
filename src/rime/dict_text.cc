#include "rime/dict_text.h"

#include <charconv>

#include "rime/yaml_text.h"
#include "runtime/encoding.h"
#include "runtime/prefetch.h"

namespace tabulor::rime {

std::string DictionaryHead(std::string_view name, const std::vector<TEncoderRule>& rules) {
  std::string head = "# Rime dictionary, written by tabulor-rime\n---\n";
  head += "name: " + YamlQuoted(name) + "\n";
  head += "version: \"1\"\n";
  // The lines of a code are in the order of its candidates; Rime's sort by weight would not
  // keep equal weights in that order.
  head += "sort: original\n";
  head += "columns:\n  - text\n  - code\n  - weight\n  - stem\n";
  if (!rules.empty()) {
    head += "encoder:\n  rules:\n";
    for (const TEncoderRule& rule : rules) {
      if (rule.min_length == rule.max_length) {
        head += "    - length_equal: " + std::to_string(rule.min_length) + "\n";
      } else {
        head += "    - length_in_range: [" + std::to_string(rule.min_length) + ", " +
                std::to_string(rule.max_length) + "]\n";
      }
      head += "      formula: " + YamlQuoted(rule.formula) + "\n";
    }
  }
  return head + "...\n# no comment\n";
}

namespace {

// The lines, gathered in a block of memory that is written out whenever it is nearly full.
class TLineBlock {
 public:
  explicit TLineBlock(runtime::TextFile& file) : file_(file) { bytes_.reserve(kSize + 1024); }

  std::string& Text() { return bytes_; }
  /// Writes the block out once it is nearly full.
  void Flush(bool always = false) {
    if (!always && bytes_.size() < kSize) return;
    runtime::TextWrite(file_, bytes_);
    bytes_.clear();
  }

 private:
  static constexpr std::size_t kSize = 256 * 1024;
  runtime::TextFile& file_;
  std::string bytes_;
};

void AppendNumber(std::int32_t number, std::string& out) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

}  // namespace

void WriteDictionary(runtime::TextFile& file, std::string_view name, const source::TEntryList& list,
                     const TDictPlan& plan) {
  runtime::TextWrite(file, DictionaryHead(name, plan.rules));
  TLineBlock block(file);
  // Where narrow text is UTF-8, codes and words are written as they were converted when read.
  bool narrow_is_utf8 = runtime::encoding::NarrowIsUtf8();
  std::string scratch;
  const std::vector<std::uint32_t>& lines = plan.lines;
  const source::TWordTable& words = list.Words();
  // The entries and their words lie anywhere in memory: they are asked for some lines ahead,
  // the entry first, then its word's record, then the word's text.
  constexpr std::size_t kEntryAhead = 24;
  constexpr std::size_t kWordAhead = 16;
  constexpr std::size_t kTextAhead = 8;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i + kEntryAhead < lines.size())
      runtime::PrefetchMemory(list.Record(lines[i + kEntryAhead]));
    if (i + kWordAhead < lines.size()) {
      words.PrefetchRecord(list.Record(lines[i + kWordAhead])->Chars.index);
    }
    if (i + kTextAhead < lines.size()) {
      words.PrefetchText(list.Record(lines[i + kTextAhead])->Chars.index, narrow_is_utf8);
    }
    const source::TCChar& entry = *list.Record(lines[i]);
    std::string& text = block.Text();
    if (narrow_is_utf8) {
      text += list.NarrowWord(entry);
    } else {
      runtime::AppendWideToUtf8(list.Word(entry), text);
    }
    text += '\t';
    text += runtime::NarrowAsUtf8(list.Code(entry), scratch);
    text += '\t';
    AppendNumber(entry.Freq, text);
    std::uint32_t stem = plan.stems[entry.Chars.index];
    if (stem != kNoStem) {
      text += '\t';
      text += runtime::NarrowAsUtf8(list.Code(*list.Record(stem)), scratch);
    }
    text += '\n';
    block.Flush();
  }
  block.Flush(true);
}

}  // namespace tabulor::rime
