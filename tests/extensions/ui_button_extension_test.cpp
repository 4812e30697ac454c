// The lobby button under injected touches and mouse input on the manual clock: its six events, the
// long press, the repeat-click lock, press scaling and tints, and its caption.
#include "extensions/UIButtonExtension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "extensions/ExtensionTypes.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/prefab.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/tween/control.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/ui_scene.h"

namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;
using NV::Third::Extension::UIButtonExtension;
using Events = std::vector<std::string>;

// The centre of the 1000 x 500 canvas. The button covers x from 400 to 600 and y from 200 to 300,
// so the second point lies well outside it.
constexpr Vector2 kOnButton{500, 250};
constexpr Vector2 kOffButton{50, 50};

// An overlay canvas of 1000 x 500 with a 200 x 100 button in its middle, every event recorded. Frames
// are half a second apart unless a test steps otherwise, so game times stay exact.
class UIButtonExtensionTest : public testing_support::UiSceneTest<testing_support::EngineTest> {
 protected:
  void SetUp() override {
    UiSceneTest::SetUp();
    object_ = engine::GameObject::Create("Button", std::make_unique<engine::RectTransform>());
    auto* rect = static_cast<engine::RectTransform*>(object_->transform());
    // Passing false keeps the local values instead of the world position, which leaves the button
    // in the middle of the canvas.
    rect->SetParent(canvas()->transform(), false);
    rect->set_sizeDelta({200, 100});
    image_ = object_->AddComponent<engine::Image>();
    button_ = object_->AddComponent<UIButtonExtension>();
    button_->set_targetGraphic(image_);
    // Each event adds its name to one shared list, so the tests can check the order between events
    // as well as their number.
    button_->onClick().Subscribe([this] { events_.push_back("Click"); });
    button_->onLongClick().Subscribe([this] { events_.push_back("LongClick"); });
    button_->onDown().Subscribe([this] { events_.push_back("Down"); });
    button_->onUp().Subscribe([this] { events_.push_back("Up"); });
    button_->onEnter().Subscribe([this] { events_.push_back("Enter"); });
    button_->onExit().Subscribe([this] { events_.push_back("Exit"); });
    Step(0.5);
  }

  // The touch is handled in the frame that follows. That frame counts as hold time zero, so three
  // more half-second steps make exactly 1.5 s.
  void Press(Vector2 at = kOnButton) {
    Input::BeginTouch(0, at);
    Step(0.5);
  }
  void Release() {
    Input::EndTouch(0);
    Step(0.5);
  }
  void Tap(Vector2 at = kOnButton) {
    Press(at);
    Release();
  }
  // How many tweens animate the button's scale now (and stops them).
  int ScaleTweens() { return tween::Kill(object_->transform()); }
  // Returns the list and leaves it empty, so each check sees only what happened since the one
  // before.
  Events Take() { return std::exchange(events_, {}); }

  engine::GameObject* object_ = nullptr;
  engine::Image* image_ = nullptr;
  UIButtonExtension* button_ = nullptr;
  Events events_;
};

TEST_F(UIButtonExtensionTest, ATapRaisesItsEventsInOrder) {
  Tap();
  // A touch has no hover before it lands or after it lifts, so Enter comes with the press and Exit
  // follows the click.
  EXPECT_EQ(Take(), (Events{"Enter", "Down", "Up", "Click", "Exit"}));
  EXPECT_FALSE(button_->isDown());
  EXPECT_FALSE(button_->isEnter());
}

