#pragma once
// Receives every UI event and runs the callbacks listed for that event type. Because it handles all of
// them, an event trigger also stops events bubbling past its object (a drag on it never reaches a
// scroll view above).
#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/event_handlers.h"

namespace engine {

enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  Move = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16,
};

class EventTrigger : public MonoBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
 public:
  using TriggerEvent = Event<BaseEventData&>;
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    TriggerEvent callback;
  };

  EventTrigger() = default;
  std::string_view TypeName() const override { return "EventTrigger"; }

  // Entries in order; every entry of an event's type runs, in order.
  std::vector<Entry>& triggers() { return triggers_; }
  // Appends an entry for `type` with one callback; returns the entry's callback event, valid until the
  // entries change.
  TriggerEvent& Add(EventTriggerType type, std::function<void(BaseEventData&)> callback);

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnDrop(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;
  void OnUpdateSelected(BaseEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnCancel(BaseEventData& eventData) override;

  // Entries carry code callbacks only; documents hold none.
  static void Fields(FieldList<EventTrigger>& /*f*/) {}

 private:
  void Run(EventTriggerType type, BaseEventData& eventData);

  std::vector<Entry> triggers_;
};

}  // namespace engine
