// GameObjectUtil.AddListener from a town script: the callback hears taps with the engine's pointer data,
// `blockRay` decides whether the object catches the pointer, and the callback goes with the town's
// domain.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lobby/GameObjectUtilScriptCalls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/event_trigger.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/rect_transform.h"
#include "script/ILGlobal.h"
#include "tests/common/log_capture.h"
#include "tests/common/ui_scene.h"
#include "tests/script/script_fixture.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Records clicks on the object behind the trigger object.
class Behind : public engine::MonoBehaviour, public engine::IPointerClickHandler {
 public:
  // Stays 0 while the front object catches the pointer, and goes up by one for a tap that falls
  // through to this object.
  int clicks = 0;
  void OnPointerClick(engine::PointerEventData&) override { ++clicks; }
};

class GameObjectUtilScriptTest : public testing_support::UiSceneTest<script_testing::ScriptTest, 800, 600> {
 protected:
  // The calls are offered before the base SetUp and the town is loaded after it, since the objects
  // below need the canvas. The order of the last two lines matters too: siblings created later lie
  // on top, so front_ covers behind_.
  void SetUp() override {
    NV::GameLobby::OfferGameObjectUtilScriptCalls();
    UiSceneTest::SetUp();
    LoadTown("ui");
    behind_ = Full("behind", canvas())->AddComponent<Behind>();
    front_ = Full("front", canvas());
  }
  // Anchors from zero to one with no size delta stretch the rect over its whole parent, so a
  // single point hits both objects. The Image gives the pointer something to hit.
  static GameObject* Full(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, std::make_unique<RectTransform>());
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetParent(parent->transform(), false);
    rt->set_anchorMin(Vector2::zero());
    rt->set_anchorMax(Vector2::one());
    rt->set_sizeDelta(Vector2::zero());
    go->AddComponent<engine::Image>();
    return go;
  }
  // Press and release each get a frame of their own, so the input code sees the touch go down
  // before it goes up; a click needs both.
  void Tap(Vector2 at) {
    engine::Input::BeginTouch(0, at);
    Step();
    engine::Input::EndTouch(0);
    Step();
  }
  std::string Log() { return CallStatic("Game.Ui.Log", "Take"); }
  void Listen(bool block_ray) {
    EXPECT_EQ(CallStatic("Game.Ui.Elements", "ListenToTrigger", {Obj(front_), interp::Arg::Bool(block_ray)}),
              "(null)");
  }

  Behind* behind_ = nullptr;
  GameObject* front_ = nullptr;
};

// `heard` is the exact text expected in the script's log, empty when the callback must not run.
struct BlockRayCase {
  bool block_ray;
  const char* heard;
  int behind_clicks;
};

class BlockRayTest : public GameObjectUtilScriptTest, public testing::WithParamInterface<BlockRayCase> {};

TEST_P(BlockRayTest, DecidesWhoHearsTheTap) {
  Listen(GetParam().block_ray);
  // Checked in both cases: the trigger is attached even when the object lets the pointer through,
  // so an empty log is not due to a missing component.
  ASSERT_TRUE(front_->GetComponent<engine::EventTrigger>());
  Tap({300, 200});
  EXPECT_EQ(Log(), GetParam().heard);
  EXPECT_EQ(behind_->clicks, GetParam().behind_clicks);
}

// With true, the front object takes the tap at (300,200) and behind counts 0; with false, the
// callback hears nothing and behind counts 1.
INSTANTIATE_TEST_SUITE_P(GameObjectUtilScript, BlockRayTest,
                         testing::Values(BlockRayCase{true, "trigger (300,200)", 0},
                                         BlockRayCase{false, "", 1}));

TEST_F(GameObjectUtilScriptTest, WhatTheCallbackUsesStaysUsedForTheEngine) {
  EXPECT_EQ(CallStatic("Game.Ui.Elements", "UseOnSubmit", {Obj(front_)}), "(null)");
  auto* trigger = front_->GetComponent<engine::EventTrigger>();
  ASSERT_TRUE(trigger);
  // The event data is local and handed straight to the trigger, so a set flag must come from that
  // call and shows that the script's change reached the engine's own object.
  engine::BaseEventData data(engine::EventSystem::current());
  trigger->OnSubmit(data);
  EXPECT_TRUE(data.used());
}

TEST_F(GameObjectUtilScriptTest, TheCallbackGoesWithTheTownsDomain) {
  testing_support::LogCapture log;
  Listen(true);
  // Applied to the root because front_ is a child of the canvas; this keeps the canvas and both
  // objects through the Clear, so there is still something to tap.
  engine::Object::DontDestroyOnLoad(front_->transform()->root()->gameObject());
  NV::Plugin::IL::ILGlobal::Clear();
  Tap({300, 200});
  // Still 0 because front_ keeps catching the pointer after its callback has gone.
  EXPECT_EQ(behind_->clicks, 0);
  EXPECT_EQ(log.Count(engine::LogType::Exception) + log.Count(engine::LogType::Error), 0);
}

}  // namespace
