// Every host wrapper: the message, parameter text and block form the host receives; how its reply is
// read with the host's defaults, with no reply and with a reply object without "value"; the platform
// gates; the reply blocks of each reader; and the composite operations.
#include "bridge/AppNativeCommunicatorExtension.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "bridge/AppNativeCommunicatorReply.h"
#include "bridge/AppNativeSlots.h"
#include "bridge/detail/AppNativeMessages.h"
#include "platform/engine/application.h"
#include "platform/engine/object.h"
#include "platform/engine/settings.h"
#include "platform/host/key_messages.h"
#include "tests/bridge/app_native_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using nlohmann::json;
using NV::Third::Native::AppNativeSlots;
using NV::Third::Native::NoNativeReplyError;
using NV::Third::Native::NotificationHandler;
using NV::Third::Native::detail::CallForm;
using NV::Third::Native::detail::Gate;
using NV::Third::Native::detail::HostMessage;
using NV::Third::Native::detail::ReplyRead;
using Ext = NV::Third::Native::AppNativeCommunicatorExtension;
namespace msg = NV::Third::Native::detail::msg;

// A wrapper's answer as text: "<void>", "<no reply>" (the wrapper raised), "<null>", or the value.
std::string Show(const std::string& v) {
  // The quotes keep a text apart from every other answer: an empty text shows as two quotes, not
  // as "<null>", and the text "true" differs from the flag true.
  return "\"" + v + "\"";
}
std::string Show(bool v) {
  return v ? "true" : "false";
}
std::string Show(std::int32_t v) {
  return std::to_string(v);
}
std::string Show(std::int64_t v) {
  return std::to_string(v);
}
std::string Show(const std::optional<std::string>& v) {
  return v ? Show(*v) : "<null>";
}
// Two nulls are possible here: no reply gives "<null>", while a reply that holds JSON null is
// dumped as "null".
std::string Show(const std::optional<json>& v) {
  return v ? v->dump() : "<null>";
}

// Runs a wrapper and turns whatever it does into text, so wrappers with different return types fit
// in one table. A missing reply is caught and becomes an answer; any other exception passes
// through and fails the test.
template <typename F>
std::string Outcome(F&& call) {
  try {
    // Decided at compile time because a void call has no value to hand to Show; an ordinary if
    // would not compile for such wrappers.
    if constexpr (std::is_void_v<decltype(call())>) {
      call();
      return "<void>";
    } else {
      return Show(call());
    }
  } catch (const NoNativeReplyError&) {
    return "<no reply>";
  }
}

// One wrapper call with the message and parameters the host should see. The owner is passed in at
// run time, so the same row serves tests with an owner and without.
struct Case {
  // Not owned: points at the message's table entry, from which the tests also read the call form,
  // the reply reader and the platform gate.
  const HostMessage* message;
  std::string params;  // the expected parameter text ("" only for the empty text)
  std::function<std::string(engine::GameObject* go)> call;
};

// Keeps the address of m, so m has to outlive the case. The callable is copied into the stored
// function, while the inner lambda may borrow it by reference because Outcome runs it before
// returning.
template <typename F>
Case Row(const HostMessage& m, std::string params, F call) {
  return {&m, std::move(params),
          [call](engine::GameObject* go) { return Outcome([&] { return call(go); }); }};
}

void NoNotification(void*, const std::string&, const json&) {}
// Its address stands for the handler's target; the value is never read.
int g_target = 0;

