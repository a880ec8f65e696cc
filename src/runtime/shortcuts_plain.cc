#include "runtime/shortcuts.h"

namespace tabulor {

extern const bool kShortcutsOn = false;

}  // namespace tabulor
