/*
 * Switches the shortcuts on, such as TextNextLine's views of lines in place.
 */
#include "runtime/shortcuts.h"

namespace tabulor::runtime {

extern const bool kShortcutsOn = true;

}  // namespace tabulor::runtime
