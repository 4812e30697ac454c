// Photo and audio permissions through the simulated host, per platform: which status is read, when the
// user is asked or sent to the settings, and that every answered check ends in Authorized or Denied.
#include "lobby/DeviceAuthorizationManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lobby/AppRunningEnvironment.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "tests/common/bridge/bridge_app_fixture.h"

namespace {

using nlohmann::json;
using NV::GameLobby::DeviceAuthorizationManager;
using Status = DeviceAuthorizationManager::AuthorizationStatus;

// Turns a status into text, so that answers compare as strings and a failure prints readably. A
// value outside the three named ones becomes "other", which no expectation accepts.
const char* Name(Status s) {
  switch (s) {
    case Status::NotDetermined:
      return "NotDetermined";
    case Status::Denied:
      return "Denied";
    case Status::Authorized:
      return "Authorized";
  }
  return "other";
}

// Runs the permission checks against scripted host replies. A case sets the status reply and the
// prompt reply, starts a check with Collect as its callback, steps the frames, then compares the
// collected answers and the recorded host calls.
class PermissionTest : public testing_support::BridgeAppTest {
 protected:
  void SetUp() override {
    BridgeAppTest::SetUp();
    // The settings alert builds its text from this name, so it has to be set before a check that
    // may show the alert.
    NV::GameLobby::AppRunningEnvironment::SetData(json{{"app_display_name", "Nuko Lumo"}});
    // The checks are tied to this object: a reply that comes after it is destroyed is dropped.
    owner_ = engine::GameObject::Create("GameLobby");
  }
  void TearDown() override {
    NV::GameLobby::AppRunningEnvironment::Reset();
    BridgeAppTest::TearDown();
  }

  DeviceAuthorizationManager& manager() { return DeviceAuthorizationManager::Instance(); }
  engine::GameObject* owner() const { return owner_.get(); }

  // The host's current status: a value reply, or `sync` as given when it is a text.
  void SetStatus(const std::string& message, const std::string& sync) {
    // The text is captured by value because the responder is called later, after this function's
    // arguments are gone.
    host().SetResponder(
        message, [sync](host::SimulatedHost&, const host::HostCall&) { return host::Reply{.sync = sync}; });
  }
  // The user's answer to a prompt or alert, through the call's block.
  void Prompt(const std::string& message, const std::string& block) {
    // The synchronous part stays empty, so the answer travels only in the block reply, which a
    // case can hold back and release.
    host().SetResponder(message, [block](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = "", .block = block};
    });
  }
  // Each call of the callback appends a name, so comparing with a list of one catches both a
  // missing answer and a second one.
  DeviceAuthorizationManager::Callback Collect() {
    return [this](DeviceAuthorizationManager::AuthorizationStatus s) { answers.push_back(Name(s)); };
  }

  std::vector<std::string> answers;

 private:
  engine::Ref<engine::GameObject> owner_;
};

