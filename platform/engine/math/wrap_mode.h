#pragma once
// How a timed value behaves outside its defined time range (animation curves, clips). The numbers are
// the engine's and are what saved curves and script records store.
#include <cstdint>

namespace engine {

enum class WrapMode : int32_t {
  // Whatever the owner's own default is; a curve treats it as clamping.
  Default = 0,
  // Holds the value at the end of the range. `Clamp` is another name for the same mode.
  Once = 1,
  Clamp = 1,
  // Starts over from the beginning of the range.
  Loop = 2,
  // Runs back and forth across the range.
  PingPong = 4,
  // Holds the value at the end of the range, for as long as it is asked.
  ClampForever = 8,
};

}  // namespace engine
