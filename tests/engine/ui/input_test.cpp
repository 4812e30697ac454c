// Input: how injected events become frames (one change of each touch, button and key per frame),
// touch phases and deltas, and out-of-order injections.
#include "platform/engine/ui/input.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

using InputTest = testing_support::EngineTest;

// All four events are injected before the first frame; the queue then spreads them out so that no
// phase is skipped, even for a touch that begins and ends between two frames.
TEST_F(InputTest, TouchLivesThroughItsPhasesOneChangePerFrame) {
  Input::BeginTouch(3, {10, 10});
  Input::MoveTouch(3, {15, 10});
  Input::MoveTouch(3, {20, 12});
  Input::EndTouch(3);
  EXPECT_EQ(Input::touchCount(), 0);  // nothing before the frame

  struct Expected {
    TouchPhase phase;
    Vector2 position, delta;
  };
  // The merged move has a delta of (20, 12) - (10, 10) = (10, 2). The ended touch is still listed
  // for one frame and is gone in the next.
  const Expected frames[] = {
      {TouchPhase::Began, {10, 10}, {0, 0}},
      {TouchPhase::Moved, {20, 12}, {10, 2}},  // the two moves merge
      {TouchPhase::Ended, {20, 12}, {0, 0}},
  };
  for (const auto& f : frames) {
    Step();
    // GetTouch takes an index, not a finger id, and throws when it is out of range, so the count
    // is checked first.
    ASSERT_EQ(Input::touchCount(), 1);
    const engine::Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, f.phase);
    EXPECT_EQ(t.position, f.position);
    EXPECT_EQ(t.deltaPosition, f.delta);
    EXPECT_EQ(t.rawPosition, (Vector2{10, 10}));
  }
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, HeldTouchIsStationaryAndReportsItsTimeSinceTheLastChange) {
  Input::BeginTouch(0, {1, 1});
  Step(0.1);
  Step(0.1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::MoveTouch(0, {2, 1});
  Step(0.1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The touch last changed in its first frame, and two steps of 0.1 lie between that and the move,
  // the still frame included.
  EXPECT_NEAR(Input::GetTouch(0).deltaTime, 0.2f, 1e-4f);
}

// Events leave the queue strictly in order: a frame stops at the first one that would change
// something twice, and everything behind it waits, even for another device.
TEST_F(InputTest, MouseButtonsAndKeysChangeOncePerFrame) {
  Input::MoveMouse({5, 6});
  Input::PressMouseButton(0);
  Input::MoveMouse({7, 8});  // after the press: the next frame's
  Input::ReleaseMouseButton(0);
  Input::PressKey(KeyCode::Return);
  Input::ReleaseKey(KeyCode::Return);
  Input::TypeText("ab");

  // This frame takes the first move and the press, 2 of the 7 events, and stops at the second
  // move.
  Step();
  EXPECT_TRUE(Input::mousePresent());
  EXPECT_EQ(Input::mousePosition(), (engine::Vector3{5, 6, 0}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));  // still queued behind the mouse
  EXPECT_EQ(Input::pendingEventCount(), 5);

  // Takes the move, the release and the key press, then stops at the release of the same key. The
  // text queued behind it waits too.
  Step();
  EXPECT_EQ(Input::mousePosition(), (engine::Vector3{7, 8, 0}));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
  EXPECT_EQ(Input::inputString(), "");

  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
  EXPECT_EQ(Input::inputString(), "ab");
  // Key-up and the typed text last for one frame only, so an empty frame clears both.
  Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Return));
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_EQ(Input::pendingEventCount(), 0);
}

TEST_F(InputTest, OutOfOrderTouchesAreDroppedWithAWarning) {
  // Has to exist before the events are injected, so that it sees their warnings.
  testing_support::LogCapture logs;
  Input::MoveTouch(7, {1, 1});
  Input::EndTouch(8);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(logs.Count(engine::LogType::Warning), 2);
  EXPECT_TRUE(logs.Contains("touch 7 moved without having begun"));

  Input::BeginTouch(1, {0, 0});
  Step();
  // The second begin is dropped and the first touch goes on, so its position stays (0, 0).
  Input::BeginTouch(1, {5, 5});
  Step();
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{0, 0}));
  EXPECT_TRUE(logs.Contains("touch 1 began while already down"));

  EXPECT_FALSE(Input::GetMouseButton(5));
  // An unknown button is refused at once, without waiting for a frame.
  Input::PressMouseButton(5);
  EXPECT_TRUE(logs.Contains("no mouse button 5"));
}

TEST_F(InputTest, WithMultiTouchOffALaterFingerIsIgnoredForItsWholeLife) {
  Input::set_multiTouchEnabled(false);
  Input::BeginTouch(0, {0, 0});
  Step();
  Input::BeginTouch(1, {9, 9});
  Step();
  Input::EndTouch(0);
  Input::MoveTouch(1, {8, 8});
  Step();
  // The first of these two frames still lists finger 0 as ended; after the second only finger 1
  // could be left.
  Step();
  // Finger 1 began while finger 0 was down: still ignored after finger 0 lifted.
  EXPECT_EQ(Input::touchCount(), 0);
  Input::EndTouch(1);
  // The ignored finger does not count as down, and its end does not hold back a new touch.
  Input::BeginTouch(2, {1, 1});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
}

}  // namespace
