// UI events and UI elements in town scripts: input injected through the engine reaches a script
// component's handlers with the engine's event data (and what the script changes goes back), scripts
// listen to buttons and drive images, texts and rectangles, and a town's listeners go with its domain.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "script/ILGlobal.h"
#include "tests/common/log_capture.h"
#include "tests/common/ui_scene.h"
#include "tests/script/script_fixture.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::RectTransform;
using engine::Vector2;
using testing_support::LogCapture;

class UiEventsTest : public testing_support::UiSceneTest<script_testing::ScriptTest> {
 protected:
  void SetUp() override {
    UiSceneTest::SetUp();
    LoadTown("ui");
  }

  // An image covering x, y, w, h of the screen (from the lower left), under `parent` or the canvas.
  GameObject* Panel(const std::string& name, float x, float y, float w, float h,
                    GameObject* parent = nullptr) {
    return MakeRect(name, parent ? parent : canvas(), {x, y, w, h});
  }
  void Tap(Vector2 at) {
    Input::BeginTouch(0, at);
    Step();
    Input::EndTouch(0);
    Step();
  }
  std::string Log() { return CallStatic("Game.Ui.Log", "Take"); }
  std::string Elements(const std::string& method, std::vector<interp::Arg> args) {
    return CallStatic("Game.Ui.Elements", method, std::move(args));
  }
};

TEST_F(UiEventsTest, ATapReachesTheScriptWithTheEnginesPointerData) {
  GameObject* target = Panel("target", 100, 100, 200, 100);
  ASSERT_TRUE(AddScript(target, "Game.Ui.Tapped"));
  Tap({150, 120});
  // The engine records the pressed object once the down handlers have run.
  EXPECT_EQ(Log(),
            "Enter (150,120)|Down Left (150,120) press=none raw=none|Up Left (150,120)|"
            "Click Left id=0 at (150,120) from (150,120) count=1 press=target hit=target screen=(150,120) "
            "used=False|Exit");
}

TEST_F(UiEventsTest, TheSecondaryMouseButtonArrivesAsSuch) {
  GameObject* target = Panel("target", 0, 0, 400, 400);
  ASSERT_TRUE(AddScript(target, "Game.Ui.Tapped"));
  Input::MoveMouse({40, 30});
  Step();
  Input::PressMouseButton(1);
  Step();
  Input::ReleaseMouseButton(1);
  Step();
  // The text is kept in a variable because a second call to Log would find it already emptied.
  const std::string log = Log();
  EXPECT_NE(log.find("Down Right (40,30)"), std::string::npos) << log;
  EXPECT_NE(log.find("Up Right (40,30)"), std::string::npos) << log;
}

TEST_F(UiEventsTest, WhatTheScriptChangesInTheEventDataReachesTheEngine) {
  // The script turns the drag threshold off when the press lands: a 2-pixel move, far below the engine's
  // threshold, then starts a drag.
  GameObject* handle = Panel("handle", 0, 0, 400, 400);
  ASSERT_TRUE(AddScript(handle, "Game.Ui.Dragger"));
  Input::BeginTouch(0, {100, 100});
  Step();
  Input::MoveTouch(0, {102, 100});
  Step();
  Input::EndTouch(0);
  Step();
  // InitDrag logs the threshold flag as the engine set it, before the script changes it. The delta
  // is 102 - 100 = 2 pixels, and BeginDrag and the first Drag come from the same move.
  EXPECT_EQ(Log(),
            "InitDrag threshold=True|BeginDrag (102,100)|Drag delta=(2,0) dragging=True drag=handle|EndDrag");
}

