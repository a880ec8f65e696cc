#include "fcitx5/table_text.h"

#include "fcitx5/text_forms.h"
#include "runtime/encoding.h"
#include "runtime/text_file.h"

namespace tabulor::fcitx5 {

std::string TableHead(const TTablePlan& plan) {
  std::string head = "KeyCode=" + plan.keys.Text() + "\n";
  // Length comes before the rules, which libime checks against it.
  head += "Length=" + std::to_string(plan.max_length) + "\n";
  if (plan.prompt_mark != 0 && !plan.prompts.empty()) {
    head += "Prompt=";
    head += plan.prompt_mark;
    head += "\n";
  }
  if (!plan.rules.empty()) {
    head += "[Rule]\n";
    for (const TPhraseRule& rule : plan.rules) head += rule.name + "=" + rule.items + "\n";
  }
  return head;
}

void WriteTableText(const std::string& path, const TEntryList& list, const TTablePlan& plan) {
  TextFile file;
  TextCreate(file, path);
  std::string text = TableHead(plan);
  text += "[Data]\n";
  for (const TCharPrompt& prompt : plan.prompts) {
    text += plan.prompt_mark;
    text += prompt.key + " " + prompt.word + "\n";
  }
  constexpr std::size_t kChunk = 256 * 1024;
  std::string scratch;
  for (std::uint32_t number : plan.data) {
    const TCChar& entry = *list.Record(number);
    text += NarrowAsUtf8(list.Code(entry), scratch);
    text += ' ';
    AppendWideToUtf8(TrimLineSpace(list.Word(entry)), text);
    text += '\n';
    if (text.size() >= kChunk) {
      TextWrite(file, text);
      text.clear();
    }
  }
  TextWrite(file, text);
  TextClose(file);
}

}  // namespace tabulor::fcitx5
