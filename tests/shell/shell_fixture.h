#pragma once
// The app as the `lobby` program starts it, over the simulated host: the packaged settings and scenes,
// the host installed on the platform the test chooses, and the start scene loaded so that its launcher
// wires everything itself (unlike HostTest, nothing of the bridge is wired by the fixture). Every process
// state start-up fills is emptied again after each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/AppNativeSlots.h"
#include "bridge/detail/BridgeReset.h"
#include "companion/CompanionManager.h"
#include "core/CoreSlots.h"
#include "core/Msg.h"
#include "core/NVLog.h"
#include "core/Res.h"
#include "framework/FrameworkSlots.h"
#include "framework/SingletonManager.h"
#include "lobby/ABTestManager.h"
#include "lobby/AppRunningEnvironment.h"
#include "lobby/ConfigVersion.h"
#include "lobby/GeneralToastUI.h"
#include "parents/AdManager.h"
#include "parents/GuideUserCommentDataManager.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings.h"
#include "platform/host/simulated_host.h"
#include "shell/GameLauncher.h"
#include "shell/ShellInstall.h"
#include "tests/common/engine_fixture.h"
#include "towns/ClientAssetsManager.h"
#include "towns/TownListDataSource.h"

namespace shell_test {

class ShellTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetProcess();
    engine::Application::set_platform(Platform());
    ASSERT_TRUE(engine::Settings::LoadPackaged());
    engine::RegisterPackagedSceneSource();
    host::SimulatedHostOptions options;
    ConfigureHost(options);
    host_ = std::make_shared<host::SimulatedHost>(options);
    host::NativeCommunicatorForAndroid::Install(host_);
  }

  void TearDown() override {
    host_->Flush();
    // The launcher and every scene object go first, then the services they used.
    engine::Engine::Reset();
    ResetProcess();
    host::NativeCommunicatorForAndroid::Install(nullptr);
    host_.reset();
    EngineTest::TearDown();
  }

  // The platform the app runs as.
  virtual engine::RuntimePlatform Platform() const { return engine::RuntimePlatform::Android; }
  // The host's options before it is made.
  virtual void ConfigureHost(host::SimulatedHostOptions& /*options*/) {}

  host::SimulatedHost& host() { return *host_; }

  // Loads the start scene and runs frames until the launcher's start step has run (the frame the scene
  // is built in, and the launcher's first).
  NV::GameLobby::GameLauncher* StartApp() {
    NV::GameLobby::LoadStartScene();
    for (int i = 0; i < 2; ++i) Step();
    auto* launcher = engine::Engine::FindObjectOfType<NV::GameLobby::GameLauncher>();
    EXPECT_NE(launcher, nullptr);
    return launcher;
  }

  // Lets the host's threads deliver what they have, then runs one frame of `seconds` (the pump runs in it).
  void Step(double seconds = 1.0 / 60.0) {
    if (host_) host_->Flush();
    EngineTest::Step(seconds);
  }
  void StepFrames(int frames, double seconds_each = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) Step(seconds_each);
  }

  // The messages of the host's call log, in order.
  std::vector<std::string> CallNames() const {
    std::vector<std::string> names;
    for (const host::CallRecord& call : host_->calls()) names.push_back(call.message);
    return names;
  }
  // Server requests ("get_api", "post_api") whose parameters name `api`.
  int RequestsTo(std::string_view api) const {
    int count = 0;
    for (const host::CallRecord& call : host_->calls())
      if ((call.message == "get_api" || call.message == "post_api") &&
          call.paramStr.find(api) != std::string::npos)
        ++count;
    return count;
  }

 private:
  static void ResetProcess() {
    RLFramework::SingletonManager::ReleaseAllSingleton();
    NV::Third::Native::detail::BridgeReset::ResetProcessState();
    NV::Third::Native::AppNativeSlots::Clear();
    RLFramework::FrameworkSlots::Clear();
    NV::Game::Core::CoreSlots::Clear();
    NV::Game::Core::Res::FileExistsDelegate = nullptr;
    NV::Game::Core::Msg::getInstance().Cleanup();
    NV::GameLobby::GeneralToastUI::openToastUI = nullptr;
    NV::GameLobby::ClientAssetsManager::setupCompanionTownItems = nullptr;
    NV::GameLobby::TownListDataSource::hasPromotion = nullptr;
    NV::GameLobby::ABTestManager::Reset();
    NV::GameLobby::AdManager::Reset();
    NV::GameLobby::GuideUserCommentDataManager::Reset();
    NV::GameLobby::AppRunningEnvironment::Reset();
    NV::GameLobby::Config::Version::app_version = NV::GameLobby::Config::Version::kBuildVersion;
    NV::GameLobby::Config::Version::resource_version = NV::GameLobby::Config::Version::kBuildVersion;
    NV::Game::Core::NVLog::enable = true;
    engine::Settings::Clear();
  }

  std::shared_ptr<host::SimulatedHost> host_;
};

}  // namespace shell_test
