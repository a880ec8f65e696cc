#include "cin/cin_text.h"

#include "runtime/encoding.h"
#include "runtime/line_buffer.h"

namespace tabulor::cin {

using ime::cin::CinWrittenCode;
using ime::cin::IsScriptSpace;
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
  std::string code_scratch;
  std::string word;
  for (std::uint32_t number : plan.lines) {
    const source::TCChar& entry = *list.Added(number);
    std::string code =
        CinWrittenCode(runtime::NarrowAsUtf8(list.Code(entry), code_scratch), plan.keep_key_case);
    word.clear();
    runtime::AppendWideToUtf8(list.Word(entry), word);
    block.PutLine(' ', {code, word});
  }
  block.Flush();
  runtime::TextWrite(file, "%chardef end\n");
}

}  // namespace tabulor::cin
