#pragma once
// The lobby's UI as start-up wires it, over the simulated host (or over the bridge's wiring, with
// `LobbyUITestOn<testing_support::BridgeAppTest>`): the framework's slots connected to the screen
// configuration and the notification centre, the lobby's types registered, the UI root built, and taps
// injected at the screen position of a UI element.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/FrameworkSlots.h"
#include "framework/SingletonManager.h"
#include "framework/StaticUtil.h"
#include "framework/UGUIFactory.h"
#include "framework/UILayerBase.h"
#include "framework/UIManager.h"
#include "lobby/FrameworkConnect.h"
#include "lobby/GeneralToastUI.h"
#include "lobby/LobbyTypes.h"
#include "lobby/SoundManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_driver.h"
#include "tests/common/bridge/bridge_app_fixture.h"

namespace lobby_ui_testing {

template <class Base>
class LobbyUITestOn : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    // The bridge's wiring starts without singletons and keeps the communicator it made.
    if constexpr (!std::is_base_of_v<testing_support::BridgeAppTest, Base>)
      RLFramework::SingletonManager::ReleaseAllSingleton();
    BeforeUI();
    NV::GameLobby::ConnectFrameworkSlots();
    NV::GameLobby::RegisterLobbyTypes();
    RLFramework::UIManager::Instance().Init(std::make_unique<RLFramework::UGUIFactory>(), true);
    this->Step();
  }

  void TearDown() override {
    RLFramework::SingletonManager::ReleaseAllSingleton();
    RLFramework::FrameworkSlots::Clear();
    NV::GameLobby::GeneralToastUI::openToastUI = nullptr;
    Base::TearDown();
  }

  // Runs on the fresh engine before the UI root is built (the screen, host responders).
  virtual void BeforeUI() {}

  // The screen point at the centre of the element `path` below `root`.
  engine::Vector2 CentreOf(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root->transform()->Find(path);
    EXPECT_NE(t, nullptr) << path;
    if (t == nullptr) return {};
    return engine::UiDriver::CentreOf(t->gameObject());
  }
  // A touch down and up at the element's centre, one frame each, `seconds` apart.
  void Tap(engine::GameObject* root, const std::string& path, double seconds = 0.02) {
    TapAt(CentreOf(root, path), seconds);
  }
  // The same on `target` itself; a null target fails the test and taps nothing.
  void TapObject(engine::GameObject* target, double seconds = 0.02) {
    ASSERT_NE(target, nullptr);
    TapAt(engine::UiDriver::CentreOf(target), seconds);
  }
  // Frames of `seconds` each until `seconds_total` have passed.
  void Run(double seconds_total, double seconds = 0.05) {
    for (double t = 0; t < seconds_total; t += seconds) this->Step(seconds);
  }

  std::vector<RLFramework::IUIPanel*> BaseStack() {
    auto* root = RLFramework::UIManager::Instance().UIRoot();
    auto* layer = static_cast<RLFramework::UGUIRoot*>(root)->GetLayer(RLFramework::EUILayer::Base);
    return static_cast<RLFramework::UILayerBase*>(layer)->Panels();
  }
  // The names of the sounds started so far, in order.
  std::vector<std::string>& SoundsStarted() {
    if (!listening_) {
      NV::GameLobby::SoundManager::Instance().OnSoundPlayBegin.Subscribe(
          [this](const std::string& name) { sounds_.push_back(name); });
      listening_ = true;
    }
    return sounds_;
  }

 private:
  void TapAt(engine::Vector2 point, double seconds) {
    engine::UiDriver driver;
    driver.Tap(point);
    while (driver.busy()) {
      driver.Tick();
      this->Step(seconds);
    }
  }

  std::vector<std::string> sounds_;
  bool listening_ = false;
};

using LobbyUITest = LobbyUITestOn<testing_support::HostTest>;

}  // namespace lobby_ui_testing