TEST_F(UIButtonExtensionTest, ALongClickNeedsStrictlyMoreThanTheWait) {
  Press();
  EXPECT_TRUE(button_->isDown());
  Step(0.5);
  Step(0.5);
  Step(0.5);  // held exactly 1.5 s
  EXPECT_EQ(Take(), (Events{"Enter", "Down"}));
  // Held 2.0 s now, the first frame past the 1.5 s wait.
  Step(0.5);
  EXPECT_EQ(Take(), (Events{"LongClick"}));
  // Once only without `onLongContinue`; the release still clicks.
  Step(0.5);
  Step(0.5);
  Step(0.5);
  Step(0.5);
  // Two more seconds have passed since the long click, longer than the wait itself, without a
  // second one.
  Release();
  EXPECT_EQ(Take(), (Events{"Up", "Click", "Exit"}));
}

TEST_F(UIButtonExtensionTest, AContinuedLongPressRepeatsEveryWait) {
  button_->onLongContinue = true;
  button_->onLongWaitTime = 1.0f;
  Press();
  // Drops Enter and Down, so the next check sees only the long clicks.
  Take();
  for (int i = 0; i < 9; ++i) Step(0.5);  // held 4.5 s: more than 1, then each time more than 1 after that
  // With a wait of 1 s and frames of 0.5 s, strictly more than the wait means every third frame:
  // at 1.5 s, 3.0 s and 4.5 s.
  EXPECT_EQ(Take(), (Events{"LongClick", "LongClick", "LongClick"}));
  Release();
  // Two seconds after the release would be enough for another long click if the repeat were still
  // running.
  for (int i = 0; i < 4; ++i) Step(0.5);
  EXPECT_EQ(Take(), (Events{"Up", "Click", "Exit"}));
}

TEST_F(UIButtonExtensionTest, TheRepeatLockSwallowsClicksButNotTheirAnimation) {
  button_->type = UIButtonExtension::BTNTYPE::SCALE;
  button_->canMoreTouchTime = 0.5f;
  // One frame for the press and one for the release, 0.1 s each: the second click comes 0.2 s later.
  Input::BeginTouch(0, kOnButton);
  Step(0.1);
  Input::EndTouch(0);
  Step(0.1);
  // Despite its name, the flag is true while the lock holds and further clicks are swallowed.
  EXPECT_TRUE(button_->canMoreTouch);
  Input::BeginTouch(0, kOnButton);
  Step(0.1);
  // Clears the tweens from the press, so the count below covers only the frame of the release.
  ScaleTweens();
  Input::EndTouch(0);
  Step(0.1);
  // The release and the lifted touch each scaled back, and the swallowed click still started its two.
  EXPECT_EQ(ScaleTweens(), 4);
  const Events both = Take();
  EXPECT_EQ(std::count(both.begin(), both.end(), "Click"), 1);

  // The first click was 0.2 s before the second release, so this step brings the total to 0.7 s,
  // past the 0.5 s lock.
  Step(0.5);  // the lock has run out
  EXPECT_FALSE(button_->canMoreTouch);
  Tap();
  EXPECT_EQ(Take(), (Events{"Enter", "Down", "Up", "Click", "Exit"}));
}

TEST_F(UIButtonExtensionTest, TheLockRunsOutAlsoWhileTheButtonIsInactive) {
  button_->canMoreTouchTime = 0.5f;
  Tap();
  EXPECT_TRUE(button_->canMoreTouch);
  object_->SetActive(false);
  // One second passes while the object is inactive, twice the lock's length, so the lock has to be
  // over soon after waking.
  Step(0.5);
  Step(0.5);
  object_->SetActive(true);
  Step(0.5);
  EXPECT_FALSE(button_->canMoreTouch);
  // Discards the events of the first tap and of the time spent inactive.
  Take();
  Tap();
  EXPECT_EQ(Take(), (Events{"Enter", "Down", "Up", "Click", "Exit"}));
}

