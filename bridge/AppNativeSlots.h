#pragma once
// The bridge's few calls up into the lobby. The bridge may not link the lobby, so each call is a named
// function slot that the lobby fills at start-up (and tests fill as they need). Main thread only, like
// every caller of the slots.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/NotificationHandler.h"

namespace NV::Third::Native {

// A host message about an advert that the bridge handles itself ("show_ad" or "show_banner_ad"), with its
// members read as the advert manager needs them (a missing member reads as 0 or "").
struct AdvertHostMessage {
  enum class Kind { ShowAd, ShowBannerAd };
  Kind kind = Kind::ShowAd;
  int ad_type = 0;    // "show_ad" only
  int code = 0;       // both
  std::string scene;  // "show_ad" only
  int action = 0;     // "show_banner_ad" only
};

struct AppNativeSlots {
  // `NotificationCenter.Post`: every host message without a handler of its own. Unfilled: the message is
  // dropped with a warning.
  static inline std::function<void(const std::string& name, const nlohmann::json& params)> postNotification;
  // `NotificationCenter.Register`, for `RegisterSystemNotification`. Unfilled: nothing is subscribed.
  static inline std::function<void(const std::string& name, const NotificationHandler& handler)>
      registerNotification;
  // `PlatformUtils.IsNotComputer`. Unfilled: true, the value of every phone build.
  static inline std::function<bool()> isNotComputer;
  // The advert manager's one entry for both advert host messages (`AdManager.OnShowAdCallback` and
  // `AdManager.OnShowBannerAdCallback`). Unfilled: the message is only logged.
  static inline std::function<void(const AdvertHostMessage& message)> advertMessage;

  // Empties every slot (tests, between cases).
  static void Clear() {
    postNotification = nullptr;
    registerNotification = nullptr;
    isNotComputer = nullptr;
    advertMessage = nullptr;
  }
  static bool IsNotComputer() { return isNotComputer ? isNotComputer() : true; }
};

}  // namespace NV::Third::Native
