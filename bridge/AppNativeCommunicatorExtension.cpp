/*
 * Turns typed calls into host messages and host replies into typed values. Public methods name a
 * message record and hand their arguments to Sync, which converts the reply in Read, or to Async,
 * which passes on a block for the reply text. The record fixes call form and result type at
 * compile time; its platform gate is tested at run time, before the communicator is touched.
 * Parameters gather in the one shared communicator, so MakeParams, the pushes and the send must
 * run with no other call in between. Messages from the host enter through two advert handlers that
 * StartRegisterMessages installs.
 */
#include "bridge/AppNativeCommunicatorExtension.h"

#include <type_traits>
#include <utility>

#include "bridge/AppNativeCommunicator.h"
#include "bridge/AppNativeCommunicatorReply.h"
#include "bridge/AppNativeSlots.h"
#include "bridge/GameObjectNativeExtension.h"
#include "bridge/detail/AppNativeMessages.h"
#include "core/NVLog.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_reader.h"

namespace NV::Third::Native {
namespace {

using detail::CallForm;
using detail::Gate;
using detail::HostMessage;
using detail::ReplyRead;
using nlohmann::json;
using NV::Game::Core::NVLog;
using Reply = AppNativeCommunicatorReply;
using RawCallback = AppNativeCommunicatorExtension::RawCallback;
namespace msg = detail::msg;

// --- Parameters.
void Push(AppNativeCommunicator& c, const std::string& v) {
  c.PushString(v);
}
// A string literal would land here, not in the std::string overload, because pointer to bool is a
// standard conversion and beats a user-defined one. Passing "abc" straight to Sync would push
// true, so texts must arrive as std::string.
void Push(AppNativeCommunicator& c, bool v) {
  c.PushBool(v);
}
// The only numeric overload. An int argument converts equally well to bool and to double, so the
// call would be ambiguous and not compile; this is why numeric parameters in the public methods
// are declared double.
void Push(AppNativeCommunicator& c, double v) {
  c.PushNumber(v);
}
// One json value is one parameter whatever it holds: an array of three items adds one entry to the
// list, not three.
void Push(AppNativeCommunicator& c, const json& v) {
  c.PushObject(v);
}

// The comma fold pushes from left to right, so the order of arguments at the call is the order the
// host sees. The Push overloads have to stay above the templates that use them: they sit in an
// unnamed namespace, where argument-dependent lookup would not find a later one.
template <typename... Args>
std::string BuildParams(AppNativeCommunicator& c, const Args&... args) {
  // Has to precede the pushes, which add to the communicator's current list. With no arguments the
  // list stays empty.
  c.MakeParams();
  (Push(c, args), ...);
  // Async needs the list as text because CallNative takes it as an argument; Sync instead leaves
  // it in the communicator for QuickCallNative.
  return c.GetParamsStr();
}

// Tells whether a message may be sent on the running platform. The answer is worked out again on
// each call and is not cached.
bool GateOpen(Gate gate) {
  switch (gate) {
    case Gate::kAlways:
      return true;
    case Gate::kIPhoneOnly:
      return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
    case Gate::kAndroidOnly:
      return engine::Application::platform() == engine::RuntimePlatform::Android;
    // Decided by the slot and not by Application::platform(), so what counts as a computer is
    // settled outside this function.
    case Gate::kComputerOnly:
      return !AppNativeSlots::IsNotComputer();
  }
  // Reached only by a value outside the listed gates, which then counts as closed: nothing is
  // sent.
  return false;
}

// --- Synchronous calls: the result type follows the record's reader.
template <ReplyRead R>
struct Result;
// The primary template has no definition, so a reader added to ReplyRead without a specialization
// here stops the build at the first message that uses it.
template <>
struct Result<ReplyRead::kNone> {
  using type = void;
};
template <>
struct Result<ReplyRead::kText> {
  using type = std::string;
};
// Optional so that "no reply" (std::nullopt) stays distinct from a reply whose text is empty;
// plain kText has no such state and goes through the raising reader.
template <>
struct Result<ReplyRead::kTextOrNull> {
  using type = std::optional<std::string>;
};
template <>
struct Result<ReplyRead::kInt32> {
  using type = std::int32_t;
};
template <>
struct Result<ReplyRead::kInt64> {
  using type = std::int64_t;
};
template <>
struct Result<ReplyRead::kBool> {
  using type = bool;
};
// Same type as kBool. The two differ only in Read, where a missing reply gives false here instead
// of going to Reply::Bool.
template <>
struct Result<ReplyRead::kBoolOrFalse> {
  using type = bool;
};
template <>
struct Result<ReplyRead::kNode> {
  using type = std::optional<json>;
};

// Converts a reply by the reader named in the record. The branches are chosen at compile time, so
// each instantiation keeps a single return type and the others, whose types would not match, are
// discarded.
template <const HostMessage& M>
typename Result<M.read>::type Read(const std::optional<json>& reply) {
  constexpr ReplyRead r = M.read;
  if constexpr (r == ReplyRead::kNone) {
    (void)reply;
  } else if constexpr (r == ReplyRead::kText) {
    return Reply::Text(reply, M.name);
  } else if constexpr (r == ReplyRead::kTextOrNull) {
    // Must come before the dereference below, since reading an empty optional is undefined
    // behaviour.
    if (!reply) return std::nullopt;
    return Reply::AsText(*reply);
  } else if constexpr (r == ReplyRead::kInt32) {
    return Reply::Int32(reply, M.name);
  } else if constexpr (r == ReplyRead::kInt64) {
    return Reply::Int64(reply, M.name);
  } else if constexpr (r == ReplyRead::kBool) {
    return Reply::Bool(reply, M.name);
  } else if constexpr (r == ReplyRead::kBoolOrFalse) {
    // The short circuit keeps AsBool from touching an empty optional. A missing reply and a host
    // answer of false look the same to the caller.
    return reply && Reply::AsBool(*reply);
  } else {
    // Guards the final branch: a new reader with a Result but no branch of its own fails to
    // compile here instead of being treated as a node.
    static_assert(r == ReplyRead::kNode);
    return reply;
  }
}

// What a gated message answers on a platform it is not sent on.
template <const HostMessage& M>
typename Result<M.read>::type Closed() {
  using T = typename Result<M.read>::type;
  // void has to be split off first, because the last branch builds a value of type T.
  if constexpr (std::is_same_v<T, void>) {
    return;
  } else if constexpr (std::is_same_v<T, bool>) {
    // Tested before the integral case because bool is itself an integral type. A closedAnswer of 0
    // gives false, any other value true.
    return M.closedAnswer != 0;
  } else if constexpr (std::is_integral_v<T>) {
    // Supplies the fixed numbers the header documents: a record with closedAnswer 80 returns 80
    // without a message being sent.
    return static_cast<T>(M.closedAnswer);
  } else {
    // Leaves the text and optional results: an empty string for kText, std::nullopt for
    // kTextOrNull and kNode.
    return T{};
  }
}

// Sends a message and returns its converted reply. The record is a template argument, so using one
// with an asynchronous form is a compile error, not a wrong call at run time.
template <const HostMessage& M, typename... Args>
typename Result<M.read>::type Sync(const Args&... args) {
  static_assert(M.form == CallForm::kSync || M.form == CallForm::kSyncEmptyText);
  // Returns before Instance() and MakeParams, so a closed gate leaves the communicator and its
  // parameter list untouched.
  if (!GateOpen(M.gate)) return Closed<M>();
  AppNativeCommunicator& c = AppNativeCommunicator::Instance();
  const std::string name(M.name);
  if constexpr (M.form == CallForm::kSyncEmptyText) {
    // This form sends fixed empty text, so an argument would be lost without notice; the assertion
    // turns that into a build error.
    static_assert(sizeof...(Args) == 0);
    // The two nulls stand where Async passes the block and the owner: the reply comes back as the
    // return value. For a kNone message the call still runs, as it is the argument of Read, and
    // only its reply is dropped.
    return Read<M>(c.CallNative(name, "", nullptr, nullptr));
  } else {
    c.MakeParams();
    (Push(c, args), ...);
    // Takes just the name; the parameters are those pushed above, so no other communicator call
    // may slip in between.
    return Read<M>(c.QuickCallNative(name));
  }
}

// --- Asynchronous calls.
template <const HostMessage& M, typename... Args>
void Async(engine::GameObject* go, RawCallback block, const Args&... args) {
  // With the gate closed the block is destroyed without being run, so the caller's callback hears
  // nothing.
  if (!GateOpen(M.gate)) return;
  AppNativeCommunicator& c = AppNativeCommunicator::Instance();
  const std::string name(M.name);
  const std::string params = BuildParams(c, args...);
  if constexpr (M.form == CallForm::kBlock) {
    c.CallNative(name, params, std::move(block), go, false);
  } else if constexpr (M.form == CallForm::kNoOwner) {
    // Drops `go` on purpose: messages of this form are sent with no owner, even when the caller
    // supplied one.
    c.CallNative(name, params, std::move(block), nullptr, false);
  } else {
    static_assert(M.form == CallForm::kBlockIfOwner || M.form == CallForm::kKept);
    // Only these two forms depend on the owner. Without a living one nothing is sent and the block
    // never runs, whereas kBlock passes `go` on unchecked.
    if (!engine::IsAlive(go)) return;
    // kKept and kBlockIfOwner share this path and differ only in the last flag, true for kKept.
    GameObjectNativeExtension::call_native(go, name, params, std::move(block), M.form == CallForm::kKept);
  }
}

// --- Reply blocks.
RawCallback ParsedBlock(AppNativeCommunicatorExtension::ParsedCallback callback) {
  return [callback = std::move(callback)](const std::string& reply) {
    // Callers may pass an empty callback; calling an empty std::function would throw
    // std::bad_function_call.
    if (!callback) return;
    json parsed = engine::ReadJsonOrDiscarded(reply);
    // Swaps the parser's discarded marker for an ordinary null, so callbacks need one test only.
    // Text such as "{" and the valid reply "null" therefore both arrive as a JSON null.
    callback(parsed.is_discarded() ? json() : parsed);
  };
}

// The account replies; `failure` gets the reply's "domain" when it takes one.
template <typename FailureFn>
RawCallback AccountBlock(AppNativeCommunicatorExtension::Success success, FailureFn failure) {
  // Both callbacks are moved into the block, which owns them until it is destroyed. The caller's
  // objects need not outlive the call.
  return [success = std::move(success), failure = std::move(failure)](const std::string& reply) {
    const json parsed = engine::ReadJsonOrDiscarded(reply);
    const std::string domain(AppNativeCommunicator::kErrorDomain);
    // Checked before any Member lookup. Valid JSON that is no object, such as [] or 5, takes the
    // same failure path as unreadable text.
    if (!parsed.is_object()) {
      // The caller learns that the call failed instead of hearing nothing.
      NVLog::Error("account reply is not a JSON object");
      // Compares against the exact std::function type, so `failure` must be passed as Failure or
      // DomainFailure. A bare lambda with three parameters would not match and would be compiled
      // against the two-argument call.
      if constexpr (std::is_same_v<FailureFn, AppNativeCommunicatorExtension::DomainFailure>) {
        if (failure) failure(-10, std::string(AppNativeCommunicator::kBadServerData), domain);
      } else {
        if (failure) failure(-10, std::string(AppNativeCommunicator::kBadServerData));
      }
      return;
    }
    const std::int32_t code = Reply::AsInt32(Reply::Member(parsed, "code"));
    if (code == 0) {
      // An empty success is allowed; the reply then has no effect, and failure is not called in
      // its place.
      if (success) success();
      return;
    }
    const std::string message = Reply::AsText(Reply::Member(parsed, "message"));
    if constexpr (std::is_same_v<FailureFn, AppNativeCommunicatorExtension::DomainFailure>) {
      // Passes on the domain the host sent; kErrorDomain is used only for the failure raised
      // locally above. For example {"code": 7, "message": "m", "domain": "d"} gives failure(7,
      // "m", "d").
      if (failure) failure(code, message, Reply::AsText(Reply::Member(parsed, "domain")));
    } else {
      if (failure) failure(code, message);
    }
  };
}

// Handles the host's "show_ad" message by copying its fields into an AdvertHostMessage for the
// slot.
std::int32_t OnShowAd(const std::string& /*name*/, const json& params) {
  NVLog::Print("show_ad callback: " + params.dump());
  AdvertHostMessage advert;
  advert.kind = AdvertHostMessage::Kind::ShowAd;
  advert.ad_type = Reply::AsInt32(Reply::Member(params, "ad_type"));
  advert.code = Reply::AsInt32(Reply::Member(params, "code"));
  advert.scene = Reply::AsText(Reply::Member(params, "scene"));
  // The slot may be unset; the message is then logged and dropped, and the host still gets 0.
  if (AppNativeSlots::advertMessage) AppNativeSlots::advertMessage(advert);
  return 0;
}

// Works like OnShowAd but reads "action" and leaves ad_type and scene at their defaults, so
// receivers should check `kind` before using those fields.
std::int32_t OnShowBannerAd(const std::string& /*name*/, const json& params) {
  NVLog::Print("show_ad callback: " + params.dump());
  AdvertHostMessage advert;
  advert.kind = AdvertHostMessage::Kind::ShowBannerAd;
  advert.code = Reply::AsInt32(Reply::Member(params, "code"));
  advert.action = Reply::AsInt32(Reply::Member(params, "action"));
  if (AppNativeSlots::advertMessage) AppNativeSlots::advertMessage(advert);
  return 0;
}

}  // namespace

using Ext = AppNativeCommunicatorExtension;

// Works on the reference it is given and not on Instance(), because it runs while the communicator
// is being made. For the same reason Sync and Async, which both fetch Instance(), do not belong
// here.
void Ext::StartRegisterMessages(AppNativeCommunicator& communicator) {
  communicator.RegisterNativeMessageCallback("show_ad", OnShowAd);
  communicator.RegisterNativeMessageCallback("show_banner_ad", OnShowBannerAd);
}

// Environment, keys and device.
std::optional<json> Ext::GetEnvironment() {
  return Sync<msg::get_environment>();
}
std::string Ext::NukoKey() {
  return Sync<msg::nuko_key>();
}
std::string Ext::NukoKeyP1(const std::string& key, const std::string& p1) {
  return Sync<msg::nuko_key_p1>(key, p1);
}
// Both key parameters follow `key` in a fixed order; swapping p1 and p2 still compiles, as all
// three are strings.
std::string Ext::NukoKeyP1P2(const std::string& key, const std::string& p1, const std::string& p2) {
  return Sync<msg::nuko_key_p1_p2>(key, p1, p2);
}
std::string Ext::AppRegion() {
  return Sync<msg::app_region>();
}
std::string Ext::DateStringWithSystemTimezone(double utcTime, const std::string& format) {
  return Sync<msg::date_string_with_system_timezone>(utcTime, format);
}
std::int64_t Ext::CurrentServerTime() {
  return Sync<msg::current_server_time>();
}
std::int64_t Ext::DeviceFreeSpace() {
  return Sync<msg::device_free_space>();
}
// Wrapping the vector makes it a single parameter: folders "a" and "b" are sent as one array
// ["a","b"].
std::int64_t Ext::GetFolderSize(const std::vector<std::string>& folderList) {
  return Sync<msg::get_folders_size>(json(folderList));
}
void Ext::PasteboardText(const std::string& text) {
  Sync<msg::pasteboard_text>(text);
}
void Ext::ShowToast(const std::string& text) {
  Sync<msg::show_toast>(text);
}
void Ext::ShowDebugAlertView(const std::string& title, const std::string& content) {
  Sync<msg::show_debug_alert_view>(title, content);
}
void Ext::KeepAppAlive() {
  Sync<msg::keep_app_alive>();
}
void Ext::AndroidMainPageDidShow() {
  Sync<msg::main_page_did_show>();
}
void Ext::ClientBeginRestartAction() {
  Sync<msg::client_begin_restart_action>();
}
void Ext::AppShowLaunchView(engine::GameObject* go, RawCallback callback) {
  Async<msg::app_show_launch_view>(go, std::move(callback));
}
void Ext::ShowNativeLauncherView(engine::GameObject* go, RawCallback callback) {
  Async<msg::show_native_launcher_view>(go, std::move(callback));
}
std::string Ext::GetAlternateIconName() {
  return Sync<msg::get_alternate_icon_name>();
}
// The null owner suits only forms that send without one; under kBlockIfOwner or kKept this message
// would not go out.
void Ext::SetAlternateIconName(const std::string& iconName, RawCallback completion) {
  Async<msg::set_alternate_icon_name>(nullptr, std::move(completion), iconName);
}

// Account.
void Ext::Login(engine::GameObject* go, Success success, Failure failure) {
  Async<msg::login>(go, AccountBlock(std::move(success), std::move(failure)));
}
void Ext::Logout() {
  Sync<msg::logout>();
}
std::int32_t Ext::LoginState() {
  return Sync<msg::login_state>();
}
std::optional<json> Ext::GetLoginInfo() {
  return Sync<msg::get_login_info>();
}
std::optional<json> Ext::GetUserInfo() {
  return Sync<msg::get_user_info>();
}
std::optional<json> Ext::GetCurrentAccountInfo() {
  return Sync<msg::current_account>();
}
std::optional<json> Ext::GetLastAccountInfo() {
  return Sync<msg::last_account>();
}
// DomainFailure selects the three-argument branch of AccountBlock, the only difference in reply
// handling from Login and FetchUserStatus.
void Ext::RefreshUserInfo(engine::GameObject* go, Success success, DomainFailure failure) {
  Async<msg::refresh_user_info>(go, AccountBlock(std::move(success), std::move(failure)));
}
void Ext::FetchUserStatus(engine::GameObject* go, Success success, Failure failure) {
  Async<msg::fetch_user_status>(go, AccountBlock(std::move(success), std::move(failure)));
}
std::int32_t Ext::UserStatus() {
  return Sync<msg::user_status>();
}
std::optional<json> Ext::RegisterErrorMessage(const std::string& message, const std::string& domain,
                                              double code, const std::string& identifier) {
  return Sync<msg::register_message>(message, domain, code, identifier);
}
std::string Ext::ErrorMessageForDomain(const std::string& domain, double code,
                                       const std::string& identifier) {
  return Sync<msg::error_message_for_domain>(domain, code, identifier);
}

// Analytics and crash reports.
void Ext::LogAction(const std::string& actionId, const json& attributes) {
  Sync<msg::log_action>(actionId, attributes);
}
void Ext::BuglyReportError(const std::string& title, const std::string& content) {
  if (title.empty() || content.empty()) return;
  Sync<msg::bugly_report_error>(title, content);
}

// A/B configuration.
void Ext::GetABConfigWithBlock() {
  Sync<msg::get_ab_config_with_block>();
}
// Sync without arguments yields the empty list the header mentions. Naming the parameter and
// passing it would change what the host receives.
void Ext::SetABConfig(const std::string& /*appJsonString*/) {
  Sync<msg::set_ab_config>();
}
std::int32_t Ext::GetAbTestGroupId() {
  return Sync<msg::get_abtest_group_id>();
}

// Permissions and photos.
std::int32_t Ext::AuthorizationStatusForPhoto() {
  return Sync<msg::authorization_status_for_photo>();
}
std::int32_t Ext::authorizationStatusForPhotoAddOnly() {
  return Sync<msg::authorization_status_for_photo_add_only>();
}
std::int32_t Ext::AuthorizationStatusForCamera() {
  return Sync<msg::authorization_status_for_camera>();
}
std::int32_t Ext::AuthorizationStatusForAudio() {
  return Sync<msg::authorization_status_for_audio>();
}
void Ext::RequestAuthorizationStatusForPhoto(engine::GameObject* go, RawCallback callback) {
  Async<msg::request_authorization_status_for_photo>(go, std::move(callback));
}
void Ext::RequestAuthorizationStatusForPhotoAddOnly(engine::GameObject* go, RawCallback callback) {
  Async<msg::request_authorization_status_for_photo_add_only>(go, std::move(callback));
}
void Ext::RequestAuthorizationStatusForCamera(engine::GameObject* go, RawCallback callback) {
  Async<msg::request_authorization_status_for_camera>(go, std::move(callback));
}
void Ext::RequestAuthorizationStatusForAudio(engine::GameObject* go, RawCallback callback) {
  Async<msg::request_authorization_status_for_audio>(go, std::move(callback));
}
// The title and content follow the block in the Async call because owner and block come first
// there; what follows them is the parameter list.
void Ext::ShowSettingAlertView(engine::GameObject* go, const std::string& title, const std::string& content,
                               RawCallback callback) {
  Async<msg::show_setting_alert_view>(go, std::move(callback), title, content);
}
void Ext::SaveImage(engine::GameObject* go, const std::string& imagePath, RawCallback callback) {
  Async<msg::save_image>(go, std::move(callback), imagePath);
}

// Web pages, app stores and other apps.
void Ext::ShowWebviewWithUrl(const std::string& url, const std::string& title, const std::string& scene,
                             double direction) {
  Sync<msg::show_webview_with_url_and_direction>(url, title, scene, direction);
}
void Ext::ShowWebviewWithUrlAndNavConfig(engine::GameObject* go, const std::string& url,
                                         const std::string& title, const std::string& scene, double direction,
                                         const json& config, std::function<void()> dismissBlock) {
  Async<msg::show_webview_with_url_and_nav_config>(
      go,
      [dismissBlock = std::move(dismissBlock)](const std::string&) {
        // Adapts a callback without arguments to the raw block. The reply text is ignored, so its
        // arrival alone is the signal.
        if (dismissBlock) dismissBlock();
      },
      url, title, scene, direction, config);
}
void Ext::PreloadWebviewWithUrl(const std::string& url) {
  Sync<msg::preload_webview_with_url>(url);
}
void Ext::HideAllWebview() {
  Sync<msg::hide_all_web_view>();
}
std::string Ext::FeedbackUrlWithExtra() {
  return Sync<msg::feedback_url_with_extra>();
}
void Ext::OpenPrivacyCenter(const std::string& userInfo) {
  Sync<msg::show_privacy_center_with_user_info>(userInfo);
}
// An empty string here means the host replied without a value, std::nullopt that it did not reply.
// The other optional texts below follow the same rule.
std::optional<std::string> Ext::PrivacyCenterTitle() {
  return Sync<msg::privacy_center_title>();
}
std::optional<std::string> Ext::PrivacyUrl() {
  return Sync<msg::privacy_url>();
}
std::optional<std::string> Ext::TermsUrl() {
  return Sync<msg::terms_url>();
}
std::optional<std::string> Ext::PrivacyUrlWithOverseas(bool isOverseas) {
  return Sync<msg::privacy_url_with_overseas>(isOverseas);
}
std::optional<std::string> Ext::TermsUrlWithOverseas(bool isOverseas) {
  return Sync<msg::terms_url_with_overseas>(isOverseas);
}
std::optional<std::string> Ext::PrivacyUrlTitle() {
  return Sync<msg::privacy_url_title>();
}
std::optional<std::string> Ext::TermsUrlTitle() {
  return Sync<msg::terms_url_title>();
}
bool Ext::IsDisplayBusinessWebview() {
  return Sync<msg::is_display_business_webview>();
}
void Ext::OpenUrl(const std::string& url, const json& options) {
  Sync<msg::open_url>(url, options);
}
bool Ext::CanOpenUrl(const std::string& url) {
  return Sync<msg::can_open_url>(url);
}
bool Ext::CanOpenApp(const std::string& appScheme) {
  return Sync<msg::can_open_app>(appScheme);
}
bool Ext::OpenApp(const std::string& appScheme) {
  return Sync<msg::open_app>(appScheme);
}
void Ext::OpenAppStoreToApp(const std::string& app) {
  Sync<msg::open_app_store_to_app>(app);
}
void Ext::OpenAppStoreToAppPage(const std::string& app, const json& param) {
  Sync<msg::open_app_store_to_app_page>(app, param);
}
void Ext::OpenAppStoreToAppWithPpid(const std::string& app, const std::string& ppid) {
  Sync<msg::open_app_store_to_app_with_ppid>(app, ppid);
}
void Ext::OpenInnerAppStoreToApp(const std::string& app, RawCallback callback) {
  Async<msg::open_inner_app_store_to_app>(nullptr, std::move(callback), app);
}
void Ext::OpenCurrentAppStore() {
  Sync<msg::open_current_app_store>();
}
void Ext::OpenAppPreference() {
  Sync<msg::open_app_preference>();
}
void Ext::ShowAppStoreComments() {
  Sync<msg::show_app_store_comments>();
}
void Ext::ShowZanWithAppId() {
  Sync<msg::show_zan>();
}
void Ext::ShowZanAndroid() {
  Sync<msg::show_in_app_review>();
}
void Ext::CheckRecommendAppsStatusWithBlock(engine::GameObject* go, RawCallback callback) {
  Async<msg::check_recommend_apps_status_with_block>(go, std::move(callback));
}
void Ext::ShowRecommendViewWithSelectedAndHideBlock(engine::GameObject* go, RawCallback callBack) {
  Async<msg::show_recommend_view_with_selected_and_hide_block>(go, std::move(callBack));
}
void Ext::HandleSelectedApp() {
  Sync<msg::handle_selected_app>();
}
void Ext::HideRecommendView() {
  Sync<msg::hide_recommend_view>();
}
void Ext::HandleSelectedAppOpenStoreInApp() {
  Sync<msg::handle_selected_app_open_store_in_app>();
}

// Adverts.
bool Ext::IsSupportShowAd() {
  return Sync<msg::is_support_show_ad>();
}
bool Ext::IsShowBannerAd() {
  return Sync<msg::is_show_banner_ad>();
}
void Ext::GetAdPlatformList(engine::GameObject* go, ParsedCallback callback) {
  Async<msg::get_ad_platform_list>(go, ParsedBlock(std::move(callback)));
}
// `platformId` leads the signature but follows the block in the Async call; it is the message's
// only parameter.
void Ext::GetAdIdInfo(const std::string& platformId, engine::GameObject* go, ParsedCallback callback) {
  Async<msg::get_ad_id_info>(go, ParsedBlock(std::move(callback)), platformId);
}
void Ext::GetAdShowRule(engine::GameObject* go, ParsedCallback callback) {
  Async<msg::get_ad_show_rule>(go, ParsedBlock(std::move(callback)));
}
void Ext::GetRewardedAdConfig(engine::GameObject* go, ParsedCallback callback) {
  Async<msg::get_rewarded_ad_config>(go, ParsedBlock(std::move(callback)));
}
void Ext::PreloadAd(double adType, const json& ads, engine::GameObject* go, ParsedCallback callback) {
  Async<msg::preload_ad>(go, ParsedBlock(std::move(callback)), adType, ads);
}
// The host receives adType, ads, scene, customData in this order. Rearranging the Async arguments
// alters the protocol even where the types still fit, as with the two strings.
void Ext::ShowAd(double adType, const json& ads, const std::string& scene, const std::string& customData,
                 engine::GameObject* go, ParsedCallback callback) {
  Async<msg::show_ad>(go, ParsedBlock(std::move(callback)), adType, ads, scene, customData);
}
void Ext::ShowBannerAd(const json& ids, const std::string& scene, engine::GameObject* go,
                       ParsedCallback callback) {
  Async<msg::show_banner_ad>(go, ParsedBlock(std::move(callback)), ids, scene);
}
void Ext::HideBannerAd(engine::GameObject* go, ParsedCallback callback) {
  Async<msg::hide_banner_ad>(go, ParsedBlock(std::move(callback)));
}

// Downloads.
void Ext::AddSimpleDownloadTask(const std::string& url, const std::string& path) {
  Sync<msg::add_simple_download_task>(url, path);
}
void Ext::AddDownloadTaskForUrl(const std::string& url) {
  // The order matters: sent second, the clear message would name the URL of the task just added.
  // Both calls are synchronous, so the clear has been handed over before the add starts.
  ClearDownloadTaskForUrl(url);
  Sync<msg::add_download_task_for_url>(url);
}
void Ext::ClearDownloadTaskForUrl(const std::string& url) {
  Sync<msg::clear_download_task_for_url>(url);
}
void Ext::ClearAllDownloadTasks() {
  Sync<msg::clear_all_download_tasks>();
}

// Sound and network state.
void Ext::PlayAudioWithUrl(engine::GameObject* go, const std::string& url, RawCallback callBack) {
  Async<msg::play_audio_with_url>(go, std::move(callBack), url);
}
void Ext::PlayAudioAtPath(engine::GameObject* go, const std::string& path, RawCallback callback) {
  Async<msg::play_audio_at_path>(go, std::move(callback), path);
}
void Ext::StopCurrentAudioPlayer() {
  Sync<msg::stop_current_audio_player>();
}
bool Ext::SetAudioSession(const std::string& session) {
  return Sync<msg::set_audio_session>(session);
}
void Ext::ResetAudioCategory() {
  Sync<msg::reset_audio_category>();
}
std::int32_t Ext::CurrentNetworkStatus() {
  return Sync<msg::current_network_status>();
}
std::int32_t Ext::PreviousNetworkStatus() {
  return Sync<msg::previous_network_status>();
}
std::int32_t Ext::NetworkErrorStatus() {
  return Sync<msg::network_error_status>();
}
void Ext::RegisterSystemNotification(const std::string& applicationNotificationName,
                                     const NotificationHandler& handler) {
  // The host is asked first and whether or not the slot is set; without a slot the handler is not
  // stored anywhere by this method.
  Sync<msg::regist_system_notification>(applicationNotificationName);
  if (AppNativeSlots::registerNotification)
    AppNativeSlots::registerNotification(applicationNotificationName, handler);
}

// Composite operations.
void Ext::OpenHelpView() {
  // The URL is fetched before ShowWebviewWithUrl is entered, so the first message is finished
  // before the second starts its parameter list. If the host gives no reply, the exception leaves
  // here and no web view opens. The literal texts become std::string, and 0 becomes double, at
  // this call, before Push sees them.
  ShowWebviewWithUrl(FeedbackUrlWithExtra(), "Customer Service", "customer_service", 0);
}
void Ext::SetIOSAudioSessionToDefault() {
  // Returns before the session name is built or any message is considered. On iPhone the bool from
  // SetAudioSession is not passed on.
  if (engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer) return;
  SetAudioSession("AVAudioSessionCategoryPlayAndRecord");
}

}  // namespace NV::Third::Native
