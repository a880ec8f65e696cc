// The one message every program gives when the locale's character set is not UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tabulor::runtime {

/// The finding's kind for that message.
inline constexpr std::string_view kLocaleCharsetKind = "locale-charset";

/// "the locale's character set is X, not UTF-8: CONSEQUENCE; run with LC_ALL=C.UTF-8" where the
/// locale's character set is not UTF-8, else "". `consequence` says what the program loses to
/// the character set.
std::string LocaleMessage(std::string_view consequence);

}  // namespace tabulor::runtime
