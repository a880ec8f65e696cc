/*
 * Takes the character set's name from nl_langinfo, which reads the current locale, so setlocale
 * has to run before this.
 */
#include "runtime/locale_warning.h"

#include <langinfo.h>

#include "runtime/encoding.h"

namespace tabulor::runtime {

std::string LocaleMessage(std::string_view consequence) {
  if (encoding::NarrowIsUtf8()) return {};
  return "the locale's character set is " + std::string(nl_langinfo(CODESET)) +
         ", not UTF-8: " + std::string(consequence) + "; run with LC_ALL=C.UTF-8";
}

}  // namespace tabulor::runtime