// Built on the first call and shared by all tests. Rows that need a callback copy raw or parsed,
// as these locals are gone once the function returns. The expected text holds what is sent and not
// all that was passed: the owner does not appear in it, nor does the text given to SetABConfig,
// whose row expects "[]".
const std::vector<Case>& Cases() {
  const auto raw = [](const std::string&) {};
  const auto parsed = [](const json&) {};
  static const std::vector<Case> cases = {
      Row(msg::get_environment, "", [](auto) { return Ext::GetEnvironment(); }),
      Row(msg::nuko_key, "[]", [](auto) { return Ext::NukoKey(); }),
      Row(msg::nuko_key_p1, R"(["k","p"])", [](auto) { return Ext::NukoKeyP1("k", "p"); }),
      Row(msg::nuko_key_p1_p2, R"(["k","p","q"])", [](auto) { return Ext::NukoKeyP1P2("k", "p", "q"); }),
      Row(msg::app_region, "[]", [](auto) { return Ext::AppRegion(); }),
      Row(msg::date_string_with_system_timezone, R"([0,"yyyy"])",
          [](auto) { return Ext::DateStringWithSystemTimezone(0, "yyyy"); }),
      Row(msg::current_server_time, "[]", [](auto) { return Ext::CurrentServerTime(); }),
      Row(msg::device_free_space, "[]", [](auto) { return Ext::DeviceFreeSpace(); }),
      Row(msg::get_folders_size, R"([["/a","/b"]])",
          [](auto) {
            // The whole list is a single argument, hence the nested brackets in the expected text.
            return Ext::GetFolderSize({"/a", "/b"});
          }),
      Row(msg::pasteboard_text, R"(["t"])", [](auto) { Ext::PasteboardText("t"); }),
      Row(msg::show_toast, R"(["Loading..."])", [](auto) { Ext::ShowToast("Loading..."); }),
      Row(msg::show_debug_alert_view, R"(["t","c"])", [](auto) { Ext::ShowDebugAlertView("t", "c"); }),
      Row(msg::keep_app_alive, "[]", [](auto) { Ext::KeepAppAlive(); }),
      Row(msg::main_page_did_show, "[]", [](auto) { Ext::AndroidMainPageDidShow(); }),
      Row(msg::client_begin_restart_action, "[]", [](auto) { Ext::ClientBeginRestartAction(); }),
      Row(msg::app_show_launch_view, "[]", [raw](auto go) { Ext::AppShowLaunchView(go, raw); }),
      Row(msg::show_native_launcher_view, "[]", [raw](auto go) { Ext::ShowNativeLauncherView(go, raw); }),
      Row(msg::get_alternate_icon_name, "[]", [](auto) { return Ext::GetAlternateIconName(); }),
      Row(msg::set_alternate_icon_name, R"(["icon2"])",
          [raw](auto) { Ext::SetAlternateIconName("icon2", raw); }),
      Row(msg::login, "[]",
          [](auto go) {
            Ext::Login(
                go, [] {}, [](std::int32_t, const std::string&) {});
          }),
      Row(msg::logout, "[]", [](auto) { Ext::Logout(); }),
      Row(msg::login_state, "[]", [](auto) { return Ext::LoginState(); }),
      Row(msg::get_login_info, "[]", [](auto) { return Ext::GetLoginInfo(); }),
      Row(msg::get_user_info, "[]", [](auto) { return Ext::GetUserInfo(); }),
      Row(msg::current_account, "[]", [](auto) { return Ext::GetCurrentAccountInfo(); }),
      Row(msg::last_account, "[]", [](auto) { return Ext::GetLastAccountInfo(); }),
      Row(msg::refresh_user_info, "[]",
          [](auto go) {
            Ext::RefreshUserInfo(
                go, [] {}, [](std::int32_t, const std::string&, const std::string&) {});
          }),
      Row(msg::fetch_user_status, "[]",
          [](auto go) {
            Ext::FetchUserStatus(
                go, [] {}, [](std::int32_t, const std::string&) {});
          }),
      Row(msg::user_status, "[]", [](auto) { return Ext::UserStatus(); }),
      Row(msg::register_message, R"(["m","d",7,"i"])",
          [](auto) { return Ext::RegisterErrorMessage("m", "d", 7, "i"); }),
      Row(msg::error_message_for_domain, R"(["d",7,"i"])",
          [](auto) { return Ext::ErrorMessageForDomain("d", 7, "i"); }),
      Row(msg::log_action, R"(["town_show_welcome",{"game_id":"a"}])",
          [](auto) {
            Ext::LogAction("town_show_welcome", json{{"game_id", "a"}});
          }),
      Row(msg::bugly_report_error, R"(["UpdateCurIndex Exception","index: 3"])",
          [](auto) { Ext::BuglyReportError("UpdateCurIndex Exception", "index: 3"); }),
      Row(msg::get_ab_config_with_block, "[]", [](auto) { Ext::GetABConfigWithBlock(); }),
      Row(msg::set_ab_config, "[]", [](auto) { Ext::SetABConfig(R"([{"code":"x"}])"); }),
      Row(msg::get_abtest_group_id, "[]", [](auto) { return Ext::GetAbTestGroupId(); }),
      Row(msg::authorization_status_for_photo, "[]", [](auto) { return Ext::AuthorizationStatusForPhoto(); }),
      Row(msg::authorization_status_for_photo_add_only, "[]",
          [](auto) { return Ext::authorizationStatusForPhotoAddOnly(); }),
      Row(msg::authorization_status_for_camera, "[]",
          [](auto) { return Ext::AuthorizationStatusForCamera(); }),
      Row(msg::authorization_status_for_audio, "[]", [](auto) { return Ext::AuthorizationStatusForAudio(); }),
      Row(msg::request_authorization_status_for_photo, "[]",
          [raw](auto go) { Ext::RequestAuthorizationStatusForPhoto(go, raw); }),
      Row(msg::request_authorization_status_for_photo_add_only, "[]",
          [raw](auto go) { Ext::RequestAuthorizationStatusForPhotoAddOnly(go, raw); }),
      Row(msg::request_authorization_status_for_camera, "[]",
          [raw](auto go) { Ext::RequestAuthorizationStatusForCamera(go, raw); }),
      Row(msg::request_authorization_status_for_audio, "[]",
          [raw](auto go) { Ext::RequestAuthorizationStatusForAudio(go, raw); }),
      Row(msg::show_setting_alert_view, R"(["Go to Settings","text"])",
          [raw](auto go) { Ext::ShowSettingAlertView(go, "Go to Settings", "text", raw); }),
      Row(msg::save_image, R"(["/tmp/A.jpg"])", [raw](auto go) { Ext::SaveImage(go, "/tmp/A.jpg", raw); }),
      Row(msg::show_webview_with_url_and_direction, R"(["u","t","s",1])",
          [](auto) { Ext::ShowWebviewWithUrl("u", "t", "s", 1); }),
      Row(msg::show_webview_with_url_and_nav_config, R"(["u","t","s",0,{}])",
          [](auto go) { Ext::ShowWebviewWithUrlAndNavConfig(go, "u", "t", "s", 0, json(), [] {}); }),
      Row(msg::preload_webview_with_url, R"(["u"])", [](auto) { Ext::PreloadWebviewWithUrl("u"); }),
      Row(msg::hide_all_web_view, "[]", [](auto) { Ext::HideAllWebview(); }),
      Row(msg::feedback_url_with_extra, "[]", [](auto) { return Ext::FeedbackUrlWithExtra(); }),
      Row(msg::show_privacy_center_with_user_info, R"([""])", [](auto) { Ext::OpenPrivacyCenter(""); }),
      Row(msg::privacy_center_title, "[]", [](auto) { return Ext::PrivacyCenterTitle(); }),
      Row(msg::privacy_url, "[]", [](auto) { return Ext::PrivacyUrl(); }),
      Row(msg::terms_url, "[]", [](auto) { return Ext::TermsUrl(); }),
      Row(msg::privacy_url_with_overseas, "[true]", [](auto) { return Ext::PrivacyUrlWithOverseas(true); }),
      Row(msg::terms_url_with_overseas, "[false]", [](auto) { return Ext::TermsUrlWithOverseas(false); }),
      Row(msg::privacy_url_title, "[]", [](auto) { return Ext::PrivacyUrlTitle(); }),
      Row(msg::terms_url_title, "[]", [](auto) { return Ext::TermsUrlTitle(); }),
      Row(msg::is_display_business_webview, "[]", [](auto) { return Ext::IsDisplayBusinessWebview(); }),
      Row(msg::open_url, R"(["app://",{}])", [](auto) { Ext::OpenUrl("app://", json::object()); }),
      Row(msg::can_open_url, R"(["app://"])", [](auto) { return Ext::CanOpenUrl("app://"); }),
      Row(msg::can_open_app, R"(["com.x"])", [](auto) { return Ext::CanOpenApp("com.x"); }),
      Row(msg::open_app, R"(["com.x"])", [](auto) { return Ext::OpenApp("com.x"); }),
      Row(msg::open_app_store_to_app, R"(["com.x"])", [](auto) { Ext::OpenAppStoreToApp("com.x"); }),
      Row(msg::open_app_store_to_app_page, R"(["12",{"listing":"l"}])",
          [](auto) {
            Ext::OpenAppStoreToAppPage("12", json{{"listing", "l"}});
          }),
      Row(msg::open_app_store_to_app_with_ppid, R"(["12","p"])",
          [](auto) { Ext::OpenAppStoreToAppWithPpid("12", "p"); }),
      Row(msg::open_inner_app_store_to_app, R"(["12"])",
          [raw](auto) { Ext::OpenInnerAppStoreToApp("12", raw); }),
      Row(msg::open_current_app_store, "[]", [](auto) { Ext::OpenCurrentAppStore(); }),
      Row(msg::open_app_preference, "[]", [](auto) { Ext::OpenAppPreference(); }),
      Row(msg::show_app_store_comments, "[]", [](auto) { Ext::ShowAppStoreComments(); }),
      Row(msg::show_zan, "[]", [](auto) { Ext::ShowZanWithAppId(); }),
      Row(msg::show_in_app_review, "[]", [](auto) { Ext::ShowZanAndroid(); }),
      Row(msg::check_recommend_apps_status_with_block, "[]",
          [raw](auto go) { Ext::CheckRecommendAppsStatusWithBlock(go, raw); }),
      Row(msg::show_recommend_view_with_selected_and_hide_block, "[]",
          [raw](auto go) { Ext::ShowRecommendViewWithSelectedAndHideBlock(go, raw); }),
      Row(msg::handle_selected_app, "[]", [](auto) { Ext::HandleSelectedApp(); }),
      Row(msg::hide_recommend_view, "[]", [](auto) { Ext::HideRecommendView(); }),
      Row(msg::handle_selected_app_open_store_in_app, "[]",
          [](auto) { Ext::HandleSelectedAppOpenStoreInApp(); }),
      Row(msg::is_support_show_ad, "[]", [](auto) { return Ext::IsSupportShowAd(); }),
      Row(msg::is_show_banner_ad, "[]", [](auto) { return Ext::IsShowBannerAd(); }),
      Row(msg::get_ad_platform_list, "[]", [parsed](auto go) { Ext::GetAdPlatformList(go, parsed); }),
      Row(msg::get_ad_id_info, R"(["1"])", [parsed](auto go) { Ext::GetAdIdInfo("1", go, parsed); }),
      Row(msg::get_ad_show_rule, "[]", [parsed](auto go) { Ext::GetAdShowRule(go, parsed); }),
      Row(msg::get_rewarded_ad_config, "[]", [parsed](auto go) { Ext::GetRewardedAdConfig(go, parsed); }),
      Row(msg::preload_ad, R"([2,["u1","u2"]])",
          [parsed](auto go) {
            // The array stays a JSON array inside the parameters, unlike the "{}" given to ShowAd
            // in the next row, which travels as text.
            Ext::PreloadAd(2, json::array({"u1", "u2"}), go, parsed);
          }),
      Row(msg::show_ad, R"([0,["u1"],"scene","{}"])",
          [parsed](auto go) { Ext::ShowAd(0, json::array({"u1"}), "scene", "{}", go, parsed); }),
      Row(msg::show_banner_ad, R"([["b1"],"scene"])",
          [parsed](auto go) { Ext::ShowBannerAd(json::array({"b1"}), "scene", go, parsed); }),
      Row(msg::hide_banner_ad, "[]", [parsed](auto go) { Ext::HideBannerAd(go, parsed); }),
      Row(msg::add_simple_download_task, R"(["http://h/a","/p/a"])",
          [](auto) { Ext::AddSimpleDownloadTask("http://h/a", "/p/a"); }),
      Row(msg::add_download_task_for_url, R"(["http://h/a"])",
          [](auto) { Ext::AddDownloadTaskForUrl("http://h/a"); }),
      Row(msg::clear_download_task_for_url, R"(["http://h/a"])",
          [](auto) { Ext::ClearDownloadTaskForUrl("http://h/a"); }),
      Row(msg::clear_all_download_tasks, "[]", [](auto) { Ext::ClearAllDownloadTasks(); }),
      Row(msg::play_audio_with_url, R"(["http://h/a.mp3"])",
          [raw](auto go) { Ext::PlayAudioWithUrl(go, "http://h/a.mp3", raw); }),
      Row(msg::play_audio_at_path, R"(["/p/a.mp3"])",
          [raw](auto go) { Ext::PlayAudioAtPath(go, "/p/a.mp3", raw); }),
      Row(msg::stop_current_audio_player, "[]", [](auto) { Ext::StopCurrentAudioPlayer(); }),
      Row(msg::set_audio_session, R"(["cat"])", [](auto) { return Ext::SetAudioSession("cat"); }),
      Row(msg::reset_audio_category, "[]", [](auto) { Ext::ResetAudioCategory(); }),
      Row(msg::current_network_status, "[]", [](auto) { return Ext::CurrentNetworkStatus(); }),
      Row(msg::previous_network_status, "[]", [](auto) { return Ext::PreviousNetworkStatus(); }),
      Row(msg::network_error_status, "[]", [](auto) { return Ext::NetworkErrorStatus(); }),
      Row(msg::regist_system_notification, R"(["sys_note"])",
          [](auto) {
            // g_target goes in as void* to match the first parameter of NoNotification. The
            // handler is not part of the parameters, which hold the name alone.
            Ext::RegisterSystemNotification("sys_note", NotificationHandler::Function<void>(
                                                            static_cast<void*>(&g_target), NoNotification));
          }),
  };
  return cases;
}

bool IsSync(CallForm form) {
  return form == CallForm::kSync || form == CallForm::kSyncEmptyText;
}

// What a typed reader answers when the host stays silent, or answers an object without "value".
std::string SilentOutcome(ReplyRead read) {
  // Three policies for a missing reply: the plain readers raise, the nullable ones answer null and
  // kBoolOrFalse answers false. Readers that fall to the default give no value, so the wrapper
  // shows as void.
  switch (read) {
    case ReplyRead::kText:
    case ReplyRead::kInt32:
    case ReplyRead::kInt64:
    case ReplyRead::kBool:
      return "<no reply>";
    case ReplyRead::kTextOrNull:
    case ReplyRead::kNode:
      return "<null>";
    case ReplyRead::kBoolOrFalse:
      return "false";
    default:
      return "<void>";
  }
}
// A reply object without "value" is still a reply, so here no reader raises. Even kTextOrNull
// gives an empty text instead of null, and kNode gives JSON null, shown as "null" and not
// "<null>".
std::string ValuelessOutcome(ReplyRead read) {
  switch (read) {
    case ReplyRead::kText:
    case ReplyRead::kTextOrNull:
      return "\"\"";
    case ReplyRead::kInt32:
    case ReplyRead::kInt64:
      return "0";
    case ReplyRead::kBool:
    case ReplyRead::kBoolOrFalse:
      return "false";
    case ReplyRead::kNode:
      return "null";
    default:
      return "<void>";
  }
}

// Lets a test walk through the rows under matching conditions: OpenGate makes the row's wrapper
// willing to send, and RecordAll makes the host note and answer whatever arrives.
class AppNativeExtensionTest : public testing_support::AppNativeTest {
 protected:
  // Opens a case's platform gate: the right phone, or a desktop tool.
  void OpenGate(Gate gate) {
    // Any gate but the iPhone one runs as Android, which suits an Android gate and leaves the
    // others unaffected. For kComputerOnly that gives Android with isNotComputer false: the slot
    // opens it, not the platform.
    engine::Application::set_platform(gate == Gate::kIPhoneOnly ? engine::RuntimePlatform::IPhonePlayer
                                                                : engine::RuntimePlatform::Android);
    AppNativeSlots::isNotComputer = [gate] { return gate != Gate::kComputerOnly; };
  }
  // Every message recorded with its real parameters, answered by `reply` (the host's default when unset).
  void RecordAll(std::optional<std::string> reply = std::nullopt) {
    for (const HostMessage* m : NV::Third::Native::detail::kHostMessages) {
      const std::string name(m->name);
      host().SetResponder(name, [this, reply](host::SimulatedHost&, const host::HostCall& call) {
        // Noted by the test itself, since the host's own record masks the replies of key messages.
        seen().push_back(call);
        if (reply) return host::Reply{.sync = *reply};
        return host::DefaultReply(call.message, call.paramStr);
      });
    }
  }
};

// insert reports false for a name already present, so duplicates fail in either list. The final
// comparison works both ways: a new message without a row fails, and so does a row whose message
// is not in the table.
TEST_F(AppNativeExtensionTest, TheTableCoversEveryMessageOnce) {
  std::set<std::string_view> table;
  for (const HostMessage* m : NV::Third::Native::detail::kHostMessages)
    EXPECT_TRUE(table.insert(m->name).second);
  std::set<std::string_view> covered;
  for (const Case& c : Cases()) EXPECT_TRUE(covered.insert(c.message->name).second) << c.message->name;
  EXPECT_EQ(covered, table);
}

// The host receives each message with its parameters in order and the block form of its call; the host's
// default reply reads without a fault wherever a value is read.
TEST_F(AppNativeExtensionTest, EveryWrapperWithTheHostsDefaults) {
  // Set up before the first call, so an exception logged by any reply block during the final
  // frames is counted.
  testing_support::LogCapture log;
  AppNativeSlots::registerNotification = [](const std::string&, const NotificationHandler&) {};
  RecordAll();
  for (const Case& c : Cases()) {
    const HostMessage& m = *c.message;
    SCOPED_TRACE(std::string(m.name));
    OpenGate(m.gate);
    seen().clear();
    const std::string outcome = c.call(owner());
    ASSERT_FALSE(seen().empty());
    // The last message, because a wrapper may send another one first: AddDownloadTaskForUrl clears
    // the task before it adds it.
    const host::HostCall& call = seen().back();
    EXPECT_EQ(call.message, m.name);
    if (c.params.empty()) {
      EXPECT_EQ(call.paramStr, "");
    } else {
      // The host's text is parsed without exceptions, so malformed JSON shows up as a failed
      // comparison for this row and does not end the loop.
      EXPECT_EQ(json::parse(call.paramStr, nullptr, false), json::parse(c.params));
    }
    // These forms wait for a later reply and need an id for it; with an owner present even the
    // ones that depend on an owner have it.
    const bool blockExpected =
        m.form == CallForm::kBlock || m.form == CallForm::kBlockIfOwner || m.form == CallForm::kKept;
    // Tested in both directions: a missing id would lose the reply, and an id on a block-less form
    // would promise a callback nobody registered.
    EXPECT_EQ(!call.blockID.empty(), blockExpected) << call.blockID;
    if (blockExpected) {
      EXPECT_EQ(call.blockID.rfind("block_", 0), 0u);
    }
    EXPECT_NE(outcome, "<no reply>");
    if (IsSync(m.form) && m.read != ReplyRead::kNone) {
      EXPECT_NE(outcome, "<null>");
      EXPECT_NE(outcome, "\"\"") << "a default never answers an empty text where a value is read";
    }
  }
  StepFrames(2);  // the default block replies run without fault
  EXPECT_EQ(log.Count(engine::LogType::Exception), 0);
}

// Without an owner: B still sends with no block, B! and K send nothing, the block-less forms are unchanged.
TEST_F(AppNativeExtensionTest, AsynchronousWrappersWithoutAnOwner) {
  RecordAll();
  for (const Case& c : Cases()) {
    const HostMessage& m = *c.message;
    // Synchronous forms have no block, so a missing owner changes nothing for them.
    if (IsSync(m.form)) continue;
    SCOPED_TRACE(std::string(m.name));
    OpenGate(m.gate);
    seen().clear();
    c.call(nullptr);
    // These give up the whole call when no owner can hold the block; the rest still send and just
    // leave the id empty.
    if (m.form == CallForm::kBlockIfOwner || m.form == CallForm::kKept) {
      EXPECT_TRUE(seen().empty());
    } else {
      ASSERT_EQ(seen().size(), 1u);
      EXPECT_EQ(seen()[0].blockID, "");
    }
  }
}

TEST_F(AppNativeExtensionTest, ReadersWithoutAReplyAndWithoutAValue) {
  // Each pair couples a host reply with the function that gives the expected answer. "" and "null"
  // both count as no reply; {"other":1} is a reply that lacks "value".
  for (const auto& [reply, expect] :
       {std::pair{std::string(""), &SilentOutcome}, std::pair{std::string("null"), &SilentOutcome},
        std::pair{std::string(R"({"other":1})"), &ValuelessOutcome}}) {
    RecordAll(reply);
    for (const Case& c : Cases()) {
      const HostMessage& m = *c.message;
      if (!IsSync(m.form) || m.gate == Gate::kComputerOnly) continue;
      SCOPED_TRACE(std::string(m.name) + " answered '" + reply + "'");
      OpenGate(m.gate);
      // The expectation follows from the reader kind alone, not from the wrapper. With "", for
      // instance, a kBool row must show "<no reply>" and a kBoolOrFalse row "false".
      EXPECT_EQ(c.call(owner()), expect(m.read));
    }
  }
}

// Runs each gated wrapper in four environments and checks both sides of the gate: one message when
// it is open, and a fixed local answer with no message when it is closed.
TEST_F(AppNativeExtensionTest, PlatformGates) {
  RecordAll();
  struct Env {
    engine::RuntimePlatform platform;
    bool device;  // `IsNotComputer`
  };
  // Platform and isNotComputer vary separately. A desktop platform with device true closes all
  // three gates, so every gated wrapper is also seen closed; with device false the computer gate
  // alone opens.
  for (const Env env :
       {Env{engine::RuntimePlatform::Android, true}, Env{engine::RuntimePlatform::IPhonePlayer, true},
        Env{engine::RuntimePlatform::Desktop, true}, Env{engine::RuntimePlatform::Desktop, false}}) {
    engine::Application::set_platform(env.platform);
    AppNativeSlots::isNotComputer = [env] { return env.device; };
    for (const Case& c : Cases()) {
      const HostMessage& m = *c.message;
      if (m.gate == Gate::kAlways) continue;
      SCOPED_TRACE(std::string(m.name) + " on platform " + std::to_string(static_cast<int>(env.platform)));
      // Worked out here from the row's gate instead of asking the bridge. On Android with device
      // true, a kAndroidOnly row is open while kIPhoneOnly and kComputerOnly rows are closed.
      const bool open =
          (m.gate == Gate::kIPhoneOnly && env.platform == engine::RuntimePlatform::IPhonePlayer) ||
          (m.gate == Gate::kAndroidOnly && env.platform == engine::RuntimePlatform::Android) ||
          (m.gate == Gate::kComputerOnly && !env.device);
      seen().clear();
      const std::string outcome = c.call(owner());
      EXPECT_EQ(seen().size(), open ? 1u : 0u);
      if (!open) {
        // A device build answers the local value; a closed phone gate answers false or nothing.
        const std::map<std::string_view, std::string> closed = {
            {"device_free_space", "1000000"}, {"get_abtest_group_id", "80"}, {"set_audio_session", "false"}};
        // Rows missing from the map return nothing when closed. A gated wrapper that returns a
        // value needs an entry here, or the comparison with "<void>" fails.
        const auto it = closed.find(m.name);
        EXPECT_EQ(outcome, it == closed.end() ? "<void>" : it->second);
      }
    }
  }
  // Unfilled, the slot reads as a device build.
  AppNativeSlots::isNotComputer = nullptr;
  EXPECT_EQ(Ext::DeviceFreeSpace(), 1000000);
}

// Three wrappers meet the same silence and differ: CanOpenUrl answers false, CanOpenApp raises and
// PrivacyCenterTitle answers null. A caller of CanOpenApp therefore has to be ready for the
// exception.
TEST_F(AppNativeExtensionTest, NullSafeReadersOfTheText) {
  Answer("can_open_url", "");
  Answer("can_open_app", "");
  Answer("privacy_center_title", "");
  EXPECT_FALSE(Ext::CanOpenUrl("x://"));
  EXPECT_THROW(Ext::CanOpenApp("x"), NoNativeReplyError);
  EXPECT_EQ(Ext::PrivacyCenterTitle(), std::nullopt);
  // An object without "value" is a reply, so the title becomes an empty text rather than null.
  Answer("privacy_center_title", R"({"code":1})");
  EXPECT_EQ(Ext::PrivacyCenterTitle(), "");
  Answer("can_open_url", R"({"value":true})");
  EXPECT_TRUE(Ext::CanOpenUrl("x://"));
}

TEST_F(AppNativeExtensionTest, DefaultRepliesHaveTheShapeTheirReaderExpects) {
  // Every message read as a value has a default; keys and the environment come from the settings.
  const std::vector<std::string> names = host::DefaultReplyMessages();
  const std::set<std::string> withDefault(names.begin(), names.end());
  for (const HostMessage* m : NV::Third::Native::detail::kHostMessages) {
    SCOPED_TRACE(std::string(m->name));
    const bool reads = m->read != ReplyRead::kNone && m->read != ReplyRead::kRaw;
    if (IsSync(m->form) && reads) {
      EXPECT_TRUE(withDefault.count(std::string(m->name)));
    }
    // Skips what has no shape to check: messages without a default, those answered through a block
    // and those whose value is not read.
    if (!withDefault.count(std::string(m->name)) || !IsSync(m->form) || !reads) continue;
    // The derived-key messages need texts to work on; an empty list is enough for the others.
    const std::string params = m->name == "nuko_key_p1"      ? R"(["a","b"])"
                               : m->name == "nuko_key_p1_p2" ? R"(["a","b","c"])"
                                                             : "[]";
    const json reply = json::parse(host::DefaultReply(m->name, params).sync);
    const json& value = reply.at("value");
    switch (m->read) {
      case ReplyRead::kText:
      case ReplyRead::kTextOrNull:
        EXPECT_TRUE(value.is_string());
        break;
      case ReplyRead::kInt32:
      case ReplyRead::kInt64:
        // Must be stored as an integer: 3.0 would not pass, although the integer readers accept
        // fractions and cut them.
        EXPECT_TRUE(value.is_number_integer());
        break;
      case ReplyRead::kBool:
      case ReplyRead::kBoolOrFalse:
        EXPECT_TRUE(value.is_boolean());
        break;
      case ReplyRead::kNode:
        EXPECT_TRUE(value.is_object());
        break;
      default:
        break;
    }
  }
  EXPECT_EQ(Ext::NukoKey(), engine::Settings::GetString("host.keys.nuko_key"));
  const std::optional<json> env = Ext::GetEnvironment();
  ASSERT_TRUE(env && env->is_object());
  EXPECT_EQ(*env, *engine::Settings::Find("host.environment"));
}

// Checks that a derived key depends on each input, repeats for the same input and leaves no trace
// in the log or in the host's record.
TEST_F(AppNativeExtensionTest, DerivedKeysAreStableDistinctAndNeverLogged) {
  testing_support::LogCapture log;
  const std::string base = Ext::NukoKey();
  const std::string a = Ext::NukoKeyP1(base, "quicksaveword");
  EXPECT_EQ(a.size(), 32u);  // a valid AES-256 key
  EXPECT_EQ(Ext::NukoKeyP1(base, "quicksaveword"), a);
  EXPECT_NE(Ext::NukoKeyP1(base, "quicksavewordx"), a);
  EXPECT_NE(Ext::NukoKeyP1("x" + base, "quicksaveword"), a);
  // Moves the "q" from the word to the base, so both texts joined together are the same as before.
  // Simply joining the parts would give equal keys; this shows that the border between them
  // counts.
  EXPECT_NE(Ext::NukoKeyP1(base + "q", "uicksaveword"), a);
  // An empty second part is not the same as none.
  EXPECT_NE(Ext::NukoKeyP1P2(base, "quicksaveword", ""), a);
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find(base), std::string::npos);
    EXPECT_EQ(line.text.find(a), std::string::npos);
  }
  // The host records these calls as well, so the replies of key messages have to show the mask
  // there instead of the key.
  for (const auto& call : host().calls()) {
    if (host::IsKeyMessage(call.message)) {
      EXPECT_EQ(call.reply, host::kMaskedText);
    }
  }
  // Parameters that are not the expected texts give no key at all.
  Answer("nuko_key_p1", host::DefaultReply("nuko_key_p1", "[1,2]").sync);
  // Numbers in place of texts: the default then carries no usable reply, so the text reader raises
  // instead of returning an empty key.
  EXPECT_THROW(Ext::NukoKeyP1(base, "w"), NoNativeReplyError);
}

