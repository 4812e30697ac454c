// The event system: what pointer sequences deliver to overlapping graphics, bubbling, canvas groups,
// disabled handlers, sorting between canvases, multi-touch, the mouse and selection.
#include "platform/engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/event_trigger.h"
#include "platform/engine/ui/execute_events.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/scroll_rect.h"
#include "tests/common/log_capture.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::GameObject;
using engine::Input;
using engine::Vector2;
using ui_testing::EventLog;

// Handles only presses and clicks, so a press on it never turns into a drag.
class Clicker : public engine::MonoBehaviour,
                public engine::IPointerDownHandler,
                public engine::IPointerUpHandler,
                public engine::IPointerClickHandler {
 public:
  // Must be set before an event arrives, as Write uses it unchecked. The fixture's Click helper
  // does this right after adding the component.
  EventLog* log = nullptr;
  void OnPointerDown(engine::PointerEventData&) override { Write("Down"); }
  void OnPointerUp(engine::PointerEventData&) override { Write("Up"); }
  void OnPointerClick(engine::PointerEventData&) override { Write("Click"); }

 private:
  // Entries read "object:event", so a single log shows both who was called and in what order.
  void Write(const char* what) { log->push_back(gameObject()->name() + ":" + what); }
};

// Adds up the deltas, so a scroll that is lost or delivered twice shows in the total.
class ScrollCatcher : public engine::MonoBehaviour, public engine::IScrollHandler {
 public:
  Vector2 total{};
  void OnScroll(engine::PointerEventData& d) override { total += d.scrollDelta; }
};

// Screen 1000 x 500, one overlay canvas:
//   Back   (0..400, 0..400)    records everything
//   Front  (200..600, 0..400)  records everything, drawn over Back
//   Left   (650..750, 0..100)  clicks only;   Right (800..900, 0..100) clicks only
//   Panel  (650..950, 200..450) clicks only, with a child Icon (700..800, 250..350) that handles nothing
class EventSystemTest : public ui_testing::UiTest {
 protected:
  // Creation order matters, because later siblings are drawn over earlier ones and are hit first;
  // that is how Front covers Back. Rectangles are relative to the parent: Icon at (50, 50) in
  // Panel lies at 650 + 50 = 700 and 200 + 50 = 250 on the screen.
  void SetUp() override {
    UiTest::SetUp();
    es_ = MakeEventSystem();
    canvas_ = MakeCanvas("Canvas");
    back_ = MakeRect("Back", canvas_, {0, 0, 400, 400});
    Record(back_);
    front_ = MakeRect("Front", canvas_, {200, 0, 400, 400});
    Record(front_);
    left_ = MakeRect("Left", canvas_, {650, 0, 100, 100});
    Click(left_);
    right_ = MakeRect("Right", canvas_, {800, 0, 100, 100});
    Click(right_);
    panel_ = MakeRect("Panel", canvas_, {650, 200, 300, 250});
    Click(panel_);
    icon_ = MakeRect("Icon", panel_, {50, 50, 100, 100});
  }

  // Adds a new Clicker on each call, so calling it twice for one object makes each of its events
  // appear twice in the log.
  Clicker* Click(GameObject* go) {
    auto* c = go->AddComponent<Clicker>();
    c->log = &log_;
    return c;
  }

  // One touch that goes down at `from`, moves through `path` and lifts, one change per frame.
  EventLog Tap(Vector2 from, std::vector<Vector2> path = {}) {
    // Only the log is reset, not the event system, so the result covers this one gesture. It is
    // returned as a copy and may be empty; check for that before calling front() on it.
    log_.clear();
    Input::BeginTouch(0, from);
    Step();
    for (Vector2 p : path) {
      Input::MoveTouch(0, p);
      Step();
    }
    Input::EndTouch(0);
    Step();
    return log_;
  }

  engine::EventSystem* es_ = nullptr;
  GameObject *canvas_ = nullptr, *back_ = nullptr, *front_ = nullptr, *left_ = nullptr, *right_ = nullptr,
             *panel_ = nullptr, *icon_ = nullptr;
};

