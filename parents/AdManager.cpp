/*
 * Gets the advert configuration from the native host, asks the host to show adverts and passes
 * their outcomes on to registered callbacks. The platform id is fetched first; its reply starts
 * the requests for unit ids and display strategies, and all answers are kept in one process-wide
 * State. A show marks its item there and blocks another until OnShowAdCallback hears that it
 * ended. Init has to run first, because support for adverts is off until then. ConnectAdvertSlots
 * links the host's messages and the framework's loading request to the manager.
 */
#include "parents/AdManager.h"

#include <exception>
#include <map>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/AppNativeCommunicatorReply.h"
#include "bridge/AppNativeSlots.h"
#include "core/NVLog.h"
#include "framework/FrameworkSlots.h"
#include "lobby/AppRunningEnvironment.h"
#include "parents/detail/AdModules.h"
#include "parents/detail/StoreReview.h"
#include "parents/detail/UtcClock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace NV::GameLobby {
namespace {

using Ext = NV::Third::Native::AppNativeCommunicatorExtension;
using Reply = NV::Third::Native::AppNativeCommunicatorReply;
using nlohmann::json;
using NV::Game::Core::NVLog;

constexpr const char* kObjectName = "AdManager";

// Everything the manager knows; configuration lives for the process and is never stored.
struct State {
  bool initialised = false;
  engine::Ref<AdManager::AdManagerMono> mono;
  // False until Init sets it from the platform. supportAd() turns it off again once the host says
  // it shows no adverts.
  bool supportAd = false;
  std::unique_ptr<AdInterstitialModule> interstitialModule;
  std::unique_ptr<AdBannerModule> bannerModule;
  std::optional<std::string> platformId;
  std::optional<json> advertisementIds;   // unit name -> array of unit ids
  std::optional<json> displayStrategies;  // scene name -> array of action configurations
  // JSON text of an array of scenes. Stays unset until some scene has supplied both of its
  // numbers.
  std::optional<std::string> interstitialStrategiesForTownGame;
  // The advert being shown; blocks further shows until the host ends it.
  std::optional<std::string> showingItemId;
  // The item of the last rewarded show. The host may grant the reward after it has reported the
  // dismissal (which ends the show), and the reward still belongs to this item.
  std::string rewardedItemId;
  std::int64_t lastConfigRequestTime = 0;  // 0: no request waits for an answer
  // Unit name to whether its preload succeeded. A failed or unanswered preload stays false, so it
  // can be tried again.
  std::map<std::string, bool> preloadResults;
};

State& S() {
  static State state;
  return state;
}

// Null before Init and after Reset, when there is no component to own the replies.
engine::GameObject* ReplyOwner() {
  AdManager::AdManagerMono* mono = S().mono.get();
  return mono ? mono->gameObject() : nullptr;
}

bool IsConfigsOverRetryTime() {
  const std::int64_t last = S().lastConfigRequestTime;
  // The comparison is strict: with a last request at 1000 and a limit of, say, 30, the time 1030
  // still waits and 1031 may ask again. A stored 0 passes at once.
  return last == 0 || detail::UtcClock::Now() - last > AdManager::MaxTryDelayTime;
}
void RecordRetryTime() {
  S().lastConfigRequestTime = detail::UtcClock::Now();
}
void CleanRetryTime() {
  S().lastConfigRequestTime = 0;
}

bool HasText(const std::optional<std::string>& text) {
  return text && !text->empty();
}

// The unit ids listed under `key`, or nothing.
const json* UnitsOf(const char* key) {
  // The returned pointer leads into the stored configuration, so it is valid only until
  // advertisementIds is replaced or the state is reset. Callers use it at once and do not keep it.
  const std::optional<json>& ids = S().advertisementIds;
  if (!ids || !ids->is_object()) return nullptr;
  const auto it = ids->find(key);
  return it != ids->end() && it->is_array() ? &*it : nullptr;
}

// Whether a configuration reply reports success: an object whose "code" reads as 0.
bool Succeeded(const json& reply) {
  return reply.is_object() && Reply::AsInt32(Reply::Member(reply, "code")) == 0;
}

// Runs a reply handler; whatever it throws is only logged, as "<what> exception: <text>".
template <typename Fn>
void Guarded(const char* what, Fn&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    // The JSON library reports wrong types by throwing. Catching here keeps a malformed reply from
    // unwinding into the code that delivered it.
    NVLog::Error(std::string(what) + " exception: " + e.what());
  }
}

