#pragma once

#include <dlfcn.h>

namespace tabulor::fault {

/// The definition of `name` that the shim's own definition hides: the C library's, as a
/// function pointer of type F.
template <typename F>
F NextSymbol(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace tabulor::fault
