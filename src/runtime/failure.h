// The one failure type, and the kinds of failure that end a run.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tabulor::runtime {

/// The kinds of failure that end a run through the common fatal report.
enum class FailureKind {
  kInOut,
  kConvert,
  kListIndex,
  kCodesetConversion,
  kControlC,
  kQuit,
  kOutOfMemory,
};

/// The name under which a failure kind appears in the fatal report.
const char* KindName(FailureKind kind);
/// The stable name under which the companions report a failure kind, in brackets after it.
std::string_view FindingKindName(FailureKind kind);

/// The message of an input/output failure with the given code.
std::string InOutMessage(int code);

/// Code of an input/output failure for a unit read that finds too few bytes.
inline constexpr int kReadBeyondEnd = 100;

/// A failure that ends the run: its kind, its message and the code address at which it was raised.
class Failure : public std::runtime_error {
 public:
  /// `address` is where the failure was raised; without one, the constructor's caller is taken.
  /// `code` is the input/output failure's code (a system error number or kReadBeyondEnd), 0
  /// for the other kinds.
  [[gnu::noinline]] Failure(FailureKind kind, const std::string& message,
                            const void* address = nullptr, int code = 0);

  FailureKind kind() const { return kind_; }
  const void* address() const { return address_; }
  /// The whole message; what() ends at its first zero byte, which a quoted text may hold.
  const std::string& message() const { return message_; }
  /// The code an input/output failure was raised with, 0 for the other kinds.
  int code() const { return code_; }

 private:
  FailureKind kind_;
  const void* address_;
  std::string message_;
  int code_;
};

/// An input/output failure with a system error number or kReadBeyondEnd.
[[noreturn, gnu::noinline]] void ThrowInOut(int code);
/// A number-conversion failure for the text that was to be parsed.
[[noreturn, gnu::noinline]] void ThrowConvert(std::string_view text);
/// The message of that failure.
std::string ConvertMessage(std::string_view text);
/// A list-index failure for the position asked for.
[[noreturn, gnu::noinline]] void ThrowListIndex(long long position);
/// A codeset conversion failure.
[[noreturn, gnu::noinline]] void ThrowCodesetConversion();

}  // namespace tabulor::runtime