void RequestSupportPlatforms(bool isContinue) {
  // The old id is dropped before asking, so until a good answer arrives the other requests see
  // that none is known.
  S().platformId.reset();
  // Noted before the request goes out, so later calls to ReloadAllConfigsFromServer hold back
  // until an answer clears it or the delay has passed.
  RecordRetryTime();
  Ext::GetAdPlatformList(ReplyOwner(), [isContinue](const json& reply) {
    Guarded("RequestPlatformId", [&] {
      NVLog::Print("RequestPlatformId reply: " + reply.dump());
      // A failed reply leaves the recorded time in place, so the next attempt waits for the delay
      // and does not follow at once.
      if (!Succeeded(reply)) return;
      const json& list = Reply::Member(reply, "message");
      // Only the first platform in the list is used. An empty list or a message of another type
      // gives a null value, which the string test below rejects.
      const json& id = list.is_array() && !list.empty() ? Reply::Member(list[0], "platform_id") : json();
      // A reply that names no platform counts as unanswered: taking it as success would ask again at
      // once, for as long as the host keeps answering so.
      if (!id.is_string() || id.get<std::string>().empty()) {
        NVLog::Warning("RequestPlatformId: the reply names no platform id");
        return;
      }
      S().platformId = id.get<std::string>();
      // Has to come before the reload: ReloadAllConfigsFromServer does nothing while a request
      // still counts as waiting. With the id now stored, that call moves on to the unit ids and
      // display strategies.
      CleanRetryTime();
      if (isContinue) AdManager::ReloadAllConfigsFromServer();
    });
  });
}

void RequestAdvertisementIds(bool isContinue) {
  RecordRetryTime();
  if (!HasText(S().platformId)) {
    NVLog::Warning("RequestAdvertisementIds: no platform id yet");
    return;
  }
  Ext::GetAdIdInfo(*S().platformId, ReplyOwner(), [isContinue](const json& reply) {
    Guarded("RequestAdvertisementIds", [&] {
      NVLog::Print("RequestAdvertisementIds reply: " + reply.dump());
      if (!Succeeded(reply)) return;
      const json& units = Reply::Member(Reply::Member(reply, "message"), "ad_units");
      if (!units.is_array()) {
        NVLog::Warning("RequestAdvertisementIds: the reply lists no advert units");
        return;
      }
      // Built separately and moved into the state at the end, so an exception halfway leaves the
      // earlier configuration untouched.
      json ids = json::object();
      for (const json& unit : units) {
        const json& name = Reply::Member(unit, "name");
        const json& list = Reply::Member(unit, "units");
        // Units without a name or with an empty list are left out, so UnitsOf never returns an
        // empty array from here. If a name comes twice, the later list replaces the earlier one.
        if (name.is_string() && !name.get<std::string>().empty() && list.is_array() && !list.empty()) {
          ids[name.get<std::string>()] = list;
        }
      }
      // Even an empty object counts as an answer: the value is now set, so ShouldReloadConfigs no
      // longer reports the unit ids as missing.
      S().advertisementIds = std::move(ids);
      CleanRetryTime();
      if (isContinue) AdManager::ReloadAllConfigsFromServer();
    });
  });
}

