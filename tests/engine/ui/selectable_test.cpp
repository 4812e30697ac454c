// Selectables: state colours and their fades, the pressed state, interactability through canvas
// groups, sprite swaps, buttons and toggles.
#include "platform/engine/ui/selectable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/toggle.h"
#include "platform/engine/ui/toggle_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Input;
using engine::Selectable;
using State = engine::Selectable::SelectionState;

// Drives selectable controls with simulated mouse, touch and key input, one frame at a time, and
// checks both the logical state and what the target image shows. The fixture builds one control
// with a separate colour for each state, so a finished fade reveals which state was applied. Input
// takes effect when a frame is stepped, and tints need further frames to settle, so most tests
// act, step, and only then compare. Buttons and toggles are built on the same canvas by the tests
// that need them.
class SelectableTest : public ui_testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    es_ = MakeEventSystem();
    canvas_ = MakeCanvas("Canvas");
    go_ = MakeRect("Control", canvas_, {100, 100, 200, 100});
    image_ = go_->GetComponent<Image>();
    // Added after the image is in place, because the control looks for its target graphic on its
    // own object when it wakes.
    selectable_ = go_->AddComponent<Selectable>();
    engine::ColorBlock colors;
    colors.normalColor = {1, 1, 1, 1};
    colors.highlightedColor = {1, 0, 0, 1};
    colors.pressedColor = {0, 1, 0, 1};
    colors.selectedColor = {0, 0, 1, 1};
    colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    // Short enough for the eight frames that follow an action to finish it: at 60 frames a second
    // they last about 0.13 s.
    colors.fadeDuration = 0.1f;
    selectable_->set_colors(colors);
  }

  // Reads the control's current colour block, so expectations follow whatever colours the test has
  // set. A value outside the enum falls through to a default colour.
  Color ColorOf(State s) const {
    const auto& c = selectable_->colors();
    switch (s) {
      case State::Normal:
        return c.normalColor;
      case State::Highlighted:
        return c.highlightedColor;
      case State::Pressed:
        return c.pressedColor;
      case State::Selected:
        return c.selectedColor;
      case State::Disabled:
        return c.disabledColor;
    }
    return {};
  }

  // Runs the action's frame, then lets the fade finish.
  template <typename F>
  void Act(F&& action) {
    action();
    // This frame delivers the input and starts the fade; the frames after it carry the tint to its
    // end.
    Step();
    StepFrames(8);
  }

  engine::EventSystem* es_ = nullptr;
  GameObject* canvas_ = nullptr;
  GameObject* go_ = nullptr;
  Image* image_ = nullptr;
  Selectable* selectable_ = nullptr;
};

TEST_F(SelectableTest, StatesFollowThePointerAndTheSelection) {
  EXPECT_EQ(selectable_->targetGraphic(), image_);  // found on its own object when it woke
  struct StepCase {
    const char* name;
    std::function<void()> action;
    State state;
  };
  // The steps form one continuous sequence: each starts from the pointer position, button state
  // and selection left by the one before, so they cannot be reordered. The last press deselects
  // because the pointer was moved to (900, 450), outside the control's 100 to 300 by 100 to 200
  // area.
  const StepCase steps[] = {
      {"at rest", [] {}, State::Normal},
      {"mouse over",
       [] {
         Input::MoveMouse({150, 150});
       },
       State::Highlighted},
      {"secondary button does not press", [] { Input::PressMouseButton(1); }, State::Highlighted},
      {"secondary released", [] { Input::ReleaseMouseButton(1); }, State::Highlighted},
      {"primary button presses", [] { Input::PressMouseButton(0); }, State::Pressed},
      {"pressed, even off the control",
       [] {
         Input::MoveMouse({900, 450});
       },
       State::Pressed},
      {"released: selected by the press", [] { Input::ReleaseMouseButton(0); }, State::Selected},
      {"a press elsewhere deselects", [] { Input::PressMouseButton(0); }, State::Normal},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    Act(s.action);
    EXPECT_EQ(selectable_->currentSelectionState(), s.state);
    // The state colour is applied as a separate renderer tint, which is why it is compared apart
    // from the image's own colour.
    EXPECT_EQ(image_->rendererColor(), ColorOf(s.state)) << image_->rendererColor().ToString();
    EXPECT_EQ(image_->color(), Color::white());  // the graphic's own colour is left alone
  }
}