TEST_F(UiEventsTest, DropScrollAndSelectionEventsReachTheirHandlers) {
  GameObject* drop = Panel("drop", 500, 0, 400, 400);
  GameObject* drag = Panel("drag", 0, 0, 400, 400);
  ASSERT_TRUE(AddScript(drop, "Game.Ui.Dropper"));
  ASSERT_TRUE(AddScript(drag, "Game.Ui.Dragger"));
  Input::BeginTouch(0, {100, 100});
  Step();
  // The touch travels 500 pixels from the drag panel to x = 600, inside the drop panel's range of
  // 500 to 900, so the release lands on the drop target.
  Input::MoveTouch(0, {600, 100});
  Step();
  Input::EndTouch(0);
  Step();
  // Only a part is searched for because the dragged panel's script logs here too. Reading the log
  // also empties it for the exact comparison after the scroll.
  EXPECT_NE(Log().find("Drop drag"), std::string::npos);

  // The pointer has to be over the drop panel, since scrolling goes to the object under it.
  Input::MoveMouse({700, 200});
  Input::ScrollMouse({0, 3});
  Step();
  EXPECT_EQ(Log(), "Scroll (0,3)");

  GameObject* field = Panel("field", 0, 450, 50, 50);
  ASSERT_TRUE(AddScript(field, "Game.Ui.Selected"));
  engine::EventSystem::current()->SetSelectedGameObject(field);
  // The key press goes to the selected object, although the mouse still rests over the drop panel.
  Input::PressKey(engine::KeyCode::Return);
  Step();
  Input::ReleaseKey(engine::KeyCode::Return);
  engine::EventSystem::current()->SetSelectedGameObject(nullptr);
  // Deselect is expected without another Step, so changing the selection calls the handler at
  // once.
  EXPECT_EQ(Log(), "Select base|Submit field|Deselect");
}

TEST_F(UiEventsTest, ScriptListenersHearTheButtonAndComeOffAgain) {
  GameObject* go = Panel("Play", 0, 0, 200, 100);
  auto* button = go->AddComponent<engine::Button>();
  int host_clicks = 0;
  button->onClick().Subscribe([&] { ++host_clicks; });

  // Scripts count only their own listeners: the event holds three here, with the host's
  // subscription as the third.
  EXPECT_EQ(Elements("Listen", {Obj(go)}), "listeners 2");
  Tap({50, 50});
  EXPECT_EQ(Log(), "counted 1|lambda Play");
  EXPECT_EQ(host_clicks, 1);

  // A script's Invoke raises the whole event, the lobby's listener included.
  Elements("Press", {Obj(go)});
  EXPECT_EQ(Log(), "counted 2|lambda Play");
  EXPECT_EQ(host_clicks, 2);

  EXPECT_EQ(Elements("StopCounting", {Obj(go)}), "listeners 1");
  Tap({50, 50});
  EXPECT_EQ(Log(), "lambda Play");
  EXPECT_EQ(Elements("RemoveAll", {Obj(go)}), "listeners 0");
  Tap({50, 50});
  EXPECT_EQ(Log(), "");
  // Three taps and one scripted Press each reached the host: 1 + 1 + 1 + 1 = 4. Removing script
  // listeners never touched its subscription.
  EXPECT_EQ(host_clicks, 4);
  EXPECT_EQ(button->onClick().size(), 1u);
  EXPECT_EQ(Elements("NotAListener", {Obj(go)}), "refused");
}

TEST_F(UiEventsTest, AThrowingListenerIsReportedAndTheOthersRun) {
  LogCapture log;
  GameObject* go = Panel("Play", 0, 0, 200, 100);
  go->AddComponent<engine::Button>();
  Elements("ListenAndThrow", {Obj(go)});
  Tap({50, 50});
  EXPECT_EQ(Log(), "after the throw");
  // This one is fatal because the next check indexes the first captured line.
  ASSERT_EQ(log.Count(engine::LogType::Exception), 1);
  EXPECT_EQ(log.lines()[0].text,
            "onClick of Play (Button): System.InvalidOperationException: listener failure");
}