void RequestDisplayStrategies(bool isContinue) {
  RecordRetryTime();
  Ext::GetAdShowRule(ReplyOwner(), [isContinue](const json& reply) {
    Guarded("RequestDisplayStrategies", [&] {
      NVLog::Print("RequestDisplayStrategies reply: " + reply.dump());
      if (!Succeeded(reply)) return;
      const json& scenes = Reply::Member(Reply::Member(reply, "message"), "scenes");
      if (!scenes.is_array()) {
        NVLog::Warning("RequestDisplayStrategies: the reply lists no scenes");
        return;
      }
      json strategies = json::object();
      // Members in the order scripts read them: sceneName, n, m.
      nlohmann::ordered_json townGame = nlohmann::ordered_json::array();
      for (const json& scene : scenes) {
        const json& sname = Reply::Member(scene, "sname");
        if (!sname.is_string()) continue;
        const std::string name = sname.get<std::string>();
        // Declared inside the loop so that one scene's numbers cannot carry over to the next.
        std::optional<std::int32_t> n;
        std::optional<std::int32_t> m;
        json actionList = json::array();
        const json& actions = Reply::Member(scene, "actions");
        if (actions.is_array()) {
          for (const json& action : actions) {
            const json& config = Reply::Member(action, "aconfig");
            if (!config.is_object()) continue;
            actionList.push_back(config);
            const std::string type = Reply::AsText(Reply::Member(config, "action_type"));
            // Type "22" supplies n and type "33" supplies m, each from the action's "time". If a
            // type occurs twice in a scene, the later action wins.
            if (type == "22") n = Reply::AsInt32(Reply::Member(config, "time"));
            if (type == "33") m = Reply::AsInt32(Reply::Member(config, "time"));
          }
        }
        // Both numbers are needed: actions "22" with time 30 and "33" with time 5 give n 30 and m
        // 5, while a scene with just one of them is left out of this list. It can still enter the
        // strategies below.
        if (n && m) townGame.push_back({{"sceneName", name}, {"n", *n}, {"m", *m}});
        if (!actionList.empty()) strategies[name] = std::move(actionList);
      }
      // Read before the move on the next line, after which the contents of `strategies` can no
      // longer be relied on.
      const bool anyScene = !strategies.empty();
      S().displayStrategies = std::move(strategies);
      CleanRetryTime();
      if (anyScene) AdManager::PreloadAd();
      // When no scene has both numbers, the text from an earlier reply is kept.
      if (!townGame.empty()) S().interstitialStrategiesForTownGame = townGame.dump();
      if (isContinue) AdManager::ReloadAllConfigsFromServer();
    });
  });
}

void Preload(int adType, const char* key) {
  // The lookup creates a false entry for a new key. Only success sets it to true, so a unit that
  // is already preloaded is not requested again.
  if (S().preloadResults[key]) return;
  const json* units = UnitsOf(key);
  if (units == nullptr) {
    NVLog::Print(std::string("PreloadAd: no advert units under ") + key);
    return;
  }
  // The reply comes later, so the lambda captures its own copy of the name and does not depend on
  // the caller's pointer.
  const std::string unitName = key;
  Ext::PreloadAd(adType, *units, ReplyOwner(), [unitName](const json& reply) {
    Guarded("PreloadAd", [&] {
      NVLog::Print("PreloadAd reply: " + reply.dump());
      if (Succeeded(reply)) S().preloadResults[unitName] = true;
    });
  });
}

// Returns true when the request was handed to the host, which does not yet mean that an advert
// appeared. Each refusal comes before the state is touched, so a refused show blocks nothing.
bool Show(int adType, const char* key, const std::string& sceneName, const std::string& itemId) {
  State& s = S();
  if (s.showingItemId) {
    NVLog::Print("ShowAd refused: the advert of item " + *s.showingItemId + " is still being shown");
    return false;
  }
  if (!AdManager::supportAd()) {
    NVLog::Print("ShowAd refused: adverts are off");
    return false;
  }
  const json* units = UnitsOf(key);
  if (units == nullptr) {
    NVLog::Print(std::string("ShowAd refused: no advert units under ") + key);
    return false;
  }
  // Set before the host is called. If the host reported the end during that call, setting it
  // afterwards would mark a finished advert as showing and refuse every later show.
  s.showingItemId = itemId;
  if (adType == AdManager::AdTypeRewarded) s.rewardedItemId = itemId;
  // The outcome comes as the host message "show_ad", not as a reply.
  Ext::ShowAd(adType, *units, sceneName, AdManager::CreateCustomData(itemId, false), nullptr, nullptr);
  return true;
}

void Notify(const std::function<void(int)>& callback, int code) {
  if (callback) callback(code);
}

}  // namespace

