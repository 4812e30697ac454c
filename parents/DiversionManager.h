#pragma once
// Whether the town list shows a sister-app promotion item (a town item with `item_type` 1): never under
// store review, never when the sister app is installed, and on the newest app version not during a
// quiet period after the child starts using it (8 hours after the first check, 480 s with the host's
// debug mode, and until more than 180 s have been played in towns). Then an A/B policy decides.
//
// Three small encrypted save files hold, per app version (the key is `Config.Version.app_version`, so a
// new version starts afresh), the Unix time of the first check, the whole seconds played in towns and
// whether the launch promotion was shown:
//   P/"cache"/M("promotional")/M("launch_time" | "play_time" | "has_alerted")
// with M(word) the MD5 of the word as 32 upper-case hex digits. Their password is the app setting
// `kPasswordSetting`; it is never logged. A missing or unreadable file reads as 0 / false; a file that
// cannot be read is set aside beside itself ("<name>.damaged", then ".damaged.1", ...) at the next write,
// so that the rules count again instead of staying quiet for good.
//
// Wall-clock times come from `detail::UtcClock`; play spans are measured in real (unscaled) engine
// seconds. A span lives only in memory until `OnExitGame`. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/Singleton.h"
#include "platform/savestore/settings.h"

namespace NV::GameLobby {

class TownItem;

class DiversionManager : public RLFramework::Singleton<DiversionManager> {
 public:
  // The setting that holds the promotion files' password.
  static constexpr const char* kPasswordSetting = "stores.diversion_password";
  // The A/B experiments the two decisions read; a policy of "1" shows the promotion.
  static constexpr const char* kPromotionPolicyCode = "nuko_to_otherapps_202406";
  static constexpr const char* kSubpackagePolicyCode = "abroad_diversion_202408";
  // The quiet period on the newest version: seconds since the first check (normal, debug mode) and
  // seconds played up to which the period lasts.
  static constexpr std::int64_t kQuietSeconds = 28800;
  static constexpr std::int64_t kQuietSecondsDebug = 480;
  static constexpr std::int32_t kQuietPlaySeconds = 180;

  // Whether the promotion item shows now. Asks the host whether the sister app is installed; a host that
  // does not answer counts as installed (nothing shows).
  bool HasPromotion(const TownItem& item);

  // A town starts: the play span begins now (real time).
  void OnEnterGame();
  // A town ends (or the app quits while one runs): adds the span since `OnEnterGame` to the stored play
  // time, in whole seconds; nothing without a running span.
  void OnExitGame();

  // Stored play time of this version in seconds; 0 when absent or negative.
  std::int32_t GetPlayTime();
  // `GetPlayTime()` ≤ 180.
  bool InPlay5Mins();
  // Whether the time quiet period runs. The first check, and a clock set back before the stored launch
  // time, start it from now.
  bool In24Hours();
  // The stored launch time (Unix seconds); when none is stored or `reset`, stores now first.
  std::int64_t GetLaunchTime(bool reset);
  bool GetHasAlerted();
  void AlertedInLaunch();

  // Subpackage builds: false once the launch promotion was shown, else
  // `HasPromotionInGameOutForSubpackage`.
  bool HasPromotionInLaunchForSubpackage(const std::string& appBundleId);
  // Subpackage builds: not under review, the app not installed, and the subpackage policy "1".
  bool HasPromotionInGameOutForSubpackage(const std::string& appBundleId);

  // M(word): the MD5 of the word's bytes as 32 upper-case hexadecimal digits.
  static std::string ComputeMd5(const std::string& word);

 private:
  friend class RLFramework::Singleton<DiversionManager>;
  DiversionManager();

  savestore::Settings _launch_time;
  savestore::Settings _play_time;
  savestore::Settings _has_alerted;
  // Real time at which the running town started; nothing while no town runs.
  std::optional<double> _enterTime;
};

}  // namespace NV::GameLobby
