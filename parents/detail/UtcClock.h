#pragma once
// The wall clock of the parents' area rules: seconds since the Unix epoch, UTC. The promotion quiet
// period, the rating days and the advert retry gate all count on it, so tests replace the source and
// move the date wherever a case needs it (also backwards, as a device clock can be set back). Main
// thread only.
#include <cstdint>
#include <functional>

namespace NV::GameLobby::detail {

class UtcClock {
 public:
  UtcClock() = delete;

  using Source = std::function<std::int64_t()>;

  // The current Unix time in whole seconds, from the source set last, else from the system clock.
  static std::int64_t Now();
  // Replaces the source; an empty source goes back to the system clock.
  static void SetSource(Source source);
};

}  // namespace NV::GameLobby::detail
