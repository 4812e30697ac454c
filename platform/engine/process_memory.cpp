#include "platform/engine/process_memory.h"

#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void KeepLargeBlocksMapped(std::size_t threshold_bytes) {
#if defined(__GLIBC__)
  // A threshold set by hand also stops the library moving it.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(threshold_bytes > INT_MAX ? INT_MAX : threshold_bytes));
#else
  (void)threshold_bytes;
#endif
}

}  // namespace engine