// The expected texts are in UTC: 1700000000 is 19675 full days and 80000 seconds, which is
// 22:13:20 on 2023-11-14. The format yy keeps the last two digits of the year, 23. 1e300 lies
// beyond any date and gives an empty text, not an exception.
TEST_F(AppNativeExtensionTest, DateStringDefault) {
  struct Row {
    double time;
    std::string format;
    std::string text;
  };
  for (const Row& row : std::vector<Row>{{0, "yyyy", "1970"},
                                         {1700000000, "yyyy-MM-dd HH:mm:ss", "2023-11-14 22:13:20"},
                                         {1700000000, "d/M/yy H:m:s", "14/11/23 22:13:20"},
                                         {1e300, "yyyy", ""}}) {
    SCOPED_TRACE(row.format);
    EXPECT_EQ(Ext::DateStringWithSystemTimezone(row.time, row.format), row.text);
  }
}

// --- Reply blocks.

TEST_F(AppNativeExtensionTest, AccountRepliesTable) {
  struct Row {
    std::string reply;
    std::string outcome;
  };
  // The code alone decides: a message with no code is a success, and a code given as text is still
  // read, so "7" fails with 7. An absent domain stays empty, which leaves the trailing space in
  // "failure 7 expired ". Unlike the server requests, these replies must be real objects: "[]"
  // gives -10 here, not 0.
  const std::vector<Row> rows = {
      {R"({"code":0,"message":""})", "success"},
      {R"({"message":"hi"})", "success"},
      {R"({"code":7,"message":"expired","domain":"acct"})", "failure 7 expired acct"},
      {R"({"code":"7","message":"expired"})", "failure 7 expired "},
      // Not an object: the caller still learns that the call failed.
      {"", "failure -10 服务器数据有问题，不是json,无法解析 NativeCommunicatorErrorDomain"},
      {"null", "failure -10 服务器数据有问题，不是json,无法解析 NativeCommunicatorErrorDomain"},
      {"[]", "failure -10 服务器数据有问题，不是json,无法解析 NativeCommunicatorErrorDomain"},
      {"\"x\"", "failure -10 服务器数据有问题，不是json,无法解析 NativeCommunicatorErrorDomain"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    std::vector<std::string> got;
    Answer("refresh_user_info", "", row.reply);
    Answer("login", "", row.reply);
    Answer("fetch_user_status", "", row.reply);
    // The checks below take the answers by index, so the order of these three requests has to
    // stay: refresh, login, status.
    Ext::RefreshUserInfo(
        owner(), [&] { got.push_back("success"); },
        [&](std::int32_t code, const std::string& m, const std::string& d) {
          got.push_back("failure " + std::to_string(code) + " " + m + " " + d);
        });
    const auto twoPart = [&](std::int32_t code, const std::string& m) {
      got.push_back("failure " + std::to_string(code) + " " + m);
    };
    Ext::Login(
        owner(), [&] { got.push_back("success"); }, twoPart);
    Ext::FetchUserStatus(
        owner(), [&] { got.push_back("success"); }, twoPart);
    StepFrames(2);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], row.outcome);
    // The two-part failures carry no domain.
    const std::string withoutDomain =
        row.outcome.starts_with("failure") ? row.outcome.substr(0, row.outcome.rfind(' ')) : row.outcome;
    // Cutting at the last space removes the domain: "failure 7 expired acct" becomes "failure 7
    // expired". With an empty domain only the trailing space goes. The fallback message has no
    // spaces itself, so the cut lands in the right place there too.
    EXPECT_EQ(got[1], withoutDomain);
    EXPECT_EQ(got[2], withoutDomain);
  }
  // Without callbacks nothing runs and nothing fails.
  Ext::Login(owner(), nullptr, nullptr);
  StepFrames(2);
}

