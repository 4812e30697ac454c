/*
 * Lets a test attach recorders to the objects it cares about, run frames, and then read what
 * reached them from one log. Recorders made through the fixture share that log, so the order of
 * events between objects can be checked as well as their number. Pointer events pass through Note,
 * which keeps a few values and then calls Write; the others carry no pointer and go to Write
 * directly. The log belongs to the fixture, and recorders hold only a plain pointer to it.
 */
#pragma once
// The engine UI suite's screen (1000 x 500) with the shared UI scene builders (canvases, rectangles
// with graphics, an event system), and a component that records the UI events it receives.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/event_handlers.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/ui_scene.h"

namespace ui_testing {

// Every event as "<object>:<Event>", in delivery order.
using EventLog = std::vector<std::string>;

// Handles all of these events in one component, so a test need not choose beforehand, and an event
// it did not expect shows up in the log too.
class Recorder : public engine::MonoBehaviour,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IInitializePotentialDragHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IDropHandler,
                 public engine::IScrollHandler,
                 public engine::ISelectHandler,
                 public engine::IDeselectHandler,
                 public engine::ISubmitHandler,
                 public engine::ICancelHandler {
 public:
  // Not owned. While it is null, events are dropped from the log but the last_ fields are still
  // updated; once set, it must outlive the delivery of events.
  EventLog* log = nullptr;
  // The last pointer event's data, copied.
  int last_pointer_id = 0;
  // Set by clicks alone, so it keeps the count of the latest click through later presses, moves
  // and releases.
  int last_click_count = 0;
  engine::InputButton last_button = engine::InputButton::Left;

  void OnPointerEnter(engine::PointerEventData& d) override { Note("Enter", d); }
  void OnPointerExit(engine::PointerEventData& d) override { Note("Exit", d); }
  void OnPointerDown(engine::PointerEventData& d) override { Note("Down", d); }
  void OnPointerUp(engine::PointerEventData& d) override { Note("Up", d); }
  void OnPointerClick(engine::PointerEventData& d) override {
    last_click_count = d.clickCount;
    Note("Click", d);
  }
  void OnInitializePotentialDrag(engine::PointerEventData& d) override { Note("InitDrag", d); }
  void OnBeginDrag(engine::PointerEventData& d) override { Note("BeginDrag", d); }
  void OnDrag(engine::PointerEventData& d) override { Note("Drag", d); }
  void OnEndDrag(engine::PointerEventData& d) override { Note("EndDrag", d); }
  void OnDrop(engine::PointerEventData& d) override { Note("Drop", d); }
  void OnScroll(engine::PointerEventData& d) override { Note("Scroll", d); }
  // These four events have no pointer data, so last_pointer_id and last_button keep what the
  // latest pointer event left there.
  void OnSelect(engine::BaseEventData&) override { Write("Select"); }
  void OnDeselect(engine::BaseEventData&) override { Write("Deselect"); }
  void OnSubmit(engine::BaseEventData&) override { Write("Submit"); }
  void OnCancel(engine::BaseEventData&) override { Write("Cancel"); }

 private:
  void Note(const char* what, const engine::PointerEventData& d) {
    last_pointer_id = d.pointerId;
    last_button = d.button;
    Write(what);
  }
  // The name is read when the event arrives: a press on "button" gives "button:Down". Objects that
  // share a name cannot be told apart in the log.
  void Write(const char* what) {
    if (log) log->push_back(gameObject()->name() + ":" + what);
  }
};

// The scene builders are inherited as protected: tests call them as their own, but they are not
// part of the fixture's public face.
class UiTest : public testing_support::EngineTest, protected testing_support::UiScene {
 protected:
  // Tests rely on this size in their coordinates: a box at x 1200 counts as off the screen, and
  // one of 1000 x 500 at the origin fills it.
  void Configure(engine::EngineSettings& s) override {
    s.screen_width = 1000;
    s.screen_height = 500;
  }

  // Records the events `go` receives into log_.
  Recorder* Record(engine::GameObject* go);

  // GoogleTest builds a new fixture for each test, so the log starts empty; within a test, entries
  // pile up over the frames.
  EventLog log_;
};

}  // namespace ui_testing