TEST_F(SelectableTest, ColourFadesOverTheFadeDurationInRealTime) {
  engine::Time::set_timeScale(0);  // a paused game still animates its buttons
  Input::MoveMouse({150, 150});
  Step();
  EXPECT_EQ(image_->rendererColor(), Color::white());  // the fade starts in this frame
  Step(0.05);
  // Half of the 0.1 s fade has passed, so green and blue have gone from 1 to 0.5 on the way from
  // white to red.
  EXPECT_EQ(image_->rendererColor(), (Color{1, 0.5f, 0.5f, 1}));
  Step(0.05);
  EXPECT_EQ(image_->rendererColor(), (Color{1, 0, 0, 1}));

  // Half-way back, a new state fades from where the tint is.
  Input::MoveMouse({900, 450});
  Step();
  Input::MoveMouse({150, 150});
  // This step brings the return fade half-way from red to white, and the new highlight fade starts
  // from that tint. It then needs its own full 0.1 s to reach red.
  Step(0.05);
  EXPECT_EQ(image_->rendererColor(), (Color{1, 0.5f, 0.5f, 1}));
  Step(0.1);
  EXPECT_EQ(image_->rendererColor(), (Color{1, 0, 0, 1}));
}

TEST_F(SelectableTest, InteractableFlagAndCanvasGroupsDisableIt) {
  Act([] { Input::MoveMouse({150, 150}); });
  selectable_->set_interactable(false);
  StepFrames(8);
  EXPECT_EQ(selectable_->currentSelectionState(), State::Disabled);
  EXPECT_EQ(image_->rendererColor(), ColorOf(State::Disabled));
  // A press on a control that is not interactable neither presses nor selects it.
  Act([] { Input::PressMouseButton(0); });
  EXPECT_EQ(es_->currentSelectedGameObject(), nullptr);
  Act([] { Input::ReleaseMouseButton(0); });
  selectable_->set_interactable(true);
  StepFrames(8);
  // The pointer never left the control, so the highlight returns. A selected state here would mean
  // that the ignored press had been remembered.
  EXPECT_EQ(selectable_->currentSelectionState(), State::Highlighted);

  auto* group = canvas_->AddComponent<engine::CanvasGroup>();
  group->set_interactable(false);
  StepFrames(8);
  // The control's own flag is still true; the group on the parent canvas alone makes it not
  // interactable.
  EXPECT_FALSE(selectable_->IsInteractable());
  EXPECT_EQ(image_->rendererColor(), ColorOf(State::Disabled));
  auto* inner = go_->AddComponent<engine::CanvasGroup>();
  // Cuts the control off from the canvas's group, so only the inner group counts. Undoing it below
  // lets the test show that disabling the outer group also lifts its effect.
  inner->set_ignoreParentGroups(true);
  EXPECT_TRUE(selectable_->IsInteractable());
  inner->set_ignoreParentGroups(false);
  group->set_enabled(false);
  StepFrames(8);
  EXPECT_EQ(image_->rendererColor(), ColorOf(State::Highlighted));
}

TEST_F(SelectableTest, DisablingClearsThePressAtOnce) {
  Act([] { Input::MoveMouse({150, 150}); });
  Act([] { Input::PressMouseButton(0); });
  selectable_->set_enabled(false);
  // Checked without stepping a frame: disabling sets the normal tint directly instead of starting
  // a fade.
  EXPECT_EQ(image_->rendererColor(), ColorOf(State::Normal));
  selectable_->set_enabled(true);
  // Enabled again: the press is forgotten, the selection is still its own.
  EXPECT_EQ(selectable_->currentSelectionState(), State::Selected);
  EXPECT_EQ(image_->rendererColor(), ColorOf(State::Selected));
}

