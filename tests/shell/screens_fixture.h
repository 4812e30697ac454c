#pragma once
// The welcome and loading screens as start-up leaves them: the packaged scenes known, the framework's
// slots connected, the lobby's, the shell's and the skeleton types registered, the town catalogue made
// (with the persistent UI root and its "LobbyUICamera"), over the simulated host. Panels are read through
// the fields their templates bind, so the tests do not depend on how a template lays out its objects.
// Analytics are read from the host's call log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/FrameworkSlots.h"
#include "framework/StaticUtil.h"
#include "framework/UGUIRoot.h"
#include "framework/UILayerBase.h"
#include "framework/UIManager.h"
#include "lobby/FrameworkConnect.h"
#include "lobby/GeneralToastUI.h"
#include "lobby/LobbyTypes.h"
#include "lobby/SoundManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/host/responder.h"
#include "platform/skeleton/skeleton_types.h"
#include "shell/ShellTypes.h"
#include "tests/common/bridge/bridge_app_fixture.h"
#include "tests/shell/bound_field.h"
#include "towns/ClientAssetsManager.h"

namespace shell_testing {

using Event = testing_support::AnalyticsEvent;

class ScreensTest : public testing_support::BridgeAppTest {
 protected:
  void SetUp() override {
    BridgeAppTest::SetUp();
    engine::RegisterPackagedSceneSource();
    skeleton::RegisterSkeletonTypes();
    NV::GameLobby::ConnectFrameworkSlots();
    NV::GameLobby::RegisterLobbyTypes();
    NV::GameLobby::RegisterShellTypes();
    host().SetResponder("user_status", [this](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = host::ValueReply(std::to_string(userStatus_))};
    });
    NV::GameLobby::ClientAssetsManager::Instance().ForInitSingleton();
    NV::GameLobby::SoundManager::Instance().OnSoundPlayBegin.Subscribe(
        [this](const std::string& name) { sounds_.push_back(name); });
    Step();
    host().ClearCalls();
  }

  void TearDown() override {
    engine::Time::set_timeScale(1);
    RLFramework::FrameworkSlots::Clear();
    NV::GameLobby::GeneralToastUI::openToastUI = nullptr;
    BridgeAppTest::TearDown();
  }

  // The host's store-review flag from now on: non-zero is store review.
  void SetUserStatus(int status) { userStatus_ = status; }

  // A panel of class T opened the way the lobby opens it, after one frame.
  template <typename T>
  T* Open() {
    T* panel = NV::GameLobby::ClientAssetsManager::Instance().OpenUI<T>();
    Step();
    return panel;
  }

  // The object or component that the panel's template bound to the field `name`; null when none.
  template <typename Target, typename Panel>
  static Target* Field(const Panel& panel, std::string_view name) {
    return BoundField<Target>(panel, name);
  }

  // The screen point at the centre of a UI element, as the UI camera shows it.
  static engine::Vector2 CentreOf(const engine::Component* element) {
    const auto* rect = element->GetComponent<engine::RectTransform>();
    return RLFramework::StaticUtil::RectTransToScreenPos(rect, RLFramework::UIManager::Instance().UICamera())
        .center();
  }
  // A touch down and up at `at`, one frame each.
  void TouchAt(engine::Vector2 at, double seconds = 0.02) {
    engine::Input::BeginTouch(0, at);
    Step(seconds);
    engine::Input::EndTouch(0);
    Step(seconds);
  }
  // Frames of `seconds` each until `seconds_total` have passed.
  void Run(double seconds_total, double seconds = 0.05) {
    for (double t = 0; t < seconds_total - 1e-9; t += seconds) Step(seconds);
  }

  std::vector<RLFramework::IUIPanel*> BaseStack() {
    auto* root = static_cast<RLFramework::UGUIRoot*>(RLFramework::UIManager::Instance().UIRoot());
    auto* layer = root->GetLayer(RLFramework::EUILayer::Base);
    return static_cast<RLFramework::UILayerBase*>(layer)->Panels();
  }
  // The panels of class T on the base layer.
  template <typename T>
  std::vector<T*> OnBase() {
    std::vector<T*> found;
    for (RLFramework::IUIPanel* panel : BaseStack())
      if (T* p = dynamic_cast<T*>(panel)) found.push_back(p);
    return found;
  }

  // Analytics events the host received, in order.
  std::vector<Event> Events() { return AnalyticsEvents(); }
  std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const Event& e : Events()) names.push_back(e.name);
    return names;
  }
  int EventCount(std::string_view name) {
    int n = 0;
    for (const Event& e : Events()) n += e.name == name ? 1 : 0;
    return n;
  }
  // The texts of the host's native toasts, in order.
  std::vector<std::string> HostToasts() {
    std::vector<std::string> texts;
    for (const host::CallRecord& call : host().CallsTo("show_toast"))
      texts.push_back(nlohmann::json::parse(call.paramStr).at(0).get<std::string>());
    return texts;
  }
  // The names of the interface sounds started since the fixture was set up.
  const std::vector<std::string>& Sounds() const { return sounds_; }

 private:
  int userStatus_ = 0;
  std::vector<std::string> sounds_;
};

// The same, with a packaged folder that is a scratch copy of the app's resources without the lobby
// screen's template, so that entering the lobby fails the way a missing or broken template makes it fail.
class ScreensWithoutLobbyTest : public ScreensTest {
 protected:
  void Configure(engine::EngineSettings& settings) override {
    namespace fs = std::filesystem;
    const fs::path package = tempDir() / "package";
    // Where the engine would look without this fixture: LOBBY_RESOURCES, else "resources" here.
    const fs::path from =
        !settings.packaged_path.empty() ? fs::path(settings.packaged_path) : fs::current_path() / "resources";
    ASSERT_TRUE(fs::is_directory(from)) << "no app resources at " << from;
    // Copied, not linked: the engine refuses resource paths that lead outside the package.
    fs::copy(from, package, fs::copy_options::recursive);
    fs::remove_all(package / "UI" / "LobbyUI");
    settings.packaged_path = package.string();
  }
};

}  // namespace shell_testing