TEST_F(EventSystemTest, TouchSequences) {
  struct Case {
    const char* name;
    Vector2 from;
    std::vector<Vector2> path;
    EventLog expected;
  };
  // The expected lists fix the order within a frame. When a move passes the threshold, the hover
  // changes first (Exit, Enter), then BeginDrag and the first Drag come together. A release gives
  // Up, then Drop on the object below, then EndDrag, and the touch's Exit last. The wobble moves
  // by (5, 3), about 5.8 pixels, and starts no drag. A Clicker has no drag handlers, so its press
  // survives long moves and only the place of release decides the click.
  const Case cases[] = {
      {"tap on the back graphic alone",
       {100, 100},
       {},
       {"Back:Enter", "Back:Down", "Back:InitDrag", "Back:Up", "Back:Click", "Back:Exit"}},
      {"tap where they overlap: the front one takes it all",
       {300, 100},
       {},
       {"Front:Enter", "Front:Down", "Front:InitDrag", "Front:Up", "Front:Click", "Front:Exit"}},
      {"a wobble under the drag threshold still clicks",
       {100, 100},
       {{105, 103}},
       {"Back:Enter", "Back:Down", "Back:InitDrag", "Back:Up", "Back:Click", "Back:Exit"}},
      {"drag from front to back drops on back",
       {300, 100},
       {{100, 100}},
       {"Front:Enter", "Front:Down", "Front:InitDrag", "Front:Exit", "Back:Enter", "Front:BeginDrag",
        "Front:Drag", "Front:Up", "Back:Drop", "Front:EndDrag", "Back:Exit"}},
      {"drag off everything",
       {100, 100},
       {{950, 150}, {960, 150}},
       {"Back:Enter", "Back:Down", "Back:InitDrag", "Back:Exit", "Back:BeginDrag", "Back:Drag", "Back:Drag",
        "Back:Up", "Back:EndDrag"}},
      {"press on one clicker, release on another: no click",
       {700, 50},
       {{850, 50}},
       {"Left:Down", "Left:Up"}},
      {"wander off and come back: click",
       {700, 50},
       {{850, 50}, {710, 60}},
       {"Left:Down", "Left:Up", "Left:Click"}},
      {"press on a child without handlers reaches its parent",
       {750, 300},
       {},
       {"Panel:Down", "Panel:Up", "Panel:Click"}},
      {"empty space", {980, 480}, {}, {}},
  };
  // The cases run on one scene with the same finger id, so a press or hover left over from one
  // gesture would show up in the next one's log.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tap(c.from, c.path), c.expected);
  }
}

TEST_F(EventSystemTest, CancelledTouchNeitherClicksNorDrops) {
  Input::BeginTouch(0, {300, 100});
  Step();
  log_.clear();
  Input::CancelTouch(0);
  Step();
  // The finger is still over Front, where a normal lift would also have clicked. Cancelling closes
  // the press and the hover but leaves out the click.
  EXPECT_EQ(log_, (EventLog{"Front:Up", "Front:Exit"}));

  Input::BeginTouch(1, {300, 100});
  Step();
  Input::MoveTouch(1, {100, 100});
  Step();
  log_.clear();
  Input::CancelTouch(1);
  Step();
  // The drag has moved over Back, so the final Exit belongs to Back while Up and EndDrag go to
  // Front, which owns the press. There is no Back:Drop, unlike after a normal lift.
  EXPECT_EQ(log_, (EventLog{"Front:Up", "Front:EndDrag", "Back:Exit"}));
}

TEST_F(EventSystemTest, CanvasGroupsThatDoNotBlockLetTheHitThrough) {
  auto* group = front_->AddComponent<CanvasGroup>();
  // Both graphics lie under (300, 100). With Front's group letting rays through, the hit falls to
  // Back.
  group->set_blocksRaycasts(false);
  EXPECT_EQ(Tap({300, 100}).front(), "Back:Enter");

  // A group further up counts too, until a group that ignores its parents.
  group->set_blocksRaycasts(true);
  // Front's own group blocks again, but that does not outweigh the parent: one group in the chain
  // that lets rays through is enough. The canvas's group covers Front and Back alike, so nothing
  // is hit.
  canvas_->AddComponent<CanvasGroup>()->set_blocksRaycasts(false);
  EXPECT_TRUE(Tap({300, 100}).empty());
  // Cuts the chain at Front, so the canvas's group no longer counts for it, while Back is still
  // under that group.
  group->set_ignoreParentGroups(true);
  EXPECT_EQ(Tap({300, 100}).front(), "Front:Enter");

  // A disabled group has no say; a graphic that is not a raycast target is not hit at all.
  canvas_->GetComponent<CanvasGroup>()->set_enabled(false);
  // Front now looks to its parents again, and Back is hit although it sits below the canvas's
  // group. That is only possible if the disabled group is ignored.
  group->set_ignoreParentGroups(false);
  front_->GetComponent<engine::Image>()->set_raycastTarget(false);
  EXPECT_EQ(Tap({300, 100}).front(), "Back:Enter");
}