void AdManager::Init() {
  State& s = S();
  if (s.initialised) return;
  s.initialised = true;
  engine::GameObject* go = engine::GameObject::Create(kObjectName);
  // Replies are owned by this object, so it must survive scene changes.
  engine::Object::DontDestroyOnLoad(go);
  s.mono = go->AddComponent<AdManagerMono>();
  // Adverts are considered only on these two platforms; elsewhere supportAd() returns false
  // without asking the host.
  s.supportAd = AppRunningEnvironment::IsGoogle() || AppRunningEnvironment::IsApple();
  pause = false;
  s.interstitialModule = std::make_unique<AdInterstitialModule>();
  s.interstitialModule->Initialize();
  s.bannerModule = std::make_unique<AdBannerModule>();
  s.bannerModule->Initialize();
  NVLog::Print(std::string("AdManager Init, supportAd: ") + (s.supportAd ? "true" : "false"));
}

// More than a getter: it may ask the host and change the state. A clear no from the host is
// remembered, a missing answer is not.
bool AdManager::supportAd() {
  State& s = S();
  if (!s.supportAd) return false;
  bool hostShowsAdverts = false;
  try {
    hostShowsAdverts = Ext::IsSupportShowAd();
  } catch (const NV::Third::Native::NoNativeReplyError&) {
    // No answer is not a refusal: adverts stay possible for a later call.
    NVLog::Warning("AdManager: the host gave no answer to is_support_show_ad");
    return false;
  }
  if (!hostShowsAdverts) {
    // Remembered, so later calls return at the first test without asking the host again. Only
    // Reset followed by Init can bring adverts back.
    s.supportAd = false;
    NVLog::Print("AdManager: the host shows no adverts in this build");
    return false;
  }
  // Checked last and not stored, so a store review turns adverts off for this call without
  // touching the remembered support.
  return !detail::InStoreReview("AdManager");
}

void AdManager::TryLoadConfigs() {
  if (ShouldReloadConfigs()) ReloadAllConfigsFromServer();
}

bool AdManager::ShouldReloadConfigs() {
  const State& s = S();
  const bool missing = !HasText(s.platformId) || !s.displayStrategies || !s.advertisementIds;
  // The cheap test comes first: once all three parts are present, the host is not asked.
  return missing && supportAd();
}

void AdManager::ReloadAllConfigsFromServer() {
  if (!supportAd()) return;
  if (!IsConfigsOverRetryTime()) return;
  State& s = S();
  // The unit ids are requested per platform, so without an id only the platform request goes out.
  // Passing true makes its reply come back to this method for the rest.
  if (!HasText(s.platformId)) {
    RequestSupportPlatforms(true);
    return;
  }
  // The delay was tested once at the top, so the time recorded by this request does not hold back
  // the next one. Both can go out in the same pass, and neither needs to continue afterwards.
  if (!s.advertisementIds) RequestAdvertisementIds(false);
  if (!s.displayStrategies) RequestDisplayStrategies(false);
}

bool AdManager::ShowInterstitialAd(const std::string& sceneName, const std::string& itemId) {
  return Show(AdTypeInterstitial, InterstitialKey, sceneName, itemId);
}

bool AdManager::ShowRewardedAd(const std::string& sceneName, const std::string& itemId) {
  return Show(AdTypeRewarded, RewardedKey, sceneName, itemId);
}

// Banners do not use showingItemId, so one can be requested while another advert is showing, and
// it does not block later shows.
void AdManager::ShowBannerAd(const std::string& sceneName) {
  const json* units = UnitsOf(BannerKey);
  if (units == nullptr) {
    NVLog::Print("ShowBannerAd: no banner units yet");
    return;
  }
  if (!supportAd()) {
    NVLog::Print("ShowBannerAd: adverts are off");
    return;
  }
  Ext::ShowBannerAd(*units, sceneName, ReplyOwner(),
                    [](const json& reply) { NVLog::Print("ShowBannerAd reply: " + reply.dump()); });
}

void AdManager::HideBannerAd() {
  Ext::HideBannerAd(ReplyOwner(),
                    [](const json& reply) { NVLog::Print("HideBannerAd reply: " + reply.dump()); });
}

void AdManager::PreloadAd() {
  if (!S().advertisementIds) {
    NVLog::Print("PreloadAd: no advert unit ids yet");
    return;
  }
  // Both kinds are tried independently: missing units for one do not stop the other. Banners are
  // not preloaded.
  Preload(AdTypeInterstitial, InterstitialKey);
  Preload(AdTypeRewarded, RewardedKey);
}

std::optional<std::string> AdManager::InterstitialConfigForTownGame() {
  return S().interstitialStrategiesForTownGame;
}