TEST_F(AppNativeExtensionTest, RawParsedAndDismissBlocks) {
  // Shows the three ways a block hands on its reply: as raw text, as parsed JSON, or as a bare
  // signal that ignores the content.
  std::vector<std::string> got;
  Answer("save_image", "", "saved");
  Answer("get_ad_show_rule", "", R"({"code":0})");
  // Text that does not parse still reaches the callback, as JSON null.
  Answer("hide_banner_ad", "", "not json");
  // An empty reply is enough to run the dismiss callback.
  Answer("show_webview_with_url_and_nav_config", "", "");
  Ext::SaveImage(owner(), "/p", [&](const std::string& r) { got.push_back("raw " + r); });
  Ext::GetAdShowRule(owner(), [&](const json& r) { got.push_back("parsed " + r.dump()); });
  Ext::HideBannerAd(owner(), [&](const json& r) { got.push_back("parsed " + r.dump()); });
  Ext::ShowWebviewWithUrlAndNavConfig(owner(), "u", "t", "s", 0, json(), [&] { got.push_back("dismissed"); });
  StepFrames(2);
  // Also fixes the order: the callbacks run in the order of the calls.
  EXPECT_EQ(got, (std::vector<std::string>{"raw saved", R"(parsed {"code":0})", "parsed null", "dismissed"}));
}