TEST_F(SelectableTest, SpriteSwapShowsTheStatesSprite) {
  auto texture = std::make_shared<engine::Texture2D>(4, 4);
  auto normal = engine::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f});
  auto pressed = engine::Sprite::Create(texture, {0, 0, 2, 2}, {0.5f, 0.5f});
  image_->set_sprite(normal);
  engine::SpriteState sprites;
  // Only the pressed sprite is set, so the highlighted and selected states have to fall back to
  // the image's own sprite.
  sprites.pressedSprite = pressed;
  selectable_->set_spriteState(sprites);
  selectable_->set_transition(Selectable::Transition::SpriteSwap);
  EXPECT_EQ(image_->rendererColor(), Color::white());  // the tint of the old transition is undone

  Act([] { Input::MoveMouse({150, 150}); });
  EXPECT_EQ(image_->activeSprite(), normal);  // no highlighted sprite: its own
  Act([] { Input::PressMouseButton(0); });
  EXPECT_EQ(image_->activeSprite(), pressed);
  Act([] { Input::ReleaseMouseButton(0); });
  EXPECT_EQ(image_->activeSprite(), normal);
  // The swap goes through the active sprite and leaves the assigned one unchanged, so there is a
  // sprite to go back to.
  EXPECT_EQ(image_->sprite(), normal);
}

TEST_F(SelectableTest, ButtonClicksOnlyWhileInteractableAndFlashesOnSubmit) {
  GameObject* go = MakeRect("Button", canvas_, {400, 100, 100, 100});
  auto* button = go->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick().Subscribe([&] { ++clicks; });
  // The touch begins and ends in separate frames, so the button sees a press and then a release.
  auto tap = [&] {
    Input::BeginTouch(0, {450, 150});
    Step();
    Input::EndTouch(0);
    Step();
  };
  tap();
  EXPECT_EQ(clicks, 1);
  button->set_interactable(false);
  tap();
  EXPECT_EQ(clicks, 1);
  button->set_interactable(true);

  auto* image = go->GetComponent<Image>();
  StepFrames(10);
  // The Return key acts on the selected object, so the button is selected first and its tint given
  // time to settle before the flash is measured.
  es_->SetSelectedGameObject(go);
  StepFrames(10);
  Input::PressKey(engine::KeyCode::Return);
  Step();
  EXPECT_EQ(clicks, 2);
  const engine::ColorBlock& colors = button->colors();
  StepFrames(3);  // 0.05 s: half-way to the pressed colour
  EXPECT_EQ(image->rendererColor(), Color::Lerp(colors.selectedColor, colors.pressedColor, 0.5f));
  StepFrames(30);  // after the fade duration it returns to its state
  EXPECT_EQ(image->rendererColor(), colors.selectedColor);
}

TEST_F(SelectableTest, TogglesInAGroupKeepOneOn) {
  GameObject* group_go = GameObject::Create("Group");
  auto* group = group_go->AddComponent<engine::ToggleGroup>();
  std::vector<engine::Toggle*> toggles;
  std::vector<int> changes(3, 0);
  for (int i = 0; i < 3; ++i) {
    GameObject* go = MakeRect("Toggle" + std::to_string(i), canvas_, {400.0f + 100 * i, 300, 90, 90});
    auto* t = go->AddComponent<engine::Toggle>();
    GameObject* check = MakeRect("Check", go, {0, 0, 10, 10});
    t->set_graphic(check->GetComponent<Image>());
    t->set_group(group);
    // The index is captured by value because each handler outlives its loop pass; the counters are
    // shared by reference. Subscribing after joining the group keeps the setup out of the counts.
    t->onValueChanged().Subscribe([&changes, i](bool) { ++changes[static_cast<std::size_t>(i)]; });
    toggles.push_back(t);
  }
  toggles[0]->set_isOn(true);
  EXPECT_EQ(group->ActiveToggles(), std::vector<engine::Toggle*>{toggles[0]});

  Input::BeginTouch(0, {650, 350});  // the third toggle
  Step();
  Input::EndTouch(0);
  Step();
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());
  // The first toggle changed twice, on by code and then off when the third was clicked; the third
  // changed once and the second not at all.
  EXPECT_EQ(changes, (std::vector<int>{2, 0, 1}));

  // Clicking the one that is on does not leave the group empty, unless the group allows it.
  Input::BeginTouch(0, {650, 350});
  Step();
  Input::EndTouch(0);
  Step();
  EXPECT_TRUE(toggles[2]->isOn());
  group->set_allowSwitchOff(true);
  toggles[2]->set_isOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
  // Gives the check mark time to fade out; its alpha reaches 0 while the toggle itself is off at
  // once.
  StepFrames(10);
  EXPECT_FLOAT_EQ(toggles[2]->graphic()->rendererColor().a, 0);
}

}  // namespace
