#include "check/quote.h"

#include "runtime/encoding.h"

namespace tabulor::check {

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  quoted += text;
  quoted += '\'';
  return quoted;
}

std::string Quoted(std::u16string_view text) { return Quoted(runtime::WideToUtf8(text)); }

}  // namespace tabulor::check
