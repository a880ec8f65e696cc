#include "runtime/iconv_converter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "runtime/failure.h"
#include "runtime/utf16.h"

namespace tabulor::runtime {
namespace {

bool IsSkippable(int error) { return error == EILSEQ || error == EINVAL; }

// Number of input bytes to skip past a piece that iconv refused, read as UTF-16LE units.
std::size_t Utf16PieceSize(const char* in, std::size_t left) {
  auto unit_at = [in](std::size_t byte) {
    return static_cast<char16_t>(static_cast<unsigned char>(in[byte]) |
                                 (static_cast<unsigned char>(in[byte + 1]) << 8));
  };
  if (left >= 4 && utf16::IsHighSurrogate(unit_at(0)) && utf16::IsLowSurrogate(unit_at(2))) {
    return 4;
  }
  return 2;
}

std::size_t NarrowPieceSize(const char* in, std::size_t left) {
  return RefusedNarrowPieceSize(std::string_view(in, left));
}

// One call of iconv that writes into `out` from `used_bytes` on, growing it until the output
// fits; returns 0, or the error that is not a lack of room. A null `in` asks for what the
// converter holds back and returns it to its initial state.
template <typename CharT>
int ConvertStep(iconv_t handle, char** in, std::size_t* in_left, std::basic_string<CharT>& out,
                std::size_t& used_bytes) {
  for (;;) {
    char* base = reinterpret_cast<char*>(out.data());
    char* op = base + used_bytes;
    std::size_t out_left = out.size() * sizeof(CharT) - used_bytes;
    std::size_t result = ::iconv(handle, in, in_left, &op, &out_left);
    used_bytes = static_cast<std::size_t>(op - base);
    if (result != static_cast<std::size_t>(-1)) return 0;
    if (errno != E2BIG) return errno;
    out.resize(out.size() * 2);
  }
}

// Writes out what a stateful character set holds back (a character that may yet combine with
// the next, a shift back to the initial state), so that nothing is lost at the end of a string
// or before a substitution mark; the converter is then in its initial state.
template <typename CharT>
void ReleaseHeld(iconv_t handle, std::basic_string<CharT>& out, std::size_t& used_bytes) {
  if (ConvertStep(handle, nullptr, nullptr, out, used_bytes) != 0) ThrowCodesetConversion();
}

// Runs iconv over the whole input, growing the output and marking refused pieces with the
// substitution mark. Output is a string of CharT; input is raw bytes.
template <typename CharT, typename SkipFn>
std::basic_string<CharT> Convert(iconv_t handle, const char* input, std::size_t input_size,
                                 std::size_t initial_units, SkipFn skip) {
  std::basic_string<CharT> out(initial_units + 8, CharT{});
  std::size_t used_bytes = 0;
  char* in = const_cast<char*>(input);
  std::size_t in_left = input_size;
  for (;;) {
    int error = ConvertStep(handle, &in, &in_left, out, used_bytes);
    if (error == 0) break;
    if (!IsSkippable(error)) ThrowCodesetConversion();
    ReleaseHeld(handle, out, used_bytes);
    std::size_t piece = skip(in, in_left);
    in += piece;
    in_left -= piece;
    if (used_bytes + sizeof(CharT) > out.size() * sizeof(CharT)) out.resize(out.size() * 2);
    out[used_bytes / sizeof(CharT)] = CharT{'?'};
    used_bytes += sizeof(CharT);
  }
  ReleaseHeld(handle, out, used_bytes);
  out.resize(used_bytes / sizeof(CharT));
  return out;
}

}  // namespace

std::size_t RefusedNarrowPieceSize(std::string_view rest) {
  int length = std::mblen(rest.data(), rest.size());
  if (length > 0) return static_cast<std::size_t>(length);
  std::mblen(nullptr, 0);
  return 1;
}

void TIconvConverter::Open(const char* to, const char* from) {
  Close();
  handle_ = ::iconv_open(to, from);
  if (handle_ == kClosed) ThrowCodesetConversion();
}

void TIconvConverter::Close() {
  if (handle_ != kClosed) {
    ::iconv_close(handle_);
    handle_ = kClosed;
  }
}

void TIconvConverter::Reset() { ::iconv(handle_, nullptr, nullptr, nullptr, nullptr); }

std::string TIconvConverter::FromUtf16(std::u16string_view text) {
  return Convert<char>(handle_, reinterpret_cast<const char*>(text.data()), text.size() * 2,
                       text.size() * 3, Utf16PieceSize);
}

std::u16string TIconvConverter::ToUtf16(std::string_view text) {
  return Convert<char16_t>(handle_, text.data(), text.size(), text.size(), NarrowPieceSize);
}

}  // namespace tabulor::runtime
