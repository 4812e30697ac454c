#pragma once
// The UI layer's state for one engine run: input, and the live cameras, canvases, raycasters, event
// systems and selectables in the order they were enabled. Made on first use; its frame hooks run the input
// step (input, canvas layout, event system) and keep canvases laid out after LateUpdate. Internal to
// platform/engine/ui. Main thread only.
#include <algorithm>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ui/detail/input_state.h"

namespace engine {
class BaseRaycaster;
class Camera;
class Canvas;
class EventSystem;
class Selectable;
}  // namespace engine

namespace engine::detail {

struct UiState {
  UiState();

  InputState input;
  std::vector<Ref<Camera>> cameras;
  std::vector<Ref<Canvas>> canvases;
  std::vector<Ref<BaseRaycaster>> raycasters;
  std::vector<Ref<EventSystem>> event_systems;
  std::vector<Ref<Selectable>> selectables;
};

UiState& Ui();

// Appends `item` unless listed; drops destroyed entries on the way.
template <typename T>
void Enlist(std::vector<Ref<T>>& list, T* item) {
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
  if (std::none_of(list.begin(), list.end(), [&](const Ref<T>& r) { return r.get() == item; }))
    list.emplace_back(item);
}

template <typename T>
void Delist(std::vector<Ref<T>>& list, const T* item) {
  std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == item; });
}

}  // namespace engine::detail