TEST_F(AppNativeExtensionTest, KeptBlockAnswersEveryReply) {
  AppNativeSlots::isNotComputer = [] { return false; };
  // Records the call so the test can take the block id and play the host's part by hand.
  Record("show_recommend_view_with_selected_and_hide_block");
  int replies = 0;
  Ext::ShowRecommendViewWithSelectedAndHideBlock(owner(), [&](const std::string&) { ++replies; });
  ASSERT_EQ(seen().size(), 1u);
  // Two replies to one id before the next frame; both have to run, so the first must not use up
  // the block.
  host().SendBlockReply(seen()[0].blockID, "a");
  host().SendBlockReply(seen()[0].blockID, "b");
  Step();
  EXPECT_EQ(replies, 2);
}

// --- Composite and special operations.

TEST_F(AppNativeExtensionTest, CompositeOperations) {
  // The wrappers below are judged by the messages recorded here, in order; recording
  // bugly_report_error matters because its absence from the result is part of the check.
  Record("feedback_url_with_extra");
  Record("show_webview_with_url_and_direction");
  Record("clear_download_task_for_url");
  Record("add_download_task_for_url");
  Record("set_audio_session");
  Record("log_action");
  Record("bugly_report_error");

  Ext::OpenHelpView();
  Ext::AddDownloadTaskForUrl("http://h/z.zip");
  // Without parameters and with null ones the host gets the same {}.
  Ext::LogAction("vodu_rizo_daz");
  Ext::LogAction("town_x", json());
  // Either text being empty is enough to send nothing, so no bugly_report_error appears in want.
  Ext::BuglyReportError("", "content");
  Ext::BuglyReportError("title", "");
  Ext::SetIOSAudioSessionToDefault();  // Android: nothing
  engine::Application::set_platform(engine::RuntimePlatform::IPhonePlayer);
  Ext::SetIOSAudioSessionToDefault();

  struct Sent {
    std::string message;
    json params;
    std::string blockID;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> got;
  for (const host::HostCall& c : seen()) got.push_back({c.message, json::parse(c.paramStr), c.blockID});
  const json page = json::parse(host::DefaultReply("feedback_url_with_extra", "[]").sync)["value"];
  const std::vector<Sent> want = {
      {"feedback_url_with_extra", json::array(), ""},
      {"show_webview_with_url_and_direction", json::array({page, "Customer Service", "customer_service", 0}),
       ""},
      {"clear_download_task_for_url", json::array({"http://h/z.zip"}), ""},
      {"add_download_task_for_url", json::array({"http://h/z.zip"}), ""},
      {"log_action", json::parse(R"(["vodu_rizo_daz",{}])"), ""},
      {"log_action", json::parse(R"(["town_x",{}])"), ""},
      {"set_audio_session", json::array({"AVAudioSessionCategoryPlayAndRecord"}), ""},
  };
  // The count also catches messages that should not have been sent, such as an empty error report
  // or the audio session call made on Android.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].message);
    EXPECT_EQ(got[i].message, want[i].message);
    EXPECT_EQ(got[i].params, want[i].params);
    EXPECT_EQ(got[i].blockID, want[i].blockID);
  }
}

// Checks both halves of a subscription: the handler goes to the slot inside the app, and the host
// gets one registration message.
TEST_F(AppNativeExtensionTest, SystemNotificationSubscribesThroughTheSlot) {
  std::vector<std::string> registered;
  AppNativeSlots::registerNotification = [&](const std::string& name, const NotificationHandler& handler) {
    registered.push_back(name);
    EXPECT_TRUE(handler.valid());
    // Compares addresses: the target must pass through to the slot unchanged.
    EXPECT_EQ(handler.target(), static_cast<const void*>(&g_target));
  };
  Ext::RegisterSystemNotification(
      "UIApplicationDidBecomeActive",
      NotificationHandler::Function<void>(static_cast<void*>(&g_target), NoNotification));
  EXPECT_EQ(registered, std::vector<std::string>{"UIApplicationDidBecomeActive"});
  EXPECT_EQ(host().CallCount("regist_system_notification"), 1);
}

}  // namespace