TEST_F(PermissionTest, PhotoCheckPerPlatformAndStatus) {
  // The two platforms use different message names for photos: the iPhone reads and requests the
  // add-only permission.
  struct Platform {
    engine::RuntimePlatform platform;
    std::string status, request;
  };
  const std::vector<Platform> platforms = {
      {engine::RuntimePlatform::Android, "authorization_status_for_photo",
       "request_authorization_status_for_photo"},
      {engine::RuntimePlatform::IPhonePlayer, "authorization_status_for_photo_add_only",
       "request_authorization_status_for_photo_add_only"},
  };
  // The asks and alerts flags say whether the check should go on to the permission prompt or to
  // the settings alert. No row expects both.
  struct Row {
    const char* what;
    std::string status;  // the synchronous reply text
    std::string prompt;  // the request's block reply
    std::string answer;
    bool asks, alerts;
  };
  // Status 3 is authorized, 2 denied and 0 not determined; only 0 leads to the prompt. For "status
  // as text", the 0 triggers the request, the reply carries "3" as a string instead of a number,
  // and the answer is Denied. Statuses 1 and 99 and a missing reply are Denied with neither prompt
  // nor alert.
  const std::vector<Row> rows = {
      {"authorized", host::ValueReply("3"), "", "Authorized", false, false},
      {"denied, user opens settings", host::ValueReply("2"), "", "Denied", false, true},
      {"not determined, granted", host::ValueReply("0"), R"({"status":3})", "Authorized", true, false},
      {"not determined, refused", host::ValueReply("0"), R"({"status":2})", "Denied", true, false},
      {"not determined, status as text", host::ValueReply("0"), R"({"status":"3"})", "Denied", true, false},
      {"not determined, no status", host::ValueReply("0"), "{}", "Denied", true, false},
      {"not determined, empty reply", host::ValueReply("0"), "", "Denied", true, false},
      {"not determined, not JSON", host::ValueReply("0"), "granted", "Denied", true, false},
      {"not determined, an array", host::ValueReply("0"), "[3]", "Denied", true, false},
      {"an unknown status", host::ValueReply("1"), "", "Denied", false, false},
      {"a status beyond the known", host::ValueReply("99"), "", "Denied", false, false},
      {"no reply at all", "", "", "Denied", false, false},
  };
  for (const Platform& p : platforms) {
    engine::Application::set_platform(p.platform);
    for (const Row& row : rows) {
      SCOPED_TRACE(p.status + ": " + row.what);
      // The host keeps its call records from row to row, so without clearing them the exact counts
      // below would add up over the rows.
      host().ClearCalls();
      answers.clear();
      SetStatus(p.status, row.status);
      Prompt(p.request, row.prompt);
      // Set for all rows, though only the denied one reaches it. Even success here leaves that row
      // Denied: opening the settings does not itself grant anything.
      Prompt("show_setting_alert_view", R"({"success":true})");
      manager().CheckDevicePhotoSaveAuthorization(owner(), Collect());
      // Block replies arrive through the frame loop, so the answers are compared only after
      // stepping.
      StepFrames(2);
      EXPECT_EQ(answers, std::vector<std::string>{row.answer});
      EXPECT_EQ(host().CallCount(p.status), 1);
      EXPECT_EQ(host().CallCount(p.request), row.asks ? 1 : 0);
      EXPECT_EQ(host().CallCount("show_setting_alert_view"), row.alerts ? 1 : 0);
      // Only this platform's status is ever read.
      EXPECT_EQ(host().CallCount("authorization_status_for_photo") +
                    host().CallCount("authorization_status_for_photo_add_only"),
                1);
    }
  }
}

TEST_F(PermissionTest, DeniedPhotoShowsTheSettingsAlertAndStaysDenied) {
  SetStatus("authorization_status_for_photo", host::ValueReply("2"));
  // The user's choice does not change the outcome: accepted, declined, empty and unreadable
  // replies all end in one Denied.
  for (const std::string& choice :
       std::vector<std::string>{R"({"success":true})", R"({"success":false})", "", "nonsense"}) {
    SCOPED_TRACE(choice);
    host().ClearCalls();
    answers.clear();
    Prompt("show_setting_alert_view", choice);
    manager().CheckDevicePhotoSaveAuthorization(owner(), Collect());
    StepFrames(2);
    EXPECT_EQ(answers, std::vector<std::string>{"Denied"});
    const auto alerts = host().CallsTo("show_setting_alert_view");
    ASSERT_EQ(alerts.size(), 1u);
    // The parameters are the title and then the message. The name in the message differs from the
    // display name set in SetUp, so the manager replaces that one name before showing it.
    EXPECT_EQ(
        json::parse(alerts[0].paramStr),
        json::array({"Go to Settings", "This lets you save pictures from Nuko Tarvelle to your device."}));
  }
  // Any other display name is shown as it is.
  NV::GameLobby::AppRunningEnvironment::SetData(json{{"app_display_name", "Story Ville"}});
  // The denied status set at the top of the case still applies. The alert is checked without
  // stepping a frame, because the request goes out during the check itself.
  host().ClearCalls();
  manager().CheckDevicePhotoSaveAuthorization(owner(), Collect());
  ASSERT_EQ(host().CallsTo("show_setting_alert_view").size(), 1u);
  EXPECT_EQ(json::parse(host().CallsTo("show_setting_alert_view")[0].paramStr)[1],
            "This lets you save pictures from Story Ville to your device.");
}

TEST_F(PermissionTest, WithoutALiveOwnerTheAnswerIsDeniedAtOnceOrNever) {
  // With no owner the callback runs inside the call: both answers are compared before any frame is
  // stepped, and the host is not contacted at all.
  manager().CheckDevicePhotoSaveAuthorization(nullptr, Collect());
  EXPECT_EQ(manager().CheckDeviceAudioAuthorizationWithCallback(nullptr, Collect()), false);
  EXPECT_EQ(answers, (std::vector<std::string>{"Denied", "Denied"}));
  EXPECT_TRUE(host().calls().empty());

  // The owner goes while the user is asked: the reply is dropped with it.
  answers.clear();
  SetStatus("authorization_status_for_photo", host::ValueReply("0"));
  // Holding the replies keeps the prompt open while the owner is destroyed. Otherwise the reply
  // could arrive first and the case would not cover the dropped one.
  host().HoldBlockReplies(true);
  manager().CheckDevicePhotoSaveAuthorization(owner(), Collect());
  engine::Object::DestroyImmediate(owner());
  host().ReleaseBlockReplies();
  StepFrames(2);
  // Neither Denied nor Authorized arrives here, so a caller must not wait for the callback once
  // its owner is gone.
  EXPECT_TRUE(answers.empty());
}

