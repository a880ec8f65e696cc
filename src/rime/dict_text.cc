#include "rime/dict_text.h"

#include <charconv>
#include <cstring>

#include "rime/yaml_text.h"
#include "runtime/encoding.h"
#include "runtime/line_buffer.h"
#include "runtime/prefetch.h"

namespace tabulor::rime {

// The lines are gathered in blocks of this size.
constexpr std::size_t kBlockSize = 256 * 1024;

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

void WriteDictionary(runtime::TextFile& file, std::string_view name, const source::TEntryList& list,
                     const TDictPlan& plan) {
  runtime::TextWrite(file, DictionaryHead(name, plan.rules));
  runtime::TLineBuffer block(file, kBlockSize);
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
    std::string_view weight_text(weight, weight_size);
    if (stem.empty()) {
      block.PutLine('\t', {word, code, weight_text});
    } else {
      block.PutLine('\t', {word, code, weight_text, stem});
    }
  }
  block.Flush();
}

}  // namespace tabulor::rime
