// Pointer callbacks attached to scene objects: a tap reaches the callback, and an object told not to
// block rays lets the tap through to what lies behind it.
#include "lobby/GameObjectUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/event_trigger.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/ui_scene.h"

namespace {

using NV::GameLobby::GameObjectUtil;

// Two squares of equal size lie on the same spot, and what taps_ holds after a tap tells which of
// them was hit.
class GameObjectUtilTest : public testing_support::UiSceneTest<testing_support::EngineTest> {
 protected:
  void SetUp() override {
    UiSceneTest::SetUp();
    // Back is created first, so Front, the later sibling, is drawn over it and is hit first.
    back_ = Square(canvas(), "Back");
    front_ = Square(canvas(), "Front");
    // Back listens in every test, so "Back" in taps_ means that the tap got past Front.
    GameObjectUtil::AddListener(
        back_, engine::EventTriggerType::PointerClick,
        [this](engine::BaseEventData&) { taps_.push_back("Back"); }, true);
    Step();
  }
  // The anchors are left at their defaults, so squares with the same parent overlap completely.
  engine::GameObject* Square(engine::GameObject* canvas, const char* name) {
    auto* go = engine::GameObject::Create(name, std::make_unique<engine::RectTransform>());
    go->transform()->SetParent(canvas->transform(), false);
    static_cast<engine::RectTransform*>(go->transform())->set_sizeDelta({200, 200});
    go->AddComponent<engine::Image>();
    return go;
  }
  // The point must lie inside both squares. The press is handled in the first step, the release
  // and the click in the second.
  void Tap() {
    engine::Input::BeginTouch(0, {500, 250});
    Step();
    engine::Input::EndTouch(0);
    Step();
  }

  engine::GameObject* back_ = nullptr;
  engine::GameObject* front_ = nullptr;
  // Names in the order the callbacks ran, so a test can check sequence as well as presence.
  std::vector<std::string> taps_;
};

TEST_F(GameObjectUtilTest, ATapReachesTheCallbackOfTheObjectInFront) {
  GameObjectUtil::AddListener(
      front_, engine::EventTriggerType::PointerClick,
      [this](engine::BaseEventData&) { taps_.push_back("Front"); }, true);
  GameObjectUtil::AddListener(
      front_, engine::EventTriggerType::PointerDown,
      [this](engine::BaseEventData&) { taps_.push_back("FrontDown"); }, true);
  Tap();
  // The press comes before the click although its listener was added second, and "Back" is absent
  // because Front blocks the tap.
  EXPECT_EQ(taps_, (std::vector<std::string>{"FrontDown", "Front"}));
  // One trigger carries both entries.
  EXPECT_EQ(front_->GetComponents<engine::EventTrigger>().size(), 1u);
  // Blocking needs no canvas group; one is added only to let rays through, as the next test shows.
  EXPECT_EQ(front_->GetComponent<engine::CanvasGroup>(), nullptr);
}

TEST_F(GameObjectUtilTest, AnObjectThatDoesNotBlockRaysLetsTheTapThrough) {
  GameObjectUtil::AddListener(
      front_, engine::EventTriggerType::PointerClick,
      [this](engine::BaseEventData&) { taps_.push_back("Front"); }, false);
  // Asserted rather than expected, since the next line dereferences the group.
  ASSERT_NE(front_->GetComponent<engine::CanvasGroup>(), nullptr);
  EXPECT_FALSE(front_->GetComponent<engine::CanvasGroup>()->blocksRaycasts());
  Tap();
  // Front's own listener stays silent as well: an object that rays pass through gets no clicks
  // itself.
  EXPECT_EQ(taps_, (std::vector<std::string>{"Back"}));
}

TEST_F(GameObjectUtilTest, AMissingObjectIsIgnored) {
  GameObjectUtil::AddListener(
      nullptr, engine::EventTriggerType::PointerClick, [](engine::BaseEventData&) {}, false);
  engine::Ref<engine::GameObject> gone(engine::GameObject::Create("Gone"));
  // After DestroyImmediate this pointer is not null but names a destroyed object, so it covers a
  // different case from the nullptr above.
  engine::GameObject* raw = gone.get();
  engine::Object::DestroyImmediate(raw);
  GameObjectUtil::AddListener(
      raw, engine::EventTriggerType::PointerClick, [](engine::BaseEventData&) {}, false);
  Tap();
  // Empty rather than "Back": Front has no listener here, but its image still covers Back and
  // takes the tap.
  EXPECT_EQ(taps_, (std::vector<std::string>{}));
}

}  // namespace
