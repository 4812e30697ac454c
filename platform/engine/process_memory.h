#pragma once
// How the process hands large blocks back to the system.
#include <cstddef>

namespace engine {

// Keeps every block of at least `threshold_bytes` in a mapping of its own, unmapped when it is freed.
// The lobby decodes its large textures anew on every return from a town. The C library otherwise raises
// its threshold for mapping blocks apart to the size of each such block freed, after which the next
// textures come from the heap and their freed space stays resident, tens of megabytes more or less from
// one visit to the next. Once at start-up, before the engine runs; does nothing where the C library has
// no such threshold.
void KeepLargeBlocksMapped(std::size_t threshold_bytes = std::size_t{1} << 20);

}  // namespace engine
