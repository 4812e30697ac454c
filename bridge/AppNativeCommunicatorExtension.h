#pragma once
// One operation per host service. Each sends one host message with a fixed parameter order (the order is
// part of the protocol) and reads its reply in a fixed way; the messages and their forms are listed in
// detail/AppNativeMessages.h.
//
// Reading replies: operations answering text, an integer or a bool raise `NoNativeReplyError` when the
// host gives no reply at all, except the null-safe ones, which answer nothing (std::nullopt) or false; a
// reply object without "value" reads as "", 0 or false. Node operations answer nothing without a reply.
//
// Asynchronous operations: the reply runs in the pump, on the main thread, while the owner `go` exists.
// Those marked "sent without go" still send the message when `go` is null (then no reply ever runs);
// those marked "only with go" send nothing without it. A reply handler that fails is logged by the block
// machinery and goes no further.
//
// Platform gates: a few messages are sent only on iPhone or only on Android; a few are sent only from a
// desktop tool, so a device build answers them itself. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/NativeCommunicaterBlock.h"
#include "bridge/NotificationHandler.h"

namespace engine {
class GameObject;
}

namespace NV::Third::Native {

class AppNativeCommunicator;

class AppNativeCommunicatorExtension {
 public:
  AppNativeCommunicatorExtension() = delete;

  using RawCallback = NativeCommunicaterBlock::NativeCommunicaterBlockCallBack;
  // A block reply parsed as JSON; a JSON null when the reply is not JSON.
  using ParsedCallback = std::function<void(const nlohmann::json& reply)>;
  using Success = std::function<void()>;
  using Failure = std::function<void(std::int32_t code, const std::string& message)>;
  using DomainFailure =
      std::function<void(std::int32_t code, const std::string& message, const std::string& domain)>;

  // Registers the host messages the lobby handles itself ("show_ad", "show_banner_ad"); their values go
  // to `AppNativeSlots::advertMessage`. Called when `AppNativeCommunicator` is made.
  static void StartRegisterMessages(AppNativeCommunicator& communicator);

  // --- Environment, keys and device.
  // The environment record; sent with the empty parameter text.
  static std::optional<nlohmann::json> GetEnvironment();
  // Keys the host supplies or derives. Never logged.
  static std::string NukoKey();
  static std::string NukoKeyP1(const std::string& key, const std::string& p1);
  static std::string NukoKeyP1P2(const std::string& key, const std::string& p1, const std::string& p2);
  static std::string AppRegion();
  // `utcTime` formatted in the device's time zone with a date pattern such as "yyyy".
  static std::string DateStringWithSystemTimezone(double utcTime, const std::string& format);
  static std::int64_t CurrentServerTime();
  // Desktop tools only: a device build answers 1000000.
  static std::int64_t DeviceFreeSpace();
  static std::int64_t GetFolderSize(const std::vector<std::string>& folderList);
  static void PasteboardText(const std::string& text);
  // A native toast.
  static void ShowToast(const std::string& text);
  static void ShowDebugAlertView(const std::string& title, const std::string& content);
  // Sent only on iPhone.
  static void KeepAppAlive();
  // Sent only on Android.
  static void AndroidMainPageDidShow();
  static void ClientBeginRestartAction();
  // Any reply tells start-up to go on. Sent without go.
  static void AppShowLaunchView(engine::GameObject* go, RawCallback callback);
  static void ShowNativeLauncherView(engine::GameObject* go, RawCallback callback);
  static std::string GetAlternateIconName();
  // Always sent without a block: `completion` never runs.
  static void SetAlternateIconName(const std::string& iconName, RawCallback completion);

  // --- Account. The replies are objects {"code", "message"[, "domain"]}: "code" 0 (or absent) runs
  // success, any other code runs failure; a reply that is not an object runs failure with
  // (-10, "服务器数据有问题，不是json,无法解析"[, "NativeCommunicatorErrorDomain"]). Sent without go.
  static void Login(engine::GameObject* go, Success success, Failure failure);
  static void Logout();
  // 0 logged out, 1 logged in, 2 token invalid.
  static std::int32_t LoginState();
  static std::optional<nlohmann::json> GetLoginInfo();
  static std::optional<nlohmann::json> GetUserInfo();
  static std::optional<nlohmann::json> GetCurrentAccountInfo();
  static std::optional<nlohmann::json> GetLastAccountInfo();
  static void RefreshUserInfo(engine::GameObject* go, Success success, DomainFailure failure);
  static void FetchUserStatus(engine::GameObject* go, Success success, Failure failure);
  // Non-zero while the app is under store review.
  static std::int32_t UserStatus();
  static std::optional<nlohmann::json> RegisterErrorMessage(const std::string& message,
                                                            const std::string& domain, double code,
                                                            const std::string& identifier);
  static std::string ErrorMessageForDomain(const std::string& domain, double code,
                                           const std::string& identifier);

  // --- Analytics and crash reports.
  // Fire and forget; null attributes (or a JSON null) are sent as {}.
  static void LogAction(const std::string& actionId, const nlohmann::json& attributes = nullptr);
  // Nothing is sent when either text is empty.
  static void BuglyReportError(const std::string& title, const std::string& content);

  // --- A/B configuration.
  // The configuration arrives later as the host message "noti_ab_config_did_change".
  static void GetABConfigWithBlock();
  // The text is not sent: the message always carries [].
  static void SetABConfig(const std::string& appJsonString);
  // Desktop tools only: a device build answers 80.
  static std::int32_t GetAbTestGroupId();

