/*
 * Reads the time from a replaceable source, or from the system clock when that is empty. The
 * function-local static is built on first use, whatever the initialisation order.
 */
#include "parents/detail/UtcClock.h"

#include <chrono>
#include <utility>

namespace NV::GameLobby::detail {
namespace {

UtcClock::Source& CurrentSource() {
  static UtcClock::Source source;
  return source;
}

}  // namespace

std::int64_t UtcClock::Now() {
  if (const Source& source = CurrentSource()) return source();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void UtcClock::SetSource(Source source) {
  CurrentSource() = std::move(source);
}

}  // namespace NV::GameLobby::detail
