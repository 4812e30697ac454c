#pragma once
// Scheduler record of one started routine. Internal to the engine.
#include <memory>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class MonoBehaviour;
namespace detail {

struct RoutineState {
  Ref<MonoBehaviour> owner;
  std::unique_ptr<RoutineBody> body;
  Wait wait;
  int wait_frame = 0;  // frame in which the current wait began
  bool done = false;
  bool running = false;
  bool stop_requested = false;
};

}  // namespace detail
}  // namespace engine
