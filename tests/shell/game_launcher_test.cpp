// The launcher's start-up over the simulated host: the order of its host calls, the one wait for the
// launch view (and its fallback when the host never answers), the environment switch of the log, and the
// crash reports of exceptions logged on any thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/NVLog.h"
#include "framework/UIManager.h"
#include "parents/PlusVipManager.h"
#include "platform/engine/log.h"
#include "platform/engine/ui/input.h"
#include "platform/host/responder.h"
#include "shell/LauncherUI.h"
#include "shell/PlusVipHolder.h"
#include "tests/common/log_capture.h"
#include "tests/shell/shell_fixture.h"
#include "towns/DownloadManager.h"

namespace {

using NV::GameLobby::GameLauncher;
using NV::GameLobby::LauncherUI;
using testing_support::LogCapture;

// A request to this path marks that start-up has moved past the launch view: the tests expect none
// while the answer is outstanding and exactly one afterwards.
constexpr const char* kTownListApi = "/client/game/v1/list";

// Returns a count rather than a yes or no, so that a welcome screen opened twice fails the checks
// for 1.
int WelcomeScreens() {
  return static_cast<int>(engine::Engine::FindObjectsOfType<LauncherUI>().size());
}

// A missing name gives names.size(), not -1, so it sorts after every name present. Check an index
// against the size before using it as the larger side of a comparison, or an absent call would
// pass as a late one.
std::ptrdiff_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) - names.begin();
}

class GameLauncherTest : public shell_test::ShellTest {};

TEST_F(GameLauncherTest, StartUpAsksTheHostInOrderAndWaitsOnlyForTheLaunchView) {
  // Set before StartApp, because the checks up to ReleaseBlockReplies rely on the launch view
  // still being unanswered.
  host().HoldBlockReplies(true);
  GameLauncher* launcher = StartApp();
  ASSERT_NE(launcher, nullptr);
  StepFrames(5);

  const std::vector<std::string> names = CallNames();
  const auto env = IndexOf(names, "get_environment");
  const auto launch = IndexOf(names, "app_show_launch_view");
  ASSERT_LT(env, static_cast<std::ptrdiff_t>(names.size()));
  ASSERT_LT(launch, static_cast<std::ptrdiff_t>(names.size()));
  // Needs no size check of its own: if "log_action" were missing, its index would be names.size(),
  // which is not below env.
  EXPECT_LT(IndexOf(names, "log_action"), env) << "the start event leaves before the environment is read";
  EXPECT_LT(env, launch);
  // The family-app list leaves at once, with the launch view still unanswered.
  EXPECT_EQ(RequestsTo(NV::GameLobby::PlusVipManager::kListApi), 1);
  EXPECT_TRUE(NV::GameLobby::PlusVipHolder::Instance().HasPlusVipManager());
  // Nothing opens, and the town list waits, while the answer is held.
  EXPECT_EQ(WelcomeScreens(), 0);
  EXPECT_EQ(RequestsTo(kTownListApi), 0);
  EXPECT_NE(RLFramework::UIManager::Instance().UIRoot(), nullptr);
  EXPECT_FALSE(engine::Input::multiTouchEnabled());
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::SystemSetting);

  host().ReleaseBlockReplies();
  host().HoldBlockReplies(false);
  StepFrames(2);
  EXPECT_EQ(WelcomeScreens(), 1);
  EXPECT_EQ(RequestsTo(kTownListApi), 1);
}

TEST_F(GameLauncherTest, AHostThatNeverAnswersTheLaunchViewStillGetsTheWelcomeScreenOnce) {
  host().HoldBlockReplies(true);
  LogCapture log;
  ASSERT_NE(StartApp(), nullptr);
  // This step and the 0.6 below bracket the fallback: no welcome screen after 9.5 seconds, one
  // after 10.1.
  Step(9.5);
  EXPECT_EQ(WelcomeScreens(), 0);
  EXPECT_EQ(RequestsTo(kTownListApi), 0);
  Step(0.6);
  EXPECT_EQ(WelcomeScreens(), 1);
  EXPECT_EQ(RequestsTo(kTownListApi), 1);
  EXPECT_EQ(log.Count("no answer to app_show_launch_view"), 1);

  // The late answer, and more time, change nothing.
  host().ReleaseBlockReplies();
  host().HoldBlockReplies(false);
  // Three frames of 5 seconds add 15 seconds, longer than the whole first wait, so a fallback that
  // fired again would show up in the counts below.
  StepFrames(3, 5.0);
  EXPECT_EQ(WelcomeScreens(), 1);
  EXPECT_EQ(RequestsTo(kTownListApi), 1);
  EXPECT_EQ(log.Count("no answer to app_show_launch_view"), 1);
}

struct DebugCase {
  const char* name;
  bool debug;
};

class GameLauncherDebugTest : public shell_test::ShellTest, public testing::WithParamInterface<DebugCase> {};

