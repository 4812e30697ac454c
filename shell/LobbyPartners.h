#pragma once
// The main lobby screen's partners that other work brings: the companion's lobby controller, the intro
// video pop-up, the parental gate and the parents' center, the promotion pop-ups, the family-app strip and
// the family-app manager. Each is a named function slot that the partner's owner fills at start-up (tests
// fill what they need); each says what the screen does while it is unfilled. A missing partner is skipped
// (logged at most), never a crash, and never a way round the parental gate.
//
// Slots that act on a screen's own parts (the companion controller and the strip live in the screen's
// template) take the screen; the filler finds its component there. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "parents/PlusVipManager.h"

namespace engine {
class AudioMixer;
class AudioSource;
}  // namespace engine

namespace NV::GameLobby {

class LobbyUI;
class PlusAppListCell;
class TownItem;
class TownListMono;

// What became of the companion's guide to a video button (`NukoCompanionController`'s
// `flagWaitClickVideoButton`).
enum class WaitClickVideoButtonFlag { None = 0, Clicked = 1, Canceled = 2 };

// The companion controller's four calls into the screen. The item may be null.
struct LobbyCompanionCallbacks {
  std::function<void(std::shared_ptr<TownItem> item)> EnterGameCallback;
  std::function<void(std::shared_ptr<TownItem> item, bool open)> ToggleWaitClickVideoButtonStateCallback;
  std::function<void(std::shared_ptr<TownItem> item)> WillGuideVideoClickCallback;
  std::function<void(std::shared_ptr<TownItem> item, bool hasVideo)> PlayVideoCallback;
};

// Implemented by the lobby screen: the child tapped a family app's cell in the strip. `cell` may be null.
class PlusAppListCellDelegate {
 public:
  virtual ~PlusAppListCellDelegate() = default;
  virtual void PlusAppListCellDidClick(PlusAppListCell* cell,
                                       const std::shared_ptr<PlusVipManager::AppItem>& item) = 0;
};

struct LobbyPartners {
  using Action = std::function<void()>;

  // --- The companion's lobby controller (`NukoCompanionController`) on the screen.

  // Hands the controller the lobby mixer, the town list and the screen's four callbacks. Unfilled: the
  // companion never calls the screen.
  static inline std::function<void(LobbyUI& screen, std::shared_ptr<engine::AudioMixer> am,
                                   TownListMono* townListMono, LobbyCompanionCallbacks callbacks)>
      setupCompanion;
  // Switches the controller component on or off. Unfilled: nothing.
  static inline std::function<void(LobbyUI& screen, bool on)> companionSetEnabled;
  // `Recover`, `Silent` and `Interrupt(autoGoHome)`. Unfilled: nothing.
  static inline std::function<void(LobbyUI& screen)> companionRecover;
  static inline std::function<void(LobbyUI& screen)> companionSilent;
  static inline std::function<void(LobbyUI& screen, bool autoGoHome)> companionInterrupt;
  // `ShowVideo`: the companion's video guide, then `completion`. Unfilled: `completion` runs at once.
  static inline std::function<void(LobbyUI& screen, Action completion)> companionShowVideo;
  // Whether the companion flies now (`NukoCompanion.Flying`). Unfilled: false.
  static inline std::function<bool(const LobbyUI& screen)> companionFlying;
  // Sets `flagWaitClickVideoButton` / `flagCanHideNuko`. Unfilled: nothing.
  static inline std::function<void(LobbyUI& screen, WaitClickVideoButtonFlag flag)>
      companionSetWaitClickVideoButton;
  static inline std::function<void(LobbyUI& screen, bool canHide)> companionSetCanHideNuko;
  // The companion's audio source, muted with the lobby music. Unfilled: null (nothing to mute).
  static inline std::function<engine::AudioSource*(LobbyUI& screen)> companionAudio;

  // --- Pop-ups and the parents' area.

  // Opens `VideoAlertUI` with [url, from, gameCode]; `onClose` runs when it closes. Unfilled: a warning,
  // nothing opens and `onClose` runs at once, so the companion is not left waiting for a pop-up.
  static inline std::function<void(const std::string& url, int from, const std::string& gameCode,
                                   Action onClose)>
      openVideoAlert;
  // `SharedParentsVerifyUI.Show(onVerifyDone, onVerifyClose, verifyFrom)`. Unfilled: a warning, and the
  // gate stays shut (nothing behind it opens).
  static inline std::function<void(Action onVerifyDone, Action onVerifyClose, int verifyFrom)>
      showParentsVerify;
  // Adds / removes the screen's handlers of the gate's `WillShowCallback` and `DidCloseCallback`.
  // Unfilled: nothing.
  static inline std::function<void(LobbyUI& screen, Action willShow, Action didClose)>
      addParentsVerifyHandlers;
  static inline std::function<void(LobbyUI& screen)> removeParentsVerifyHandlers;
  // Opens `ParentCenterUI` with an empty argument list. Unfilled: a warning, and the lobby stays open.
  static inline std::function<void()> openParentCenter;
  // Opens `DivertAlertUI` with [item, gameCode, from] / `DivertTolvikAlertUI` with [gameCode, from].
  // Unfilled: a warning, nothing opens.
  static inline std::function<void(std::shared_ptr<TownItem> item, const std::string& gameCode, int from)>
      openDivertAlert;
  static inline std::function<void(const std::string& gameCode, int from)> openDivertTolvikAlert;

  // --- The family apps.

  // The strip (`PlusAppListMono`) in the screen: its `Delegate`, `Toggle(completion)` and `Close`.
  // Unfilled: nothing (no strip opens, so `completion` does not run).
  static inline std::function<void(LobbyUI& screen, PlusAppListCellDelegate* delegate)>
      plusAppListSetDelegate;
  static inline std::function<void(LobbyUI& screen, Action completion)> plusAppListToggle;
  static inline std::function<void(LobbyUI& screen)> plusAppListClose;
  // The family-app manager the shell holds. Unfilled or null: the entry's tap is only counted.
  static inline std::function<PlusVipManager*()> plusVipManager;

  // Empties every slot (tests, between cases).
  static void Clear();
};

}  // namespace NV::GameLobby