TEST_F(PermissionTest, AudioChecksPerPlatformAndStatus) {
  // The result is what the call returns at once and the answer is what the callback gets later.
  // They differ when the user grants the permission: with status 0 the call returns false, then
  // the reply {"status":3} brings Authorized.
  struct Row {
    const char* what;
    std::string status;
    std::string prompt;
    bool result;
    std::string answer;
    bool asks;
    bool simple;
  };
  const std::vector<Row> rows = {
      {"authorized", host::ValueReply("3"), "", true, "Authorized", false, true},
      {"denied", host::ValueReply("2"), "", false, "Denied", false, false},
      {"not determined, granted", host::ValueReply("0"), R"({"status":3})", false, "Authorized", true, false},
      {"not determined, refused", host::ValueReply("0"), R"({"status":0})", false, "Denied", true, false},
      {"not determined, status as text", host::ValueReply("0"), R"({"status":"3"})", false, "Denied", true,
       false},
      {"an unknown status", host::ValueReply("1"), "", false, "Denied", false, false},
      {"no reply at all", "", "", false, "Denied", false, false},
  };
  // Audio uses the same message names on both platforms, so one set of rows serves for both.
  for (const auto platform : {engine::RuntimePlatform::Android, engine::RuntimePlatform::IPhonePlayer}) {
    engine::Application::set_platform(platform);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(platform == engine::RuntimePlatform::Android ? "Android: " : "iPhone: ") +
                   row.what);
      host().ClearCalls();
      answers.clear();
      SetStatus("authorization_status_for_audio", row.status);
      Prompt("request_authorization_status_for_audio", row.prompt);
      // The simple check only reads the status. It runs before the other check without clearing
      // the records, so a prompt from it would raise the request count below to 2.
      EXPECT_EQ(manager().CheckDeviceAudioAuthorizationSimple(), row.simple);
      EXPECT_EQ(manager().CheckDeviceAudioAuthorizationWithCallback(owner(), Collect()), row.result);
      StepFrames(2);
      EXPECT_EQ(answers, std::vector<std::string>{row.answer});
      EXPECT_EQ(host().CallCount("request_authorization_status_for_audio"), row.asks ? 1 : 0);
    }
  }
}

// A numeric status passes through unchanged, with 3.0 read as 3; anything else, including true,
// null, a bare 3 or broken JSON, becomes 2, which is Denied. The 1 also passes through here, so it
// is up to the checks to turn it into an answer.
TEST(PermissionReply, StatusFromCallback) {
  struct Row {
    std::string reply;
    int status;
  };
  for (const Row& row : std::vector<Row>{{R"({"status":3})", 3},
                                         {R"({"status":0})", 0},
                                         {R"({"status":1})", 1},
                                         {R"({"status":3.0})", 3},
                                         {R"({"status":"3"})", 2},
                                         {R"({"status":null})", 2},
                                         {R"({"status":true})", 2},
                                         {R"({"other":3})", 2},
                                         {"3", 2},
                                         {"null", 2},
                                         {"", 2},
                                         {R"({"status":)", 2}}) {
    SCOPED_TRACE(row.reply);
    EXPECT_EQ(static_cast<int>(DeviceAuthorizationManager::GetStatusFromCallback(row.reply)), row.status);
  }
}

// The desktop player has no host: nothing can grant a permission there.
class DesktopPermissionTest : public PermissionTest {
 protected:
  // The platform is the only thing this fixture changes; the owner, the display name and the
  // helpers stay those of PermissionTest.
  engine::RuntimePlatform HostPlatform() const override { return engine::RuntimePlatform::Desktop; }
};

TEST_F(DesktopPermissionTest, WithoutAHostEveryCheckIsDenied) {
  manager().CheckDevicePhotoSaveAuthorization(owner(), Collect());
  EXPECT_FALSE(manager().CheckDeviceAudioAuthorizationWithCallback(owner(), Collect()));
  EXPECT_FALSE(manager().CheckDeviceAudioAuthorizationSimple());
  StepFrames(2);
  // The photo check and the audio check with a callback give one answer each. The simple check has
  // no callback, so it adds none.
  EXPECT_EQ(answers, (std::vector<std::string>{"Denied", "Denied"}));
  EXPECT_TRUE(host().calls().empty());
}

}  // namespace
