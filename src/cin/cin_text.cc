#include "cin/cin_text.h"

#include <algorithm>
#include <vector>

#include "runtime/encoding.h"
#include "runtime/line_buffer.h"
#include "runtime/prefetch.h"

namespace tabulor::cin {

using ime::cin::IsScriptSpace;
using ime::cin::kMaxCodeLength;
using ime::cin::TCinPlan;
namespace {

bool IsEnameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// The length of the UTF-8 sequence that begins with `lead`; 0 for a byte that begins none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

bool IsNameSpace(std::string_view character) {
  if (character.size() == 1) {
    auto byte = static_cast<unsigned char>(character[0]);
    return byte <= 0x20 || byte == 0x7F;
  }
  char32_t code = 0;
  auto lead = static_cast<unsigned char>(character[0]);
  code = lead & (character.size() == 2 ? 0x1F : character.size() == 3 ? 0x0F : 0x07);
  for (std::size_t i = 1; i < character.size(); ++i) {
    code = (code << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
  }
  return IsScriptSpace(code) || (code >= 0x80 && code < 0xA0);
}

}  // namespace

std::string CinEname(std::string_view out_base) {
  std::size_t slash = out_base.find_last_of('/');
  if (slash != std::string_view::npos) out_base.remove_prefix(slash + 1);
  std::string ename;
  for (char c : out_base) {
    if (ename.size() == kMaxEnameBytes) break;
    if (IsEnameCharacter(c)) ename += c;
  }
  return ename.empty() ? "table" : ename;
}

std::string CinCname(std::string_view name, std::string_view ename) {
  std::string cname;
  for (std::size_t i = 0; i < name.size();) {
    std::size_t length = SequenceLength(static_cast<unsigned char>(name[i]));
    if (length == 0 || i + length > name.size()) break;  // not UTF-8: the rest is left
    std::string_view character = name.substr(i, length);
    i += length;
    if (IsNameSpace(character)) continue;
    if (cname.size() + length > kMaxCnameBytes) break;
    cname += character;
  }
  return cname.empty() ? std::string(ename) : cname;
}

std::string CinHead(std::string_view ename, std::string_view cname, const TCinPlan& plan) {
  std::string head = "%gen_inp\n";
  head += "%ename " + std::string(ename) + "\n";
  head += "%cname " + std::string(cname) + "\n";
  head += "%selkey " + plan.selkeys + "\n";
  if (plan.keep_key_case) head += "%keep_key_case\n";
  head += "%keyname begin\n";
  for (char key : plan.keys) {
    head += key;
    head += ' ';
    head += key;
    head += '\n';
  }
  head += "%keyname end\n";
  // Older jscin splits a value of several characters into single characters unless this
  // comes before %chardef; hime and gcin pass over a command with no value at this place.
  head += "%PHRASE_CHARDEF\n";
  head += "%chardef begin\n";
  return head;
}

void WriteCin(runtime::TextFile& file, std::string_view ename, std::string_view cname,
              const source::TEntryList& list, const TCinPlan& plan) {
  runtime::TextWrite(file, CinHead(ename, cname, plan));
  runtime::TLineBuffer block(file, 256 * 1024);
  // Where narrow text is UTF-8, codes and words are written as they were converted when read.
  bool narrow_is_utf8 = runtime::encoding::NarrowIsUtf8();
  const source::TWordTable& words = list.Words();
  std::string code_scratch;
  std::string word_scratch;
  char folded[kMaxCodeLength];
  const std::vector<std::uint32_t>& lines = plan.lines;
  // The entries and their words lie anywhere in memory: they are asked for some lines ahead,
  // the entry first, then its code's text and its word's record, then the word's text.
  constexpr std::size_t kEntryAhead = 24;
  constexpr std::size_t kWordAhead = 16;
  constexpr std::size_t kTextAhead = 8;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i + kEntryAhead < lines.size()) runtime::PrefetchMemory(list.Added(lines[i + kEntryAhead]));
    if (i + kWordAhead < lines.size()) {
      const source::TCChar& ahead = *list.Added(lines[i + kWordAhead]);
      ahead.Code.Prefetch(list.Texts());
      words.PrefetchRecord(ahead.Chars.index);
    }
    if (i + kTextAhead < lines.size()) {
      words.PrefetchText(list.Added(lines[i + kTextAhead])->Chars.index, narrow_is_utf8);
    }
    const source::TCChar& entry = *list.Added(lines[i]);
    std::string_view code = list.Code(entry);
    if (!narrow_is_utf8) code = runtime::NarrowAsUtf8(code, code_scratch);
    if (!plan.keep_key_case) {
      // Codes kept are of printable ASCII and at most kMaxCodeLength keys.
      std::size_t size = std::min(code.size(), sizeof folded);
      for (std::size_t k = 0; k < size; ++k) {
        char c = code[k];
        folded[k] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
      }
      code = std::string_view(folded, size);
    }
    std::string_view word = list.NarrowWord(entry);
    if (!narrow_is_utf8) {
      word_scratch.clear();
      runtime::AppendWideToUtf8(list.Word(entry), word_scratch);
      word = word_scratch;
    }
    block.PutLine(' ', {code, word});
  }
  block.Flush();
  runtime::TextWrite(file, "%chardef end\n");
}

}  // namespace tabulor::cin