  // --- Permissions and photos. Requests are sent only with go.
  static std::int32_t AuthorizationStatusForPhoto();
  static std::int32_t authorizationStatusForPhotoAddOnly();
  static std::int32_t AuthorizationStatusForCamera();
  static std::int32_t AuthorizationStatusForAudio();
  static void RequestAuthorizationStatusForPhoto(engine::GameObject* go, RawCallback callback);
  static void RequestAuthorizationStatusForPhotoAddOnly(engine::GameObject* go, RawCallback callback);
  static void RequestAuthorizationStatusForCamera(engine::GameObject* go, RawCallback callback);
  static void RequestAuthorizationStatusForAudio(engine::GameObject* go, RawCallback callback);
  static void ShowSettingAlertView(engine::GameObject* go, const std::string& title,
                                   const std::string& content, RawCallback callback);
  static void SaveImage(engine::GameObject* go, const std::string& imagePath, RawCallback callback);

  // --- Web pages, app stores and other apps.
  static void ShowWebviewWithUrl(const std::string& url, const std::string& title, const std::string& scene,
                                 double direction);
  // Any reply runs `dismissBlock`. Sent without go.
  static void ShowWebviewWithUrlAndNavConfig(engine::GameObject* go, const std::string& url,
                                             const std::string& title, const std::string& scene,
                                             double direction, const nlohmann::json& config,
                                             std::function<void()> dismissBlock);
  static void PreloadWebviewWithUrl(const std::string& url);
  static void HideAllWebview();
  // The customer-service page.
  static std::string FeedbackUrlWithExtra();
  static void OpenPrivacyCenter(const std::string& userInfo);
  // Null-safe: nothing without a reply.
  static std::optional<std::string> PrivacyCenterTitle();
  static std::optional<std::string> PrivacyUrl();
  static std::optional<std::string> TermsUrl();
  static std::optional<std::string> PrivacyUrlWithOverseas(bool isOverseas);
  static std::optional<std::string> TermsUrlWithOverseas(bool isOverseas);
  static std::optional<std::string> PrivacyUrlTitle();
  static std::optional<std::string> TermsUrlTitle();
  static bool IsDisplayBusinessWebview();
  static void OpenUrl(const std::string& url, const nlohmann::json& options);
  // Null-safe: false without a reply.
  static bool CanOpenUrl(const std::string& url);
  // Whether the app is installed.
  static bool CanOpenApp(const std::string& appScheme);
  // Whether the app was opened.
  static bool OpenApp(const std::string& appScheme);
  static void OpenAppStoreToApp(const std::string& app);
  static void OpenAppStoreToAppPage(const std::string& app, const nlohmann::json& param);
  static void OpenAppStoreToAppWithPpid(const std::string& app, const std::string& ppid);
  // Always sent without a block: `callback` never runs.
  static void OpenInnerAppStoreToApp(const std::string& app, RawCallback callback);
  static void OpenCurrentAppStore();
  static void OpenAppPreference();
  // The store's rating prompt.
  static void ShowAppStoreComments();
  static void ShowZanWithAppId();
  static void ShowZanAndroid();
  // Sent without go.
  static void CheckRecommendAppsStatusWithBlock(engine::GameObject* go, RawCallback callback);
  // Desktop tools only (with a kept block, only with go); a device build does nothing.
  static void ShowRecommendViewWithSelectedAndHideBlock(engine::GameObject* go, RawCallback callBack);
  static void HandleSelectedApp();
  static void HideRecommendView();
  static void HandleSelectedAppOpenStoreInApp();

  // --- Adverts. Block replies parsed; sent without go.
  static bool IsSupportShowAd();
  static bool IsShowBannerAd();
  static void GetAdPlatformList(engine::GameObject* go, ParsedCallback callback);
  static void GetAdIdInfo(const std::string& platformId, engine::GameObject* go, ParsedCallback callback);
  static void GetAdShowRule(engine::GameObject* go, ParsedCallback callback);
  static void GetRewardedAdConfig(engine::GameObject* go, ParsedCallback callback);
  static void PreloadAd(double adType, const nlohmann::json& ads, engine::GameObject* go,
                        ParsedCallback callback);
  // The outcome also arrives as the host message "show_ad".
  static void ShowAd(double adType, const nlohmann::json& ads, const std::string& scene,
                     const std::string& customData, engine::GameObject* go, ParsedCallback callback);
  static void ShowBannerAd(const nlohmann::json& ids, const std::string& scene, engine::GameObject* go,
                           ParsedCallback callback);
  static void HideBannerAd(engine::GameObject* go, ParsedCallback callback);

  // --- Downloads (progress comes back as download reports).
  static void AddSimpleDownloadTask(const std::string& url, const std::string& path);
  // Clears any earlier task for the URL first: two messages.
  static void AddDownloadTaskForUrl(const std::string& url);
  static void ClearDownloadTaskForUrl(const std::string& url);
  static void ClearAllDownloadTasks();

  // --- Sound and network state.
  static void PlayAudioWithUrl(engine::GameObject* go, const std::string& url, RawCallback callBack);
  static void PlayAudioAtPath(engine::GameObject* go, const std::string& path, RawCallback callback);
  static void StopCurrentAudioPlayer();
  // Sent only on iPhone; elsewhere false.
  static bool SetAudioSession(const std::string& session);
  static void ResetAudioCategory();
  static std::int32_t CurrentNetworkStatus();
  static std::int32_t PreviousNetworkStatus();
  static std::int32_t NetworkErrorStatus();
  // Asks the host for a system notification and subscribes `handler` to it in `NotificationCenter`.
  static void RegisterSystemNotification(const std::string& applicationNotificationName,
                                         const NotificationHandler& handler);

  // --- Composite operations.
  // The customer-service page in a web view titled "Customer Service".
  static void OpenHelpView();
  // On iPhone, the play-and-record audio session; elsewhere nothing.
  static void SetIOSAudioSessionToDefault();
};

}  // namespace NV::Third::Native
