/*
 * Finds which character sets could have produced some bytes by decoding them whole through iconv.
 * Valid UTF-8 yields that one reading; otherwise each candidate set is tried with a converter of
 * its own, and a single refused piece rules it out.
 */
#include "runtime/charset_guess.h"

#include <iconv.h>

#include <cerrno>

#include "runtime/utf8.h"

namespace tabulor::runtime {
namespace {

// Owns an iconv descriptor for one decoding.
class TDecoder {
 public:
  explicit TDecoder(const char* charset) : handle_(iconv_open("UTF-8", charset)) {}
  ~TDecoder() {
    if (valid()) iconv_close(handle_);
  }
  TDecoder(const TDecoder&) = delete;
  TDecoder& operator=(const TDecoder&) = delete;
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

std::optional<std::string> DecodeStrictly(std::string_view bytes, const char* charset) {
  TDecoder decoder(charset);
  if (!decoder.valid()) return std::nullopt;
  std::string out;
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char buffer[256];
  while (true) {
    char* next = buffer;
    std::size_t out_left = sizeof buffer;
    bool flushing = in_left == 0;
    // With the input used up, a null input makes iconv write out what it still holds back; the
    // text is returned only after that call succeeds, and empty bytes go straight to it.
    std::size_t result = iconv(decoder.get(), flushing ? nullptr : &in,
                               flushing ? nullptr : &in_left, &next, &out_left);
    out.append(buffer, static_cast<std::size_t>(next - buffer));
    if (result == static_cast<std::size_t>(-1)) {
      // A full buffer is no failure: its bytes are already in `out` and iconv has moved `in` and
      // `in_left` on, so the loop resumes there.
      if (errno != E2BIG) return std::nullopt;  // EILSEQ or EINVAL: not text of this set
      continue;
    }
    if (flushing) return out;
  }
}

std::vector<TCharsetReading> CharsetReadings(std::string_view bytes) {
  std::vector<TCharsetReading> readings;
  if (utf8::IsValid(bytes)) {
    // ASCII reads the same in all three.
    readings.push_back({"UTF-8", std::string(bytes)});
    return readings;
  }
  for (const char* charset : {"GB18030", "BIG5"}) {
    if (std::optional<std::string> text = DecodeStrictly(bytes, charset)) {
      readings.push_back({charset, std::move(*text)});
    }
  }
  return readings;
}

}  // namespace tabulor::runtime