TEST_F(UIButtonExtensionTest, SecondaryMouseButtonsOnlyHover) {
  Input::MoveMouse(kOnButton);
  Step(0.5);
  Input::PressMouseButton(1);
  Step(0.5);
  Input::ReleaseMouseButton(1);
  Step(0.5);
  Input::PressMouseButton(2);
  Step(0.5);
  Input::ReleaseMouseButton(2);
  Step(0.5);
  Input::MoveMouse(kOffButton);
  Step(0.5);
  // Neither secondary button adds a Down, Up or Click, and pressing one does not disturb the
  // hover.
  EXPECT_EQ(Take(), (Events{"Enter", "Exit"}));
  // The primary button does click.
  Input::MoveMouse(kOnButton);
  Step(0.5);
  Input::PressMouseButton(0);
  Step(0.5);
  Input::ReleaseMouseButton(0);
  Step(0.5);
  // No Exit here, unlike a tap: the mouse is still over the button after the release, while a
  // lifted touch is gone.
  EXPECT_EQ(Take(), (Events{"Enter", "Down", "Up", "Click"}));
}

TEST_F(UIButtonExtensionTest, ANonInteractableButtonOnlyHovers) {
  struct Case {
    const char* name;
    std::function<void(bool)> setInteractable;
  };
  // Sits on the button's own object, so the second case switches the button off through the group
  // while its own flag stays on.
  auto* group = object_->AddComponent<engine::CanvasGroup>();
  const std::vector<Case> cases{
      {"own flag", [this](bool on) { button_->set_interactable(on); }},
      {"canvas group", [group](bool on) { group->set_interactable(on); }},
  };
  for (const Case& c : cases) {
    c.setInteractable(false);
    Tap();
    EXPECT_EQ(Take(), (Events{"Enter", "Exit"})) << c.name;
    // Switched back on so that the next case is tested by itself; otherwise the own flag would
    // still hold the button off and hide what the group does.
    c.setInteractable(true);
  }
}

TEST_F(UIButtonExtensionTest, DisablingWhileHeldForgetsThePress) {
  button_->type = UIButtonExtension::BTNTYPE::SCALE;
  Press();
  button_->set_enabled(false);
  // Checked without a frame in between: disabling drops the press at once.
  EXPECT_FALSE(button_->isDown());
  button_->set_enabled(true);
  // Held past the long-press wait: the routine ended with the press.
  for (int i = 0; i < 4; ++i) Step(0.5);
  // The touch is still down when the button is enabled again, so this release belongs to a press
  // the button has forgotten and must raise no Up.
  Release();
  const Events events = Take();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Up"), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "LongClick"), 0);
}

TEST_F(UIButtonExtensionTest, HoverScalesOnlyWithTintingButAlwaysScalesBack) {
  button_->type = UIButtonExtension::BTNTYPE::SCALE;
  Input::MoveMouse(kOnButton);
  Step(0.5);
  // The SCALE type alone does not react to the pointer entering, yet leaving starts a tween back
  // to rest, as the next check shows.
  EXPECT_EQ(ScaleTweens(), 0);
  Input::MoveMouse(kOffButton);
  Step(0.5);
  EXPECT_EQ(ScaleTweens(), 1);

  button_->IsNeedChangeColor = true;
  button_->ChangeColorImage = image_;
  // Three different colours, so the image's colour tells which event set it last.
  button_->OnEnterColor = {1, 0, 0, 1};
  button_->OnExitColor = {0, 0, 1, 1};
  button_->OnDownColor = {0, 1, 0, 1};
  Input::MoveMouse(kOnButton);
  Step(0.5);
  EXPECT_EQ(image_->color(), (engine::Color{1, 0, 0, 1}));
  // With tinting on, entering now scales as well.
  EXPECT_EQ(ScaleTweens(), 1);
  Input::PressMouseButton(0);
  Step(0.5);
  EXPECT_EQ(image_->color(), (engine::Color{0, 1, 0, 1}));
  Input::ReleaseMouseButton(0);
  Step(0.5);
  // Release keeps the tint; leaving sets the exit tint (scaled back twice: by the tint and by SCALE).
  EXPECT_EQ(image_->color(), (engine::Color{0, 1, 0, 1}));
  // Discards the tweens of the press and release, so the count after leaving is the exit's alone.
  ScaleTweens();
  Input::MoveMouse(kOffButton);
  Step(0.5);
  EXPECT_EQ(image_->color(), (engine::Color{0, 0, 1, 1}));
  EXPECT_EQ(ScaleTweens(), 2);
}