int AdManager::ShowAdCallbackCodeForTownGame(int status) {
  // Not loaded and failed look the same to a town game. Other statuses, the reward among them,
  // fall through to undefined, which is why OnShowAdCallback filters before it translates.
  switch (status) {
    case AdDisplayStatusUnloaded:
    case AdDisplayStatusOnFailed:
      return AdResultTypeForTownGameFailed;
    case AdDisplayStatusOnDismiss:
      return AdResultTypeForTownGameDismiss;
    case AdDisplayStatusOnShow:
      return AdResultTypeForTownGameShow;
    default:
      return AdResultTypeForTownGameUndefined;
  }
}

void AdManager::OnShowAdCallback(int adType, int adResultType, const std::string& sceneName) {
  NVLog::Print("OnShowAdCallback adType: " + std::to_string(adType) +
               ", status: " + std::to_string(adResultType) + ", scene: " + sceneName);
  State& s = S();
  const bool ends = adResultType == AdDisplayStatusUnloaded || adResultType == AdDisplayStatusOnDismiss ||
                    adResultType == AdDisplayStatusOnFailed;
  // Cleared before the callbacks below run, so a callback may start the next advert straight away
  // without being refused.
  if (ends) s.showingItemId.reset();
  // True for the outcomes that have a town game code: the advert appeared or it ended. A granted
  // reward is not one of them and takes its own path.
  const bool result = ends || adResultType == AdDisplayStatusOnShow;
  if (adType == AdTypeRewarded) {
    if (result) {
      Notify(OnShowRewardedAd, ShowAdCallbackCodeForTownGame(adResultType));
    } else if (adResultType == AdDisplayStatusOnRewarded && OnRewardedSuccess) {
      // Uses the item remembered by Show, because showingItemId may already be empty when the
      // reward arrives. A rewarded show that ends normally can thus cause separate calls for
      // showing, dismissal and reward.
      OnRewardedSuccess(s.rewardedItemId);
    }
  } else if (adType == AdTypeInterstitial) {
    if (result) Notify(OnShowInterstitialAd, ShowAdCallbackCodeForTownGame(adResultType));
  }
}

void AdManager::OnShowBannerAdCallback(int /*errorCode*/, int /*adResultType*/) {}

std::string AdManager::CreateCustomData(const std::string& analyticid, bool noticeServer) {
  const std::string deviceId = AppRunningEnvironment::Info().DeviceId;
  // The ordered type keeps the members in the order written here; the plain json type would sort
  // them by name.
  const nlohmann::ordered_json data = {
      {"deviceid", deviceId},
      {"appid", "112"},
      {"analyticid", analyticid},
      {"noticeServer", noticeServer},
      {"statisticalChannel", "deviceid"},
      {"gid", deviceId},
  };
  return data.dump();
}

void AdManager::Reset() {
  State& s = S();
  // The object is destroyed while the state still refers to it; after the next line there would be
  // no way left to reach it.
  if (AdManagerMono* mono = s.mono.get()) engine::Object::DestroyImmediate(mono->gameObject());
  // Replacing the whole state also releases both modules and clears `initialised`, so Init can run
  // again. The slots set by ConnectAdvertSlots are not touched.
  s = State{};
  pause = false;
  OnShowInterstitialAd = nullptr;
  OnShowRewardedAd = nullptr;
  OnRewardedSuccess = nullptr;
}

void ConnectAdvertSlots() {
  using NV::Third::Native::AdvertHostMessage;
  // The function captures nothing and works through static members, so it stays usable across
  // Reset. Calling ConnectAdvertSlots again just assigns the same functions.
  NV::Third::Native::AppNativeSlots::advertMessage = [](const AdvertHostMessage& message) {
    if (message.kind == AdvertHostMessage::Kind::ShowAd) {
      // Every kind other than ShowAd is treated as a banner message, so a new kind would need its
      // own branch here.
      AdManager::OnShowAdCallback(message.ad_type, message.code, message.scene);
    } else {
      AdManager::OnShowBannerAdCallback(message.code, message.action);
    }
  };
  RLFramework::FrameworkSlots::tryLoadAdConfigs = [] { AdManager::TryLoadConfigs(); };
}

}  // namespace NV::GameLobby
