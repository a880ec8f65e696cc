/*
 * Switches the shortcuts off, so that TextNextLine copies each line to its storage.
 */
#include "runtime/shortcuts.h"

namespace tabulor::runtime {

extern const bool kShortcutsOn = false;

}  // namespace tabulor::runtime
