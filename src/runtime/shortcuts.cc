#include "runtime/shortcuts.h"

namespace tabulor {

extern const bool kShortcutsOn = true;

}  // namespace tabulor
