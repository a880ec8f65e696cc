#include "rime/dict_text.h"

#include <charconv>
#include <cstring>

#include "rime/yaml_text.h"
#include "runtime/encoding.h"
#include "runtime/prefetch.h"

namespace tabulor::rime {

std::string DictionaryHead(std::string_view name,
                           const std::vector<ime::rime::TEncoderRule>& rules) {
  std::string head = "# Rime dictionary, written by tabulor-rime\n---\n";
  head += "name: " + YamlQuoted(name) + "\n";
  head += "version: \"1\"\n";
  // The lines of a code are in the order of its candidates; Rime's sort by weight would not
  // keep equal weights in that order.
  head += "sort: original\n";
  head += "columns:\n  - text\n  - code\n  - weight\n  - stem\n";
  if (!rules.empty()) {
    head += "encoder:\n  rules:\n";
    for (const ime::rime::TEncoderRule& rule : rules) {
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

// The lines, gathered in a block of memory that is written out whenever it is nearly full: a
// line is copied into place with no checks of its own but the one for room.
class TLineBlock {
 public:
  explicit TLineBlock(runtime::TextFile& file) : file_(file), bytes_(kSize) {}

  /// Appends "word TAB code TAB weight", then "TAB stem" where there is one, and a line end.
  void Put(std::string_view word, std::string_view code, std::string_view weight,
           std::string_view stem) {
    std::size_t size = word.size() + code.size() + weight.size() + 3;
    if (!stem.empty()) size += stem.size() + 1;
    if (size > kSize - used_) Flush();
    if (size > kSize) {  // a line larger than the block, written as it is
      std::string line(word);
      for (std::string_view field : {code, weight, stem}) {
        if (field.empty()) continue;  // only the stem may be
        line += '\t';
        line += field;
      }
      line += '\n';
      runtime::TextWrite(file_, line);
      return;
    }
    char* out = bytes_.data() + used_;
    out = Copy(word, out);
    *out++ = '\t';
    out = Copy(code, out);
    *out++ = '\t';
    out = Copy(weight, out);
    if (!stem.empty()) {
      *out++ = '\t';
      out = Copy(stem, out);
    }
    *out = '\n';
    used_ += size;
  }

  void Flush() {
    runtime::TextWrite(file_, std::string_view(bytes_.data(), used_));
    used_ = 0;
  }

 private:
  static char* Copy(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }

  static constexpr std::size_t kSize = 256 * 1024;
  runtime::TextFile& file_;
  std::vector<char> bytes_;
  std::size_t used_ = 0;
};

}  // namespace

void WriteDictionary(runtime::TextFile& file, std::string_view name, const source::TEntryList& list,
                     const TDictPlan& plan) {
  runtime::TextWrite(file, DictionaryHead(name, plan.rules));
  TLineBlock block(file);
  // Where narrow text is UTF-8, codes and words are written as they were converted when read.
  bool narrow_is_utf8 = runtime::encoding::NarrowIsUtf8();
  std::string word_scratch;
  std::string code_scratch;
  std::string stem_scratch;
  const std::vector<std::uint32_t>& lines = plan.lines;
  const source::TWordTable& words = list.Words();
  // The entries, their words and their stems lie anywhere in memory: they are asked for some
  // lines ahead, the entry first, then its word's record and stem, then the word's text and the
  // stem's entry.
  constexpr std::size_t kEntryAhead = 24;
  constexpr std::size_t kWordAhead = 16;
  constexpr std::size_t kTextAhead = 8;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i + kEntryAhead < lines.size()) {
      runtime::PrefetchMemory(list.Added(lines[i + kEntryAhead]));
    }
    if (i + kWordAhead < lines.size()) {
      std::uint32_t word = list.Added(lines[i + kWordAhead])->Chars.index;
      words.PrefetchRecord(word);
      runtime::PrefetchMemory(&plan.stems[word]);
    }
    if (i + kTextAhead < lines.size()) {
      std::uint32_t word = list.Added(lines[i + kTextAhead])->Chars.index;
      words.PrefetchText(word, narrow_is_utf8);
      if (plan.stems[word] != kNoStem) runtime::PrefetchMemory(list.Added(plan.stems[word]));
    }
    const source::TCChar& entry = *list.Added(lines[i]);
    std::string_view word = list.NarrowWord(entry);
    if (!narrow_is_utf8) {
      word_scratch.clear();
      runtime::AppendWideToUtf8(list.Word(entry), word_scratch);
      word = word_scratch;
    }
    char weight[16];
    std::size_t weight_size = static_cast<std::size_t>(
        std::to_chars(weight, weight + sizeof weight, entry.Freq).ptr - weight);
    std::string_view code = list.Code(entry);
    if (!narrow_is_utf8) code = runtime::NarrowAsUtf8(code, code_scratch);
    std::string_view stem;
    if (std::uint32_t stem_entry = plan.stems[entry.Chars.index]; stem_entry != kNoStem) {
      stem = list.Code(*list.Added(stem_entry));
      if (!narrow_is_utf8) stem = runtime::NarrowAsUtf8(stem, stem_scratch);
    }
    block.Put(word, code, std::string_view(weight, weight_size), stem);
  }
  block.Flush();
}

}  // namespace tabulor::rime
