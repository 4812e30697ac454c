#pragma once
// Sending UI events to scene objects.
//
// An object handles an event of interface H when one of its components implements H and is enabled on
// an active object (components that are not behaviours always count). `Execute` calls every such
// component of one object in component order; `ExecuteHierarchy` walks from an object up through its
// parents and stops at the first object that handled the event. A handler's exception is logged and
// the others still run; handlers destroyed by an earlier one are skipped.
//
//   ExecuteEvents::Execute(go, data, ExecuteEvents::pointerClickHandler);
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/event_handlers.h"

namespace engine {

class ExecuteEvents {
 public:
  template <typename H>
  using EventFunction = void (*)(H& handler, BaseEventData& eventData);

  // The event functions of the handler interfaces. A pointer event given other event data throws
  // std::bad_cast inside the handler call (and is logged there).
  static void pointerEnterHandler(IPointerEnterHandler& h, BaseEventData& d) { h.OnPointerEnter(Pointer(d)); }
  static void pointerExitHandler(IPointerExitHandler& h, BaseEventData& d) { h.OnPointerExit(Pointer(d)); }
  static void pointerDownHandler(IPointerDownHandler& h, BaseEventData& d) { h.OnPointerDown(Pointer(d)); }
  static void pointerUpHandler(IPointerUpHandler& h, BaseEventData& d) { h.OnPointerUp(Pointer(d)); }
  static void pointerClickHandler(IPointerClickHandler& h, BaseEventData& d) { h.OnPointerClick(Pointer(d)); }
  static void initializePotentialDrag(IInitializePotentialDragHandler& h, BaseEventData& d) {
    h.OnInitializePotentialDrag(Pointer(d));
  }
  static void beginDragHandler(IBeginDragHandler& h, BaseEventData& d) { h.OnBeginDrag(Pointer(d)); }
  static void dragHandler(IDragHandler& h, BaseEventData& d) { h.OnDrag(Pointer(d)); }
  static void endDragHandler(IEndDragHandler& h, BaseEventData& d) { h.OnEndDrag(Pointer(d)); }
  static void dropHandler(IDropHandler& h, BaseEventData& d) { h.OnDrop(Pointer(d)); }
  static void scrollHandler(IScrollHandler& h, BaseEventData& d) { h.OnScroll(Pointer(d)); }
  static void updateSelectedHandler(IUpdateSelectedHandler& h, BaseEventData& d) { h.OnUpdateSelected(d); }
  static void selectHandler(ISelectHandler& h, BaseEventData& d) { h.OnSelect(d); }
  static void deselectHandler(IDeselectHandler& h, BaseEventData& d) { h.OnDeselect(d); }
  static void submitHandler(ISubmitHandler& h, BaseEventData& d) { h.OnSubmit(d); }
  static void cancelHandler(ICancelHandler& h, BaseEventData& d) { h.OnCancel(d); }

  // Sends the event to `target`'s handlers; true when it had any. Null or destroyed targets: false.
  template <typename H>
  static bool Execute(GameObject* target, BaseEventData& data, EventFunction<H> fn) {
    if (!IsAlive(target)) return false;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
      if (Accepts<H>(c.get())) handlers.emplace_back(c.get());
    for (const auto& ref : handlers) {
      Component* c = ref.get();
      if (!c) continue;
      InvokeShielded(c, "UI event handler", [&] { fn(*dynamic_cast<H*>(c), data); });
    }
    return !handlers.empty();
  }

  // Sends the event to the first object from `root` up its parents that handles it; that object, or
  // null when none does.
  template <typename H>
  static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& data, EventFunction<H> fn) {
    for (const auto& go : Chain(root))
      if (go && Execute<H>(go.get(), data, fn)) return go.get();
    return nullptr;
  }

  template <typename H>
  static bool CanHandleEvent(const GameObject* go) {
    if (!IsAlive(go)) return false;
    for (const auto& c : go->components())
      if (Accepts<H>(c.get())) return true;
    return false;
  }

  // The first object from `root` up its parents that handles H, or null.
  template <typename H>
  static GameObject* GetEventHandler(GameObject* root) {
    for (Transform* t = IsAlive(root) ? root->transform() : nullptr; t; t = t->parent())
      if (CanHandleEvent<H>(t->gameObject())) return t->gameObject();
    return nullptr;
  }

 private:
  static PointerEventData& Pointer(BaseEventData& d) { return dynamic_cast<PointerEventData&>(d); }

  template <typename H>
  static bool Accepts(Component* c) {
    if (!c || !c->IsAlive() || !dynamic_cast<H*>(c)) return false;
    if (const auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
    return true;
  }

  static std::vector<Ref<GameObject>> Chain(GameObject* root) {
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = IsAlive(root) ? root->transform() : nullptr; t; t = t->parent())
      chain.emplace_back(t->gameObject());
    return chain;
  }
};

}  // namespace engine
