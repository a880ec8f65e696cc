// Memory asked for ahead of its use.
#pragma once

namespace tabulor::runtime {

/// Asks the processor to fetch the memory at `address` ahead of its use. A function that only
/// prefetches looks to the compiler like one without effect, whose calls it may drop; the empty
/// volatile statement keeps every such call.
inline void PrefetchMemory(const void* address) {
  __builtin_prefetch(address);
  asm volatile("");
}

}  // namespace tabulor::runtime
