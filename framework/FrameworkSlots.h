#pragma once
// The framework's calls up into later subsystems. The UI root sizes its canvas from the lobby's screen
// configuration, panels re-fit themselves on the host notification "ScreenSizeChanged" and ask the
// advert manager to refresh whenever they are shown or closed, and `StaticUtil.DateToString` asks the
// host. The framework may link only the core and the engine, so each call is a named function slot
// that a higher library fills at start-up (the lobby shell all but the advert slot, which the advert
// manager fills itself) and tests fill as they need. Main thread only, like every caller of the slots.
#include <functional>
#include <string>

#include "platform/engine/math/vector2.h"

namespace RLFramework {

// The screen measured in the lobby's design space (`SystemConfig`): sizes and offsets in canvas units.
struct ScreenLayout {
  float designWidth = 2494.0f;
  float designHeight = 1536.0f;
  // Width over height of the physical screen and of the design resolution.
  float screenRatio = 2494.0f / 1536.0f;
  float designScreenRatio = 2494.0f / 1536.0f;
  // The region of the design space the screen shows, the safe area inside it, and the safe area's
  // centre relative to the screen's centre.
  engine::Vector2 realSize{2494.0f, 1536.0f};
  engine::Vector2 realSafeSize{2494.0f, 1536.0f};
  engine::Vector2 realSafeOffset{0.0f, 0.0f};
};

// One subscription to "ScreenSizeChanged". Not polymorphic, so that its address is its identity in the
// notification centre for its whole life, also while its owner is being destroyed.
struct ScreenSizeListener {
  std::function<void()> onChanged;
};

struct FrameworkSlots {
  // The current screen layout. Unfilled: the design resolution as it is, with no safe-area insets.
  static inline std::function<ScreenLayout()> screenLayout;
  // `NotificationCenter.Register` of "ScreenSizeChanged" for `listener`, which stays alive until it is
  // removed again. Unfilled: nothing is subscribed and panels are fitted once, when made.
  static inline std::function<void(ScreenSizeListener* listener)> listenScreenSizeChanged;
  // `NotificationCenter.Remove` of the listener's "ScreenSizeChanged" subscription; nothing when it has
  // none. Unfilled: nothing.
  static inline std::function<void(const ScreenSizeListener* listener)> stopListeningScreenSizeChanged;
  // `AdManager.TryLoadConfigs`. Unfilled: nothing (no advert manager yet).
  static inline std::function<void()> tryLoadAdConfigs;
  // The host's "date_string_with_system_timezone": `utcTime` (seconds) formatted with `format` in the
  // device's time zone. Unfilled: the empty text.
  static inline std::function<std::string(double utcTime, const std::string& format)>
      dateStringWithSystemTimezone;

  static ScreenLayout CurrentScreenLayout() { return screenLayout ? screenLayout() : ScreenLayout{}; }
  static void TryLoadAdConfigs() {
    if (tryLoadAdConfigs) tryLoadAdConfigs();
  }

  // Empties every slot (tests, between cases).
  static void Clear() {
    screenLayout = nullptr;
    listenScreenSizeChanged = nullptr;
    stopListeningScreenSizeChanged = nullptr;
    tryLoadAdConfigs = nullptr;
    dateStringWithSystemTimezone = nullptr;
  }
};

}  // namespace RLFramework