TEST_F(EventSystemTest, DisabledHandlersAreSkippedButNonInteractableOnesStillTakeEvents) {
  // The Button writes nothing to the log, so an empty log below means that its events did not go
  // on up to Panel.
  auto* button = icon_->AddComponent<Button>();
  int clicks = 0;
  button->onClick().Subscribe([&] { ++clicks; });

  EXPECT_EQ(Tap({750, 300}), EventLog{});  // the button takes the press and the click
  EXPECT_EQ(clicks, 1);

  // A button that is not interactable is still the handler for the press, so it keeps shielding
  // Panel; it just raises no onClick.
  button->set_interactable(false);
  EXPECT_EQ(Tap({750, 300}), EventLog{});  // still the button's events, but no click
  EXPECT_EQ(clicks, 1);

  // A disabled component does not count as a handler, so the search goes on to the parent and
  // Panel gets the whole press.
  button->set_enabled(false);
  EXPECT_EQ(Tap({750, 300}), (EventLog{"Panel:Down", "Panel:Up", "Panel:Click"}));

  // With Icon gone the ray hits Panel's own graphic, but its only click handler is disabled and
  // the canvas above has none.
  icon_->SetActive(false);
  panel_->GetComponent<Clicker>()->set_enabled(false);
  EXPECT_EQ(Tap({750, 300}), EventLog{});
}

TEST_F(EventSystemTest, HigherSortingCanvasIsHitFirst) {
  GameObject* top = MakeCanvas("Top", 10);
  GameObject* cover = MakeRect("Cover", top, {0, 0, 300, 300});
  Record(cover);
  EXPECT_EQ(Tap({100, 100}).front(), "Cover:Enter");
  // The same point now hits Back, because order -10 puts the whole Top canvas under the main one.
  // The order is read at the time of the hit, not when the canvas is made.
  top->GetComponent<engine::Canvas>()->set_sortingOrder(-10);
  EXPECT_EQ(Tap({100, 100}).front(), "Back:Enter");

  // A nested canvas without a raycaster of its own is not hit.
  GameObject* nested = MakeRect("Nested", canvas_, {0, 0, 1000, 500});
  // Nested covers the whole screen and comes last in the hierarchy. Its graphic now belongs to the
  // new canvas and not to the outer one, so the outer raycaster passes it over and finds Back.
  nested->AddComponent<engine::Canvas>();
  Record(nested);
  EXPECT_EQ(Tap({100, 100}).front(), "Back:Enter");
}

TEST_F(EventSystemTest, WithMultiTouchOffOnlyTheFirstTouchCounts) {
  Input::set_multiTouchEnabled(false);
  Input::BeginTouch(0, {100, 100});
  Input::BeginTouch(1, {700, 50});
  Step();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  // Ending a touch that was not let in must have no effect: Left shows up nowhere in the log
  // below.
  Input::EndTouch(1);
  Input::EndTouch(0);
  Step();
  EXPECT_EQ(log_,
            (EventLog{"Back:Enter", "Back:Down", "Back:InitDrag", "Back:Up", "Back:Click", "Back:Exit"}));

  log_.clear();
  Input::set_multiTouchEnabled(true);
  Input::BeginTouch(0, {100, 100});
  Input::BeginTouch(1, {700, 50});
  Step();
  EXPECT_EQ(Input::touchCount(), 2);
  // Both touches are handled in the same frame, each with its own press, and in the order they
  // began.
  EXPECT_EQ(log_, (EventLog{"Back:Enter", "Back:Down", "Back:InitDrag", "Left:Down"}));
}

