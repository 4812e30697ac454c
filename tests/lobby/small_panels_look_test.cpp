// The toast, the account panel and the icon chooser as a child sees them on a notched phone and on a
// tablet: drawn from the lobby's art (no plain box), every element inside the screen's safe area, every
// button big enough for a small finger and reached by a tap at its centre, and no template problem on
// the way. The settings panel has nothing to show and draws nothing over the lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "extensions/UIButtonExtension.h"
#include "lobby/AccountUI.h"
#include "lobby/AppIconSelectorUI.h"
#include "lobby/GeneralToastDef.h"
#include "lobby/GeneralToastUI.h"
#include "lobby/SettingUI.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/ui_driver.h"
#include "tests/common/log_capture.h"
#include "tests/lobby/lobby_ui_fixture.h"

namespace lobby_ui_testing {
namespace {

using NV::GameLobby::GeneralToastDef;

struct Device {
  const char* name = "";
  int width = 0;
  int height = 0;
  engine::Rect safe{};  // pixels from the bottom-left
};
void PrintTo(const Device& d, std::ostream* os) {
  *os << d.name;
}

// A little finger's target, in canvas units of the 2494 x 1536 design.
constexpr float kMinButtonSide = 170.0f;

class SmallPanelsLookTest : public LobbyUITest, public testing::WithParamInterface<Device> {
 protected:
  void Configure(engine::EngineSettings& s) override {
    s.screen_width = GetParam().width;
    s.screen_height = GetParam().height;
  }
  void BeforeUI() override {
    engine::Screen::SetSafeArea(GetParam().safe);
    log_.emplace();
  }
  void TearDown() override {
    log_.reset();
    LobbyUITest::TearDown();
  }

  // Opens a panel, lets its first frames run and checks it as a whole.
  void ExpectFinished(const std::string& what, const std::function<RLFramework::IUIPanel*()>& open) {
    SCOPED_TRACE(what);
    RLFramework::IUIPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    Run(0.5);
    for (const auto& line : log_->lines())
      if (line.type != engine::LogType::Log) ADD_FAILURE() << line.text;
    log_->Clear();

    auto* root = dynamic_cast<engine::Component*>(panel)->gameObject();
    const float scale = RLFramework::UIManager::Instance().GetMainCanvas()->scaleFactor();
    const engine::Rect safe = GetParam().safe;
    for (engine::Graphic* g : root->GetComponentsInChildren<engine::Graphic>()) {
      if (g->gameObject() == root) continue;  // the backdrop covers the whole screen
      const std::string name = g->gameObject()->name();
      if (auto* image = dynamic_cast<engine::Image*>(g)) {
        EXPECT_TRUE(image->sprite()) << name << " is a plain box";
      }
      const engine::Rect r = engine::UiDriver::ScreenRectOf(g->gameObject());
      EXPECT_TRUE(r.xMin() >= safe.xMin() - 1 && r.xMax() <= safe.xMax() + 1 && r.yMin() >= safe.yMin() - 1 &&
                  r.yMax() <= safe.yMax() + 1)
          << name << " leaves the safe area: " << r.xMin() << ".." << r.xMax() << " x " << r.yMin() << ".."
          << r.yMax();
    }
    auto expectButton = [&](engine::GameObject* button) {
      const engine::Rect r = engine::UiDriver::ScreenRectOf(button);
      EXPECT_GE(std::min(r.width, r.height) / scale, kMinButtonSide - 0.5f) << button->name() << " is small";
      EXPECT_TRUE(engine::UiDriver::IsTappable(button)) << button->name() << " is covered";
    };
    for (auto* b : root->GetComponentsInChildren<engine::Button>()) expectButton(b->gameObject());
    for (auto* b : root->GetComponentsInChildren<NV::Third::Extension::UIButtonExtension>())
      expectButton(b->gameObject());
    RLFramework::UIManager::Instance().Close(panel);
    Step();
  }

  std::optional<testing_support::LogCapture> log_;
};

TEST_P(SmallPanelsLookTest, EachPanelIsDrawnFromArtInsideTheSafeAreaWithBigButtons) {
  // The longest of the toasts' texts and captions.
  ExpectFinished("toast", [] {
    return NV::GameLobby::GeneralToastUI::OpenToastUI(GeneralToastDef::ON_DOWNLOAD_BUSY_Warning,
                                                      GeneralToastDef::BTN_TRYAGAIN, {}, {}, true, "");
  });
  ExpectFinished("account",
                 [] { return RLFramework::UIManager::Instance().Open<NV::GameLobby::AccountUI>(); });
  ExpectFinished("icon chooser",
                 [] { return RLFramework::UIManager::Instance().Open<NV::GameLobby::AppIconSelectorUI>(); });
}

TEST_P(SmallPanelsLookTest, TheEmptySettingsPanelDrawsNothingOverTheLobby) {
  auto* panel = RLFramework::UIManager::Instance().Open<NV::GameLobby::SettingUI>();
  ASSERT_NE(panel, nullptr);
  Step();
  EXPECT_TRUE(panel->gameObject()->GetComponentsInChildren<engine::Graphic>(true).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SmallPanelsLookTest,
    testing::Values(
        // Landscape phone: the notch on the left, rounded corners on the right, the home bar below.
        Device{"phone", 2436, 1125, {132, 63, 2436 - 2 * 132, 1125 - 63}},
        Device{"tablet", 2048, 1536, {0, 0, 2048, 1536}},
        // A phone a little wider than the design and a tablet's home bar.
        Device{"wide_phone", 2532, 1170, {141, 63, 2532 - 2 * 141, 1170 - 63}},
        Device{"tablet_bar", 2388, 1668, {0, 40, 2388, 1668 - 40}}),
    [](const testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lobby_ui_testing