TEST_P(GameLauncherDebugTest, TheHostsDebugFlagSwitchesTheLogAndTheEnvironmentLines) {
  const bool debug = GetParam().debug;
  // Installed before StartApp, since the environment is read during start-up. The flag is captured
  // by value, so the responder holds no reference to a local of the test.
  host().SetResponder("get_environment", [debug](host::SimulatedHost&, const host::HostCall&) {
    const nlohmann::json env = {
        {"env", 3},      {"debug_mode", debug},    {"device_id", "d-1"}, {"platform", "android"},
        {"phone", true}, {"app_version", "3.4.5"}, {"app_url", "u"},     {"channel", "Google"}};
    return host::Reply{.sync = host::ValueReply(env.dump())};
  });
  LogCapture log;
  ASSERT_NE(StartApp(), nullptr);
  EXPECT_EQ(NV::Game::Core::NVLog::enable, debug);
  EXPECT_EQ(NV::GameLobby::Config::Version::app_version, "3.4.5");
  EXPECT_EQ(NV::GameLobby::Config::Version::resource_version, "3.4.5");
  // The reply above has eight fields and the log is expected to hold eight lines with this prefix,
  // or none with the flag off. Adding a field to the reply may change this number.
  EXPECT_EQ(log.Count("AppRunningEnvironment "), debug ? 8 : 0);
  EXPECT_EQ(log.Count("AppRunningEnvironment Env: Production"), debug ? 1 : 0);
  EXPECT_EQ(log.Count("AppRunningEnvironment Phone: True"), debug ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Flag, GameLauncherDebugTest,
                         testing::Values(DebugCase{"On", true}, DebugCase{"Off", false}),
                         [](const testing::TestParamInfo<DebugCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------------
// Crash reports

struct CrashCase {
  const char* name;
  engine::RuntimePlatform platform;
  // Expected number of reports for one logged exception; 0 means the platform sends none.
  int reports;
};

class CrashReportTest : public shell_test::ShellTest, public testing::WithParamInterface<CrashCase> {
 protected:
  engine::RuntimePlatform Platform() const override { return GetParam().platform; }
};

TEST_P(CrashReportTest, AnExceptionLoggedOnAHostThreadIsReportedOnceFromTheMainThread) {
  GameLauncher* launcher = StartApp();
  ASSERT_NE(launcher, nullptr);
  StepFrames(2);
  // Drops the calls made during start-up, so the counts below cover only what the logging causes.
  host().ClearCalls();
  // Lines of every other type are no crash.
  engine::Debug::LogError("an error");
  engine::Debug::LogWarning("a warning");
  // Joined before any further frame runs, so the zero count that follows shows the writing thread
  // did not send the report itself. The frames stepped afterwards on the test's thread bring it
  // out.
  std::thread writer([] { engine::Debug::LogException("boom \"quoted\"", "at Town.Run()\n"); });
  writer.join();
  EXPECT_EQ(host().CallCount("bugly_report_exception"), 0) << "sent on the writing thread";
  StepFrames(2);

  const std::vector<host::CallRecord> reports = host().CallsTo("bugly_report_exception");
  ASSERT_EQ(static_cast<int>(reports.size()), GetParam().reports);
  // The desktop case ends here, as there is no reports[0] to read.
  if (reports.empty()) return;
  EXPECT_EQ(reports[0].thread, std::this_thread::get_id());
  EXPECT_EQ(reports[0].blockID, "");
  // ordered_json keeps the keys as they were sent. Plain nlohmann::json would sort them to msg,
  // stack, version, and the order check below would fail.
  const nlohmann::ordered_json body = nlohmann::ordered_json::parse(reports[0].paramStr);
  ASSERT_TRUE(body.is_array());
  ASSERT_EQ(body.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& item : body[0].items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"version", "msg", "stack"}));
  EXPECT_EQ(body[0]["msg"], "boom \"quoted\"");
  EXPECT_EQ(body[0]["stack"], "at Town.Run()\n");
  // The first space in the whole text must be the one after "boom", 4 characters into the match. A
  // space after an earlier colon or comma would come sooner and fail the check.
  EXPECT_EQ(reports[0].paramStr.find(' '), reports[0].paramStr.find("boom ") + 4) << "compact JSON";
}

TEST_P(CrashReportTest, AGoneLauncherReportsNothing) {
  GameLauncher* launcher = StartApp();
  ASSERT_NE(launcher, nullptr);
  // The launcher goes before the exception is logged, and its pointer must not be used from here
  // on. Zero reports are expected on every platform, so the case's own count is not consulted.
  engine::Object::DestroyImmediate(launcher->gameObject());
  std::thread writer([] { engine::Debug::LogException("late", ""); });
  writer.join();
  StepFrames(2);
  EXPECT_EQ(host().CallCount("bugly_report_exception"), 0);
}

INSTANTIATE_TEST_SUITE_P(Platforms, CrashReportTest,
                         testing::Values(CrashCase{"Android", engine::RuntimePlatform::Android, 1},
                                         CrashCase{"iPhone", engine::RuntimePlatform::IPhonePlayer, 1},
                                         CrashCase{"Desktop", engine::RuntimePlatform::Desktop, 0}),
                         [](const testing::TestParamInfo<CrashCase>& info) { return info.param.name; });

}  // namespace
