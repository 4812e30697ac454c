// The framework's slots as the lobby fills them: the root canvas and the panels sized from the real
// screen configuration (notches included), re-fitted when the host reports a new screen size, and no
// subscription left by a panel destroyed without being closed.
#include "lobby/FrameworkConnect.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/StaticUtil.h"
#include "lobby/NotificationCenter.h"
#include "lobby/SettingUI.h"
#include "lobby/SystemConfig.h"
#include "platform/engine/application.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_scaler.h"
#include "tests/lobby/lobby_ui_fixture.h"

namespace lobby_ui_testing {
namespace {

using NV::GameLobby::NotificationCenter;
using NV::GameLobby::SettingUI;
using NV::GameLobby::SystemConfig;

engine::RectTransform* RectOf(engine::GameObject* go) {
  return static_cast<engine::RectTransform*>(go->transform());
}
engine::RectTransform* SafeAreaOf(SettingUI* p) {
  return RectOf(p->transform()->Find("SafeArea")->gameObject());
}

class FrameworkConnectTest : public LobbyUITest {
 protected:
  // A phone held in landscape with its notch on the left and a home bar at the bottom.
  void Configure(engine::EngineSettings& s) override {
    s.screen_width = 2532;
    s.screen_height = 1170;
  }
  void BeforeUI() override { engine::Screen::SetSafeArea({141, 63, 2532 - 141, 1170 - 63}); }
  void ExpectFitted(SettingUI* p) {
    const SystemConfig& config = SystemConfig::Instance();
    EXPECT_EQ(RectOf(p->gameObject())->sizeDelta(), config.RealSize());
    EXPECT_EQ(SafeAreaOf(p)->sizeDelta(), config.RealSafeSize());
    EXPECT_EQ(SafeAreaOf(p)->anchoredPosition(), config.RealSafeOffset());
  }
};

TEST_F(FrameworkConnectTest, TheCanvasAndPanelsFollowTheRealScreen) {
  auto* scaler = RLFramework::UIManager::Instance().GetMainCanvas()->GetComponent<engine::CanvasScaler>();
  EXPECT_EQ(scaler->matchWidthOrHeight(), 0.0f);  // wider than the design: match the width

  SettingUI* p = RLFramework::UIManager::Instance().Open<SettingUI>();
  ASSERT_NE(p, nullptr);
  ExpectFitted(p);
  // The notch narrows the safe area and moves its centre right, the home bar moves it up.
  EXPECT_LT(SafeAreaOf(p)->sizeDelta().x, RectOf(p->gameObject())->sizeDelta().x);
  EXPECT_GT(SafeAreaOf(p)->anchoredPosition().x, 0.0f);
  EXPECT_GT(SafeAreaOf(p)->anchoredPosition().y, 0.0f);
}

TEST_F(FrameworkConnectTest, AScreenChangeRefitsWithTheNewMeasures) {
  SettingUI* p = RLFramework::UIManager::Instance().Open<SettingUI>();
  const engine::Vector2 before = RectOf(p->gameObject())->sizeDelta();
  // Turned into a tablet without insets.
  engine::Screen::SetResolution(2048, 1536);
  engine::Screen::SetSafeArea({0, 0, 2048, 1536});
  NotificationCenter::Post("ScreenSizeChanged", nlohmann::json::object());
  EXPECT_NE(RectOf(p->gameObject())->sizeDelta(), before);
  ExpectFitted(p);
  EXPECT_EQ(SafeAreaOf(p)->anchoredPosition(), (engine::Vector2{0, 0}));
}

TEST_F(FrameworkConnectTest, APanelDestroyedWithoutCloseIsNoLongerNotified) {
  const auto before = NotificationCenter::Count("ScreenSizeChanged");
  SettingUI* p = RLFramework::UIManager::Instance().Open<SettingUI>();
  EXPECT_EQ(NotificationCenter::Count("ScreenSizeChanged"), before + 1);
  engine::Object::Destroy(p->gameObject());
  Step();
  EXPECT_EQ(NotificationCenter::Count("ScreenSizeChanged"), before);
  NotificationCenter::Post("ScreenSizeChanged", nlohmann::json::object());
}

TEST_F(FrameworkConnectTest, DatesAreFormattedByTheHost) {
  const std::string text = RLFramework::StaticUtil::DateToString(0, "yyyy");
  EXPECT_EQ(host().CallCount("date_string_with_system_timezone"), 1);
  EXPECT_EQ(text, "1970");
}

}  // namespace
}  // namespace lobby_ui_testing