TEST_F(EventSystemTest, MouseHoversAndPressesWithEachButton) {
  auto* rec = back_->GetComponent<ui_testing::Recorder>();
  // A mouse hovers without a button down, so Enter comes from the move alone; a touch has to go
  // down first.
  Input::MoveMouse({100, 100});
  Step();
  EXPECT_EQ(log_, EventLog{"Back:Enter"});
  EXPECT_TRUE(es_->IsPointerOverGameObject());
  Input::MoveMouse({300, 100});
  Step();
  EXPECT_EQ(log_, (EventLog{"Back:Enter", "Back:Exit", "Front:Enter"}));

  log_.clear();
  // The move and the press fall in one frame. The hover is brought up to date first, so the press
  // goes to Back and not to Front, where the pointer was before.
  Input::MoveMouse({100, 100});
  Input::PressMouseButton(1);
  Step();
  Input::ReleaseMouseButton(1);
  Step();
  // No Exit follows the click: the mouse stays over Back after the button is released, whereas a
  // lifted finger leaves.
  EXPECT_EQ(log_,
            (EventLog{"Front:Exit", "Back:Enter", "Back:Down", "Back:InitDrag", "Back:Up", "Back:Click"}));
  EXPECT_EQ(rec->last_button, engine::InputButton::Right);
  EXPECT_EQ(rec->last_pointer_id, engine::PointerEventData::kMouseRightId);

  // Quick presses of the same object count up.
  Input::PressMouseButton(0);
  Input::ReleaseMouseButton(0);
  Input::PressMouseButton(0);
  Input::ReleaseMouseButton(0);
  // Both presses are made before any frame runs, and neither may be lost or merged with the other.
  // The count ends at 2 and not 3, so the right click just before is not part of it.
  StepFrames(4);
  EXPECT_EQ(rec->last_click_count, 2);

  // Beyond Panel, which ends at (950, 450), and outside the other graphics, so nothing is under
  // the pointer.
  Input::MoveMouse({990, 490});
  Step();
  EXPECT_FALSE(es_->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, ScrollGoesToTheFirstScrollHandlerAbove) {
  // The pointer is over Icon, which has no scroll handler, so the event climbs to Panel.
  auto* catcher = panel_->AddComponent<ScrollCatcher>();
  Input::MoveMouse({750, 300});
  Input::ScrollMouse({0, 2});
  Step();
  EXPECT_EQ(catcher->total, (Vector2{0, 2}));
  Input::ScrollMouse({0, -1});
  Step();
  // 2 - 1 = 1: the first delta is used up in its own frame and is not delivered again with the
  // second.
  EXPECT_EQ(catcher->total, (Vector2{0, 1}));
}

TEST_F(EventSystemTest, SelectionMovesWithPressesAndKeys) {
  // The Button makes Back selectable, and the recorder on the same object logs the selection, as
  // an event reaches the other handlers on its target too.
  auto* button = back_->AddComponent<Button>();
  (void)button;
  Tap({100, 100});
  EXPECT_EQ(es_->currentSelectedGameObject(), back_);
  EXPECT_NE(std::find(log_.begin(), log_.end(), "Back:Select"), log_.end());

  log_.clear();
  // Keys go to the selected object, wherever the pointer is: Return submits and Escape cancels.
  // Letting go of Return adds no entry.
  Input::PressKey(engine::KeyCode::Return);
  Step();
  Input::ReleaseKey(engine::KeyCode::Return);
  Input::PressKey(engine::KeyCode::Escape);
  Step();
  EXPECT_EQ(log_, (EventLog{"Back:Submit", "Back:Cancel"}));

  // A press on something that can't be selected drops the selection.
  log_.clear();
  Tap({700, 50});
  EXPECT_EQ(es_->currentSelectedGameObject(), nullptr);
  // The old selection is dropped before the new object gets its Down, so Deselect is the first
  // entry of the gesture.
  EXPECT_EQ(log_.front(), "Back:Deselect");
}

TEST_F(EventSystemTest, SelectingFromInsideASelectionChangeIsRefused) {
  // Tries to move the selection on while the event system is still announcing it. If the inner
  // call were honoured, Right would end up selected; instead it is refused with one logged error
  // and Left keeps the selection.
  class Reselector : public engine::MonoBehaviour, public engine::ISelectHandler {
   public:
    GameObject* other = nullptr;
    void OnSelect(engine::BaseEventData& d) override { d.eventSystem()->SetSelectedGameObject(other); }
  };
  testing_support::LogCapture logs;
  auto* r = left_->AddComponent<Reselector>();
  r->other = right_;
  es_->SetSelectedGameObject(left_);
  EXPECT_EQ(es_->currentSelectedGameObject(), left_);
  EXPECT_EQ(logs.Count(engine::LogType::Error), 1);
  // The guard must be lifted once the outer call is done, or later selection changes would be
  // refused as well.
  EXPECT_FALSE(es_->alreadySelecting());
}

TEST_F(EventSystemTest, ExecuteEventsHelpers) {
  // GetEventHandler climbs from Icon to the nearest ancestor that handles clicks, while
  // CanHandleEvent looks at the given object alone.
  EXPECT_EQ(engine::ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(icon_), panel_);
  EXPECT_FALSE(engine::ExecuteEvents::CanHandleEvent<engine::IPointerClickHandler>(icon_));
  engine::PointerEventData data(es_);
  // Returns the object that took the event, not the one where the search began. No raycast is
  // involved, so the event data needs no position.
  EXPECT_EQ(engine::ExecuteEvents::ExecuteHierarchy(icon_, data, engine::ExecuteEvents::pointerClickHandler),
            panel_);
  EXPECT_EQ(log_, EventLog{"Panel:Click"});

  // A handler's exception is logged and the event goes on to the next handler.
  class Thrower : public engine::MonoBehaviour, public engine::IPointerClickHandler {
   public:
    void OnPointerClick(engine::PointerEventData&) override { throw std::runtime_error("boom"); }
  };
  testing_support::LogCapture logs;
  log_.clear();
  // Panel now holds a Clicker, the Thrower and a second Clicker, in that order. Two Panel:Click
  // entries show that the one after the exception still ran.
  panel_->AddComponent<Thrower>();
  Click(panel_);
  engine::ExecuteEvents::Execute(panel_, data, engine::ExecuteEvents::pointerClickHandler);
  EXPECT_EQ(log_, (EventLog{"Panel:Click", "Panel:Click"}));
  EXPECT_EQ(logs.Count(engine::LogType::Exception), 1);

  // A pointer handler given plain event data is a broken contract: logged, not a crash.
  engine::BaseEventData plain(es_);
  // The Clicker's callback takes pointer data, and a plain event cannot be converted to it. The
  // capture counts from its creation, so this failure brings the total from 1 to 2.
  engine::ExecuteEvents::Execute(left_, plain, engine::ExecuteEvents::pointerClickHandler);
  EXPECT_EQ(logs.Count(engine::LogType::Exception), 2);
}

TEST_F(EventSystemTest, EventTriggerRunsEntriesByTypeAndStopsBubbling) {
  auto* trigger = icon_->AddComponent<engine::EventTrigger>();
  EventLog fired;
  trigger->Add(engine::EventTriggerType::PointerClick,
               [&](engine::BaseEventData&) { fired.push_back("click"); });
  trigger->Add(engine::EventTriggerType::PointerDown, [&](engine::BaseEventData& d) {
    // The cast to a reference throws if the data is of another type, so the entry relies on
    // PointerDown carrying pointer data. For a touch the pointer id is the finger id, which gives
    // "down 0".
    fired.push_back("down " + std::to_string(dynamic_cast<engine::PointerEventData&>(d).pointerId));
  });
  trigger->Add(engine::EventTriggerType::PointerClick,
               [&](engine::BaseEventData&) { fired.push_back("click 2"); });
  // The scroll view sits on Panel with Icon as its content, and unrestricted movement means no
  // bounds would hold the content back. If the drag got through, Icon would visibly move.
  auto* scroll = panel_->AddComponent<engine::ScrollRect>();
  scroll->set_content(static_cast<engine::RectTransform*>(icon_->transform()));
  scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;

  // The trigger handles every event, so the press, the drag and the click stay with it: the panel and
  // the scroll view above it get nothing, and the content does not move.
  EXPECT_EQ(Tap({750, 300}, {{760, 300}, {790, 300}}), EventLog{});
  // The touch ends 40 pixels from where it began but still on Icon (700..800), so the click is
  // kept. The two click entries run in the order they were added.
  EXPECT_EQ(fired, (EventLog{"down 0", "click", "click 2"}));
  EXPECT_EQ(static_cast<engine::RectTransform*>(icon_->transform())->anchoredPosition(), (Vector2{50, 50}));
}

TEST_F(EventSystemTest, HandlerThatDestroysItsObjectEndsTheSequenceCleanly) {
  // Destroys the object from inside its own click callback, while the event system is still
  // working through the release. Afterwards it must not touch the object again, so the log below
  // has no Doomed:Exit.
  class SelfDestruct : public engine::MonoBehaviour, public engine::IPointerClickHandler {
   public:
    void OnPointerClick(engine::PointerEventData&) override { DestroyImmediate(gameObject()); }
  };
  // Starts at y 420, above Back's top edge at 400, so once it is gone nothing lies under the
  // tapped point.
  GameObject* doomed = MakeRect("Doomed", canvas_, {0, 420, 100, 80});
  Record(doomed);
  // Added after the recorder, so Click is logged before the object goes away.
  doomed->AddComponent<SelfDestruct>();
  EXPECT_EQ(Tap({50, 450}),
            (EventLog{"Doomed:Enter", "Doomed:Down", "Doomed:InitDrag", "Doomed:Up", "Doomed:Click"}));
  EXPECT_EQ(Tap({50, 450}), EventLog{});
  // All six events of a normal tap on Back arrive, so the destroyed object has left no stale press
  // or hover behind.
  EXPECT_EQ(Tap({100, 100}).size(), 6u);
}

}  // namespace