TEST_F(UIButtonExtensionTest, AnyAuthoredScaleComesBackToTheRestScale) {
  button_->type = UIButtonExtension::BTNTYPE::SCALE;
  object_->transform()->set_localScale({2, 2, 2});
  Tap();
  // Another 1.5 s for the scale-back tween to finish. The button ends at one, not at the authored
  // 2: the size it had before the press is not remembered.
  for (int i = 0; i < 3; ++i) Step(0.5);
  EXPECT_EQ(object_->transform()->localScale(), Vector3::one());
}

TEST_F(UIButtonExtensionTest, TheCaptionIsTheTextChildElseTheFirstChild) {
  EXPECT_EQ(button_->text(), std::nullopt);
  // With no child to hold a caption, setting one must do nothing and not fail.
  button_->set_text("ignored");

  auto child = [&](const char* name, bool withText) {
    auto* go = engine::GameObject::Create(name, std::make_unique<engine::RectTransform>());
    go->transform()->SetParent(object_->transform(), false);
    // The child's name doubles as its caption, so the text that is read back tells which child it
    // came from.
    if (withText) go->AddComponent<engine::Text>()->set_text(name);
    return go;
  };
  child("Icon", false);
  // A first child without a Text component gives no caption, the same as having no children.
  EXPECT_EQ(button_->text(), std::nullopt);
  object_->transform()->GetChild(0)->gameObject()->AddComponent<engine::Text>()->set_text("first");
  EXPECT_EQ(button_->text(), "first");
  // Added second, yet it wins over the first child because of its name.
  child("Text", true);
  EXPECT_EQ(button_->text(), "Text");
  button_->set_text("OK");
  // Writing follows the same choice as reading, so the new caption lands on the named child.
  EXPECT_EQ(object_->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>()->text(), "OK");
}

TEST_F(UIButtonExtensionTest, AuthoredSettingsComeFromTemplates) {
  // Has to come before the template is used, so that the component name UIButtonExtension in it
  // can be resolved.
  NV::Third::Extension::RegisterExtensionTypes();
  const auto prefab = engine::Prefab::FromText(R"({"objects": [{"name": "Btn", "id": "btn",
      "transform": {"type": "RectTransform"},
      "components": [{"type": "Image", "id": "img"},
                     {"type": "UIButtonExtension", "fields": {"type": 1, "scaleRate": 0.95,
                      "canMoreTouchTime": 0.3, "onLongWaitTime": 2, "onLongContinue": true,
                      "IsNeedChangeColor": true, "ChangeColorImage": {"$ref": "img"},
                      "OnDownColor": [0, 1, 0, 1], "interactable": false}}]}]})",
                                               "Btn");
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* copy = engine::Instantiate(*prefab);
  ASSERT_NE(copy, nullptr);
  auto* b = copy->GetComponent<UIButtonExtension>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->type, UIButtonExtension::BTNTYPE::SCALE);
  // Exact comparison works because the authored number and the literal round to the same float.
  EXPECT_EQ(b->scaleRate, 0.95f);
  EXPECT_EQ(b->canMoreTouchTime, 0.3f);
  EXPECT_EQ(b->onLongWaitTime, 2.0f);
  EXPECT_TRUE(b->onLongContinue);
  // The reference by id must lead to the Image on this copy, which is what lets a tint reach the
  // copy's own graphic.
  EXPECT_EQ(b->ChangeColorImage.get(), copy->GetComponent<engine::Image>());
  EXPECT_EQ(b->OnDownColor, (engine::Color{0, 1, 0, 1}));
  EXPECT_FALSE(b->interactable());
}

}  // namespace
