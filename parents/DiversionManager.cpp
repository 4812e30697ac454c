/*
 * Decides whether to promote another app by running a chain of checks that ends at the first
 * refusal, each verdict being logged with its reason. The checks read a first-check time, a play
 * time and a shown flag, which are loaded from encrypted files at each use rather than cached.
 * Play time flows from `OnEnterGame` through `OnExitGame` into `Store`, and `HasPromotion` reads
 * it back through `GetPlayTime`. The launch check for subpackages only reads the shown flag, so a
 * caller that shows the promotion has to call `AlertedInLaunch` itself.
 */
#include "parents/DiversionManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "bridge/AppNativeCommunicatorReply.h"
#include "core/NVLog.h"
#include "lobby/ABTestManager.h"
#include "lobby/AppRunningEnvironment.h"
#include "lobby/ConfigVersion.h"
#include "lobby/UserCenter.h"
#include "parents/detail/StoreReview.h"
#include "parents/detail/UtcClock.h"
#include "platform/engine/application.h"
#include "platform/engine/md5.h"
#include "platform/engine/safe_path.h"
#include "platform/engine/settings.h"
#include "platform/engine/time.h"
#include "platform/savestore/save_store.h"
#include "towns/TownItem.h"

namespace NV::GameLobby {
namespace {

using NV::Game::Core::NVLog;
using savestore::ErrorCode;

const std::string& VersionKey() {
  return Config::Version::app_version;
}

// A save the store refuses because the file itself cannot be read would be refused for good.
bool FileUnreadable(ErrorCode code) {
  return code == ErrorCode::Damaged || code == ErrorCode::WrongPassword ||
         code == ErrorCode::EncryptionMismatch || code == ErrorCode::WrongType;
}

// The first free backup name beside `path`, so that an earlier backup is never replaced.
std::filesystem::path BackupPath(const std::filesystem::path& path) {
  // The error-code overload of `exists` does not throw; on an error it answers false, which ends
  // the search with the current candidate. With "x.damaged" and "x.damaged.1" present the result
  // is "x.damaged.2".
  std::error_code ec;
  std::filesystem::path candidate = path.string() + ".damaged";
  for (int n = 1; std::filesystem::exists(candidate, ec); ++n) {
    candidate = path.string() + ".damaged." + std::to_string(n);
  }
  return candidate;
}

// Renames rather than deletes, so the unreadable bytes are kept. False means the file is still in
// place and another save would meet the same refusal.
bool SetAside(const savestore::Settings& file) {
  const std::filesystem::path path = file.path;
  const std::filesystem::path backup = BackupPath(path);
  std::error_code ec;
  std::filesystem::rename(path, backup, ec);
  if (ec) {
    NVLog::Error("DiversionManager: promotion file " + path.filename().string() +
                 " cannot be read and cannot be moved aside (" + ec.message() + ")");
    return false;
  }
  NVLog::Error("DiversionManager: promotion file " + path.filename().string() + " cannot be read; kept as " +
               backup.filename().string() + " and counted afresh");
  return true;
}

// Saves `value` under the current version's key. Only a file that cannot be read leads to a second
// attempt, because a fresh file can cure that.
template <typename T>
void Store(const savestore::Settings& file, const T& value) {
  const savestore::Status saved = savestore::Save(VersionKey(), value, file);
  // Other failures were logged by the store and leave the file as it is.
  if (saved.ok() || !FileUnreadable(saved.code())) return;
  // The retry runs once, and only after the rename has freed the path.
  if (SetAside(file)) (void)savestore::Save(VersionKey(), value, file);
}

// Whether the host says the app can be opened, i.e. it is installed. A host that does not answer counts
// as installed, so that no promotion shows for an app the child may already have.
bool IsInstalled(const std::string& appBundleId) {
  try {
    return NV::Third::Native::AppNativeCommunicatorExtension::CanOpenApp(appBundleId);
  } catch (const NV::Third::Native::NoNativeReplyError&) {
    NVLog::Warning("DiversionManager: the host gave no answer to can_open_app for " + appBundleId);
    return true;
  }
}

void Decision(const std::string& what, const std::string& reason) {
  NVLog::Print("DiversionManager." + what + ": " + reason);
}

// Whether the experiment's policy is "1"; the decision line names the value.
bool PolicyShows(const std::string& what, const char* code) {
  // An unset policy is an empty optional, which compares unequal to "1", so a missing experiment
  // means not shown.
  const std::optional<std::string> policy = ABTestManager::GetPolicy(code);
  const bool shows = policy == "1";
  Decision(what, std::string("policy ") + code + " is " + (policy ? "\"" + *policy + "\"" : "unset") +
                     (shows ? ": shown" : ": not shown"));
  return shows;
}

// P/"cache"/M("promotional")/M(name), encrypted.
savestore::Settings PromotionFile(const char* name, const std::string& password) {
  const std::string folder =
      engine::JoinPath(engine::JoinPath(engine::Application::persistentDataPath(), "cache"),
                       engine::Md5HexUpper("promotional"));
  return savestore::Settings{.path = engine::JoinPath(folder, engine::Md5HexUpper(name)),
                             .location = savestore::Location::File,
                             .encryption = savestore::Encryption::Aes,
                             .password = password};
}

}  // namespace

// Password and paths are fixed here, once. The three settings only describe files; reading and
// writing happen later through `Load` and `Store`.
DiversionManager::DiversionManager() {
  const std::string password = engine::Settings::Require(kPasswordSetting);
  _launch_time = PromotionFile("launch_time", password);
  _play_time = PromotionFile("play_time", password);
  _has_alerted = PromotionFile("has_alerted", password);
}

bool DiversionManager::HasPromotion(const TownItem& item) {
  const std::string what = "HasPromotion " + item.game_code;
  if (detail::InStoreReview("DiversionManager")) {
    Decision(what, "under store review: not shown");
    return false;
  }
  if (IsInstalled(item.diverted_app_bundle_id)) {
    Decision(what, item.diverted_app_bundle_id + " is installed: not shown");
    return false;
  }
  // The quiet period belongs to the newest version only; an outdated one goes straight to the policy.
  const bool latest = UserCenter::IsLatestAppVersion(true);
  // `In24Hours` has a side effect: its first call stores the start of the quiet period. It is
  // therefore asked only after the review, installation and version checks, and a refusal by the
  // first two does not start the period.
  if (latest && In24Hours()) {
    Decision(what, "within the quiet time after the first check: not shown");
    return false;
  }
  // Both quiet rules must have ended: at 28801 s since the first check and 181 s played the policy
  // is asked, while 180 s played still refuses. A town still running is not counted, since its
  // span is stored only on exit.
  if (latest && GetPlayTime() <= kQuietPlaySeconds) {
    Decision(what, "played " + std::to_string(GetPlayTime()) + " s, not more than " +
                       std::to_string(kQuietPlaySeconds) + " s: not shown");
    return false;
  }
  return PolicyShows(what, kPromotionPolicyCode);
}

// Entering again without an exit in between replaces the start, so only the later span is counted.
void DiversionManager::OnEnterGame() {
  _enterTime = engine::Time::realtimeSinceStartupAsDouble();
}

void DiversionManager::OnExitGame() {
  if (!_enterTime) return;
  const double total = engine::Time::realtimeSinceStartupAsDouble() - *_enterTime + GetPlayTime();
  // The fraction is dropped at each exit: 100 s stored plus a span of 12.7 s gives 112. The clamp
  // keeps the conversion to 32 bits defined however large the sum grows.
  const double whole =
      std::clamp(std::trunc(total), 0.0, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
  Store(_play_time, static_cast<std::int32_t>(whole));
  // Clearing the start makes a second exit add nothing.
  _enterTime.reset();
}

std::int32_t DiversionManager::GetPlayTime() {
  // A failed load gives 0 through `value_or`, and a negative stored value is raised to 0.
  return std::max<std::int32_t>(0, savestore::Load<std::int32_t>(VersionKey(), _play_time).value_or(0));
}

bool DiversionManager::InPlay5Mins() {
  return GetPlayTime() <= kQuietPlaySeconds;
}

bool DiversionManager::In24Hours() {
  const std::int64_t threshold = AppRunningEnvironment::Info().DebugMode ? kQuietSecondsDebug : kQuietSeconds;
  // When nothing is stored, `GetLaunchTime` stores the present moment and the difference is about
  // 0. With 1000 stored and the clock at 900 it is -100, and the branch below stores 900 as the
  // new start.
  const std::int64_t since = detail::UtcClock::Now() - GetLaunchTime(false);
  if (since <= 0) {
    // The first check of this version, or a clock set back: the period starts from now.
    GetLaunchTime(true);
    return true;
  }
  return since <= threshold;
}

// 0 doubles as "nothing stored", so a stored 0 is replaced as well. `reset` skips the load and
// takes the same path to overwrite the old time.
std::int64_t DiversionManager::GetLaunchTime(bool reset) {
  std::int64_t stored = reset ? 0 : savestore::Load<std::int64_t>(VersionKey(), _launch_time).value_or(0);
  if (stored == 0) {
    stored = detail::UtcClock::Now();
    Store(_launch_time, stored);
  }
  return stored;
}

bool DiversionManager::GetHasAlerted() {
  return savestore::Load<bool>(VersionKey(), _has_alerted).value_or(false);
}

// Nothing here sets the flag back to false; the launch promotion becomes possible again when a new
// app version reads under its own key.
void DiversionManager::AlertedInLaunch() {
  Store(_has_alerted, true);
}

bool DiversionManager::HasPromotionInLaunchForSubpackage(const std::string& appBundleId) {
  if (GetHasAlerted()) {
    Decision("HasPromotionInLaunchForSubpackage " + appBundleId, "already shown in this version");
    return false;
  }
  return HasPromotionInGameOutForSubpackage(appBundleId);
}

// Applies no quiet period and reads its own experiment, so play time and first-check time have no
// influence here.
bool DiversionManager::HasPromotionInGameOutForSubpackage(const std::string& appBundleId) {
  const std::string what = "HasPromotionInGameOutForSubpackage " + appBundleId;
  if (detail::InStoreReview("DiversionManager")) {
    Decision(what, "under store review: not shown");
    return false;
  }
  if (IsInstalled(appBundleId)) {
    Decision(what, "installed: not shown");
    return false;
  }
  return PolicyShows(what, kSubpackagePolicyCode);
}

std::string DiversionManager::ComputeMd5(const std::string& word) {
  return engine::Md5HexUpper(word);
}

}  // namespace NV::GameLobby
