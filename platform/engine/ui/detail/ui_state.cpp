#include "platform/engine/ui/detail/ui_state.h"

#include "platform/engine/detail/engine_impl.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"

namespace engine::detail {
namespace {

// The frame's input step: what the frame reads as input is fixed first, canvases then follow the
// screen, and the event system routes the input through them.
void RunInputStep() {
  Ui().input.Latch(Time::unscaledTimeAsDouble());
  Canvas::ForceUpdateCanvases();
  if (EventSystem* es = EventSystem::current()) es->Process();
}

}  // namespace

UiState::UiState() {
  Engine& engine = Engine::Get();
  engine.AddHook(FramePhase::Input, [] { RunInputStep(); });
  engine.AddHook(FramePhase::LateUpdate, [] { Canvas::ForceUpdateCanvases(); });
}

UiState& Ui() {
  return LayerState<UiState>();
}

}  // namespace engine::detail
