// The immediate-mode GUI pass of the frame, and the application's language and background settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/gui.h"
#include "platform/engine/mono_behaviour.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

// Records callbacks as "name:Callback" strings and compares whole frames of them, to pin down when
// the GUI pass runs and for which behaviours. AddComponent builds the recorders, so they reach the
// running test's list through this global pointer, which is null outside a test. The other tests
// cover a label drawn outside the pass and two settings across an engine reset.
std::vector<std::string>* g_events = nullptr;

class GuiRecorder : public engine::MonoBehaviour {
 public:
  void Start() override { g_events->push_back(gameObject()->name() + ":Start"); }
  void LateUpdate() override { g_events->push_back(gameObject()->name() + ":LateUpdate"); }
  void OnGUI() override {
    g_events->push_back(gameObject()->name() + ":OnGUI");
    // Thrown after the event is recorded, so a failing pass still shows up in the list.
    if (throws) throw std::runtime_error("gui failed");
  }
  bool throws = false;
};

class GuiPassTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_events = &events_;
  }
  void TearDown() override {
    // The base teardown goes first, so a recorder called during it would still have a list to
    // write to.
    EngineTest::TearDown();
    g_events = nullptr;
  }
  // Empties the list, so the next check sees only later events.
  std::vector<std::string> Take() { return std::exchange(events_, {}); }
  std::vector<std::string> events_;
};

TEST_F(GuiPassTest, OnGuiRunsOnceAFrameAfterLateUpdateOnLiveBehavioursOnly) {
  auto* a = engine::GameObject::Create("a")->AddComponent<GuiRecorder>();
  auto* b = engine::GameObject::Create("b")->AddComponent<GuiRecorder>();
  a->throws = true;  // shielded: the pass goes on
  testing_support::LogCapture log;
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:Start", "b:Start", "a:LateUpdate", "b:LateUpdate", "a:OnGUI",
                                              "b:OnGUI"}));
  EXPECT_TRUE(log.Contains("gui failed"));
  // Two ways to be skipped: a disabled component and an inactive object. Either also silences
  // LateUpdate, hence the empty list.
  a->set_enabled(false);
  b->gameObject()->SetActive(false);
  Step();
  EXPECT_EQ(Take(), std::vector<std::string>{});
}

TEST_F(GuiPassTest, ALabelOutsideTheGuiPassIsRefusedWithAnError) {
  testing_support::LogCapture log;
  engine::GUI::Label({0, 0, 10, 10}, "stray");
  EXPECT_EQ(log.Count(engine::LogType::Error), 1);
  EXPECT_TRUE(log.Contains("stray"));
}

TEST_F(GuiPassTest, LanguageAndBackgroundRunningAreSettingsOfTheRun) {
  EXPECT_EQ(engine::Application::systemLanguage(), engine::SystemLanguage::English);
  EXPECT_FALSE(engine::Application::runInBackground());
  engine::Application::set_systemLanguage(engine::SystemLanguage::ChineseSimplified);
  engine::Application::set_runInBackground(true);
  EXPECT_EQ(engine::Application::systemLanguage(), engine::SystemLanguage::ChineseSimplified);
  EXPECT_TRUE(engine::Application::runInBackground());
  // Both settings were moved off their defaults first, so the checks below can tell that the reset
  // restored them.
  engine::Engine::Reset();
  EXPECT_EQ(engine::Application::systemLanguage(), engine::SystemLanguage::English);
  EXPECT_FALSE(engine::Application::runInBackground());
}

}  // namespace
