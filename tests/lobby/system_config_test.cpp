// The screen in design units: real size for narrower and wider screens, safe-area insets and offsets, and
// new values after "ScreenSizeChanged" before any panel that re-fits on it reads them.
#include "lobby/SystemConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/SingletonManager.h"
#include "lobby/NotificationCenter.h"
#include "platform/engine/application.h"
#include "tests/common/engine_fixture.h"

namespace {

using NV::GameLobby::NotificationCenter;
using NV::GameLobby::SystemConfig;

class SystemConfigTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RLFramework::SingletonManager::ReleaseAllSingleton();
  }
  void TearDown() override {
    RLFramework::SingletonManager::ReleaseAllSingleton();
    EngineTest::TearDown();
  }
  static void SetScreen(int w, int h, engine::Rect safe) {
    engine::Screen::SetResolution(w, h);
    engine::Screen::SetSafeArea(safe);
  }
};

TEST_F(SystemConfigTest, RealSizeTable) {
  struct Row {
    int w, h;
    float realW, realH;
  };
  for (const Row& row : std::vector<Row>{{2388, 1668, 2199.0f, 1536.0f},    // narrower than the design
                                         {2400, 1080, 2494.0f, 1122.3f},    // wider
                                         {2494, 1536, 2494.0f, 1536.0f},    // the design itself
                                         {1536, 2494, 946.0f, 1536.0f}}) {  // portrait
    SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
    RLFramework::SingletonManager::ReleaseAllSingleton();
    SetScreen(row.w, row.h, {0, 0, static_cast<float>(row.w), static_cast<float>(row.h)});
    const SystemConfig& c = SystemConfig::Instance();
    EXPECT_NEAR(c.RealSize().x, row.realW, 0.1f);
    EXPECT_NEAR(c.RealSize().y, row.realH, 0.1f);
    EXPECT_FLOAT_EQ(c.DesignWidth(), 2494.0f);
    EXPECT_FLOAT_EQ(c.DesignHeight(), 1536.0f);
    EXPECT_NEAR(c.ScreenRatio(), c.RealSizeRatio(), 1e-4f);
    // The whole screen is safe: no insets, no offset, the safe size is the real size.
    EXPECT_FLOAT_EQ(c.ScreenSafeInset().left + c.ScreenSafeInset().top + c.ScreenSafeInset().right +
                        c.ScreenSafeInset().bottom,
                    0.0f);
    EXPECT_FLOAT_EQ(c.RealSafeOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(c.RealSafeOffset().y, 0.0f);
    EXPECT_NEAR(c.RealSafeSize().x, row.realW, 0.1f);
  }
}

TEST_F(SystemConfigTest, NotchInsetsInPixelsAndDesignUnits) {
  // 88 px notch on the left, 20 px home bar at the bottom, 10 px cut at the top of a 2400 x 1080 screen.
  SetScreen(2400, 1080, engine::Rect::MinMaxRect(88, 20, 2400, 1070));
  const SystemConfig& c = SystemConfig::Instance();
  const auto px = c.ScreenSafeInset();
  EXPECT_FLOAT_EQ(px.left, 88);
  EXPECT_FLOAT_EQ(px.right, 0);
  EXPECT_FLOAT_EQ(px.top, 10);
  EXPECT_FLOAT_EQ(px.bottom, 20);
  const float k = 2494.0f / 2400.0f;
  const auto real = c.RealSafeInset();
  EXPECT_NEAR(real.left, 91.4f, 0.05f);
  EXPECT_NEAR(real.top, 10 * k, 1e-3f);
  EXPECT_NEAR(real.bottom, 20 * k, 1e-3f);
  EXPECT_NEAR(c.RealSafeSizeWidth(), 2312 * k, 1e-2f);
  EXPECT_NEAR(c.RealSafeSize().y, 1050 * k, 1e-2f);
  // The safe area's centre lies 44 px right of and 5 px above the screen's (origin bottom left).
  EXPECT_NEAR(c.RealSafeOffset().x, 44 * k, 1e-3f);
  EXPECT_NEAR(c.RealSafeOffset().y, 5 * k, 1e-3f);
}

TEST_F(SystemConfigTest, ScreenSizeChangedRecomputesBeforeLaterSubscribersRead) {
  SetScreen(2400, 1080, {0, 0, 2400, 1080});
  const SystemConfig& config = SystemConfig::Instance();
  ASSERT_NEAR(config.RealSize().y, 1122.3f, 0.1f);

  // A panel subscribing after the configuration exists reads the new values in its own handler.
  struct Panel {
    float seenHeight = 0;
    void OnScreenSizeChanged(const std::string&, const nlohmann::json&) {
      seenHeight = SystemConfig::Instance().RealSize().y;
    }
  } panel;
  NotificationCenter::Register("ScreenSizeChanged", &panel, &Panel::OnScreenSizeChanged);

  SetScreen(2388, 1668, {0, 0, 2388, 1668});
  NotificationCenter::Post("ScreenSizeChanged", nlohmann::json::object());
  EXPECT_NEAR(config.RealSize().x, 2199.0f, 0.1f);
  EXPECT_FLOAT_EQ(panel.seenHeight, 1536.0f);
  NotificationCenter::Remove(&panel);
}

TEST_F(SystemConfigTest, ShutdownLeavesNoSubscriptionBehind) {
  (void)SystemConfig::Instance();
  EXPECT_EQ(NotificationCenter::Count("ScreenSizeChanged"), 1u);
  SystemConfig::Instance().Dispose();
  EXPECT_EQ(NotificationCenter::Count("ScreenSizeChanged"), 0u);
  (void)SystemConfig::Instance();  // a new configuration subscribes again
  EXPECT_EQ(NotificationCenter::Count("ScreenSizeChanged"), 1u);
}

}  // namespace