TEST_F(UiEventsTest, ListenersOfATownGoWithItsDomain) {
  // A lobby button that outlives the town: after the domain is cleared a click calls nothing into it.
  LogCapture log;
  GameObject* go = Panel("Home", 0, 0, 200, 100);
  engine::Object::DontDestroyOnLoad(go);
  auto* button = go->AddComponent<engine::Button>();
  int host_clicks = 0;
  button->onClick().Subscribe([&] { ++host_clicks; });
  Elements("Listen", {Obj(go)});
  // One host subscription plus the two that Listen adds.
  ASSERT_EQ(button->onClick().size(), 3u);

  NV::Plugin::IL::ILGlobal::Clear();
  EXPECT_EQ(button->onClick().size(), 1u);
  Tap({50, 50});
  button->onClick().Invoke();
  // One click comes from the tap and one from the direct Invoke. With the script's two listeners
  // gone, both raise the host's alone.
  EXPECT_EQ(host_clicks, 2);
  EXPECT_EQ(log.Count(engine::LogType::Exception) + log.Count(engine::LogType::Error), 0);
}

TEST_F(UiEventsTest, ScriptsReadAndWriteTheBasicsOfUiElements) {
  GameObject* go = Panel("Play", 10, 20, 200, 100);
  auto* button = go->AddComponent<engine::Button>();
  GameObject* caption = GameObject::Create("Text", std::make_unique<RectTransform>());
  caption->transform()->SetParent(go->transform(), false);
  auto* text = caption->AddComponent<engine::Text>();
  text->set_text("Play");
  text->set_fontSize(24);

  // The script reports the values set above before it overwrites them, so the text holds the old
  // state and the checks below read the new one from the engine.
  EXPECT_EQ(Elements("Restyle", {Obj(go)}),
            "image=True text=Play size=24 rect=(10,20)(200,100) interactable=True raycast=True | fill=1 "
            "graphicRect=True");
  auto* image = go->GetComponent<engine::Image>();
  EXPECT_EQ(image->color(), (engine::Color{1, 0.5f, 0.25f, 1}));
  EXPECT_FALSE(image->raycastTarget());
  EXPECT_EQ(text->text(), "Play again");
  EXPECT_EQ(text->fontSize(), 30);
  auto* rt = static_cast<RectTransform*>(go->transform());
  EXPECT_EQ(rt->anchoredPosition(), (Vector2{7, 8}));
  EXPECT_EQ(rt->sizeDelta(), (Vector2{300, 120}));
  EXPECT_FALSE(button->interactable());
}

TEST_F(UiEventsTest, OnlySpritesTheHostHandedOutCanBeAssigned) {
  GameObject* from = Panel("from", 0, 0, 10, 10);
  GameObject* to = Panel("to", 20, 0, 10, 10);
  auto texture = std::make_shared<engine::Texture2D>(64, 32);
  auto sprite = engine::Sprite::Create(texture, {0, 0, 64, 32}, {0.5f, 0.5f});
  from->GetComponent<engine::Image>()->set_sprite(sprite);
  // A weak pointer watches the sprite's lifetime without extending it.
  std::weak_ptr<engine::Sprite> watch = sprite;

  EXPECT_EQ(Elements("CopySprite", {Obj(from), Obj(to)}), "copied");
  EXPECT_EQ(to->GetComponent<engine::Image>()->sprite(), sprite);

  // A wrapper of a sprite the script never got from the host: the host cannot share it, and says so.
  auto stranger = engine::Sprite::Create(texture, {0, 0, 8, 8}, {0.5f, 0.5f});
  EXPECT_EQ(Elements("SetSprite", {Obj(to), Obj(stranger.get())}), "refused");
  // A refused assignment leaves the previous sprite in place.
  EXPECT_EQ(to->GetComponent<engine::Image>()->sprite(), sprite);
  Elements("ClearSprite", {Obj(to)});
  EXPECT_EQ(to->GetComponent<engine::Image>()->sprite(), nullptr);

  // What the domain held goes with it.
  from->GetComponent<engine::Image>()->set_sprite(nullptr);
  sprite.reset();
  // Both images and the local pointer have let go by now, so the reference that keeps the sprite
  // alive is the domain's, taken when the script read it.
  EXPECT_FALSE(watch.expired());
  NV::Plugin::IL::ILGlobal::Clear();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
