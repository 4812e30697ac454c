/*
 * Keeps play records for each town, turns them into weighted random recommendations, and fires one
 * shared callback from either an idle wait or a count of selections. A visit runs from EnterGame
 * to LeaveGame, which adds seconds to one file and a visit to another. The pool builders read
 * those files again on every pick, and PickIndex draws from the pool they return. SetupTownItems
 * has to run before a pick, since the pools hold only the codes it appended. Every random choice
 * goes through Draw, so an injected source decides them all.
 */
#include "companion/CompanionManager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <utility>

#include "companion/detail/companion_files.h"
#include "platform/engine/time.h"
#include "platform/savestore/save_store.h"
#include "towns/TownItem.h"

namespace NV::GameLobby {
namespace {

constexpr const char* kLaunchFile = "Launch";
constexpr const char* kRecommendNotPlayedFile = "RecommendNotPlayed";
constexpr const char* kRecommendAllFile = "RecommendAll";
constexpr const char* kLaunchCountKey = "LaunchCount";
constexpr const char* kShowVideoGuideKey = "ShowVideoGuideComplete";
constexpr const char* kClickVideoGuideKey = "ClickVideoGuideComplete";

// Seconds played up to which a town counts as little played, widest last.
constexpr std::array<std::int32_t, 4> kNotPlayedThresholds = {30, 60, 120, 300};
constexpr std::int32_t kNotPlayedWeight = 100;
constexpr std::int64_t kAllMaxWeight = 100;
constexpr std::int64_t kAllWeightPerVisit = 10;
constexpr std::int64_t kAllMinWeight = 10;

// Adds in 64 bits and clamps to the 32-bit range, so a full counter stays at 2147483647 when 1 is
// added instead of wrapping to a negative value.
std::int32_t SaturatingAdd(std::int32_t value, std::int64_t add) {
  const std::int64_t sum = static_cast<std::int64_t>(value) + add;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

CompanionManager::CompanionManager() {
  _blacklist.insert("town_castle");
  const std::string folder = detail::CompanionFolder();
  // The folder is ensured before the three files in it are opened below.
  detail::EnsureCompanionFolder(folder);
  _appLaunchCountSettings = detail::CompanionFileSettings(folder, kLaunchFile);
  _recommendNotPlayedSettings = detail::CompanionFileSettings(folder, kRecommendNotPlayedFile);
  _recommendAllSettings = detail::CompanionFileSettings(folder, kRecommendAllFile);
  for (const savestore::Settings* settings :
       {&_appLaunchCountSettings, &_recommendNotPlayedSettings, &_recommendAllSettings}) {
    detail::OpenCompanionFile(*settings);
  }
}

CompanionManager::~CompanionManager() {
  // The timer routine runs on this object; it must not outlive it.
  StopTimer();
}

void CompanionManager::Dispose() {
  StopTimer();
  Singleton<CompanionManager>::Dispose();
}

void CompanionManager::SetRandomSource(RandomSource source) {
  _random = std::move(source);
}

// Both ends are included. The model's own generator advances only while no source is injected.
std::int32_t CompanionManager::Draw(std::int32_t minInclusive, std::int32_t maxInclusive) {
  if (_random) return _random(minInclusive, maxInclusive);
  return std::uniform_int_distribution<std::int32_t>(minInclusive, maxInclusive)(_ownGenerator);
}

// Saved values.

std::int32_t CompanionManager::LoadInt(const std::string& key, const savestore::Settings& settings) {
  // A load without a value reads as 0, so callers cannot tell a failed load from a stored zero.
  return savestore::Load<std::int32_t>(key, settings).value_or(0);
}

bool CompanionManager::LoadBool(const std::string& key, const savestore::Settings& settings) {
  return savestore::Load<bool>(key, settings).value_or(false);
}

void CompanionManager::SetupTownItems(const std::vector<std::shared_ptr<TownItem>>& townItems) {
  for (const std::shared_ptr<TownItem>& item : townItems) {
    if (!item || item->item_type != TownItem::kTown || _blacklist.contains(item->game_code)) continue;
    _validGameCodeList.push_back(item->game_code);
    for (const savestore::Settings* settings : {&_recommendNotPlayedSettings, &_recommendAllSettings}) {
      // An unreadable file was logged by the store; it keeps its defaults.
      const savestore::Result<bool> exists = savestore::KeyExists(item->game_code, *settings);
      // Seeds a zero only when the lookup worked and found no key, so existing records are never
      // overwritten. Each file is checked separately, so a code present in just one gets the other
      // filled in.
      if (exists.ok() && !exists.value()) (void)savestore::Save(item->game_code, std::int32_t{0}, *settings);
    }
  }
}

std::int32_t CompanionManager::AppLaunchCount() {
  return LoadInt(kLaunchCountKey, _appLaunchCountSettings);
}

void CompanionManager::AppLaunchComplete() {
  (void)savestore::Save(kLaunchCountKey, SaturatingAdd(AppLaunchCount(), 1), _appLaunchCountSettings);
  // Passes the pending code itself, so the comparison in LeaveGame matches whenever an entry is
  // pending; with none, the call does nothing.
  LeaveGame(_enterGameCode);
}

bool CompanionManager::ShowVideoGuideComplete() {
  return LoadBool(kShowVideoGuideKey, _appLaunchCountSettings);
}

void CompanionManager::SaveVideoGuideComplete() {
  (void)savestore::Save(kShowVideoGuideKey, true, _appLaunchCountSettings);
}

bool CompanionManager::ClickVideoGuideComplete() {
  return LoadBool(kClickVideoGuideKey, _appLaunchCountSettings);
}

void CompanionManager::SaveClickVideoGuideComplete() {
  (void)savestore::Save(kClickVideoGuideKey, true, _appLaunchCountSettings);
}

std::int32_t CompanionManager::DurationForGame(const std::string& code) {
  return LoadInt(code, _recommendNotPlayedSettings);
}

std::int32_t CompanionManager::TimesForGame(const std::string& code) {
  return LoadInt(code, _recommendAllSettings);
}

// Welcome-back clips.

std::string CompanionManager::GameAudioPathForGameBack() {
  char name[32];
  std::snprintf(name, sizeof name, "gameback_%02d.mp3", static_cast<int>(Draw(1, 2)));
  return name;
}

std::string CompanionManager::CommonAudioNameForGameBack() {
  return "Audios/Companion/gameback_" + std::to_string(Draw(101, 103));
}

// Weighted picks.

std::vector<CompanionManager::Weighted> CompanionManager::NotPlayedPool() {
  // Read once up front, as every load goes to the file and the loop below may pass over the list
  // four times.
  std::vector<std::int32_t> seconds;
  seconds.reserve(_validGameCodeList.size());
  for (const std::string& code : _validGameCodeList) seconds.push_back(DurationForGame(code));

  std::vector<Weighted> pool;
  // The first threshold that admits a town ends the search. With 45, 100 and 400 seconds played,
  // 30 admits none and 60 admits only the first town, so the pool is that town alone.
  for (const std::int32_t threshold : kNotPlayedThresholds) {
    for (std::size_t i = 0; i < _validGameCodeList.size(); ++i) {
      if (seconds[i] <= threshold) pool.push_back({_validGameCodeList[i], kNotPlayedWeight});
    }
    if (!pool.empty()) return pool;
  }
  // Reached when every candidate is above 300 seconds, or when there are none; the pool then stays
  // empty and the pick gives nothing.
  for (const std::string& code : _validGameCodeList) pool.push_back({code, kNotPlayedWeight});
  return pool;
}

std::vector<CompanionManager::Weighted> CompanionManager::AllPool() {
  std::vector<Weighted> pool;
  pool.reserve(_validGameCodeList.size());
  for (const std::string& code : _validGameCodeList) {
    // Visits are counts; a negative one (a file altered by hand) weighs as none, so the weights stay
    // within [10, 100] and their sum cannot overflow.
    const std::int64_t visits = std::max<std::int64_t>(TimesForGame(code), 0);
    // No visits weigh 100, three weigh 70, nine or more weigh 10. The floor keeps much-visited
    // towns in the draw.
    const std::int64_t weight = std::max(kAllMaxWeight - kAllWeightPerVisit * visits, kAllMinWeight);
    pool.push_back({code, static_cast<std::int32_t>(weight)});
  }
  return pool;
}

std::optional<std::size_t> CompanionManager::PickIndex(const std::vector<Weighted>& pool) {
  // Weights 100, 70 and 10 total 180: a draw of 1 to 100 picks index 0, 101 to 170 index 1, and
  // 171 to 180 index 2. An empty pool returns before Draw, which would otherwise be asked for the
  // range 1 to 0.
  std::int32_t total = 0;
  for (const Weighted& entry : pool) total += entry.weight;
  if (total <= 0) return std::nullopt;
  const std::int32_t r = Draw(1, total);
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < pool.size(); ++i) {
    sum += pool[i].weight;
    if (sum >= r) return i;
  }
  // Reached only if the source returns more than the total.
  return std::nullopt;
}

std::optional<std::string> CompanionManager::RecommendNotPlayedGameCode() {
  const std::vector<Weighted> pool = NotPlayedPool();
  const std::optional<std::size_t> index = PickIndex(pool);
  if (!index) return std::nullopt;
  return pool[*index].code;
}

void CompanionManager::RecommendAllGameCode(std::optional<std::string>& gameCode1,
                                            std::optional<std::string>& gameCode2) {
  gameCode1.reset();
  gameCode2.reset();
  std::vector<Weighted> pool = AllPool();
  if (pool.size() < 2) return;
  const std::optional<std::size_t> first = PickIndex(pool);
  if (!first) return;
  gameCode1 = pool[*first].code;
  // Removing the first pick keeps that entry out of the second draw, whose total shrinks
  // accordingly. Only the entry goes: a code listed twice can still come up twice.
  pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(*first));
  if (const std::optional<std::size_t> second = PickIndex(pool)) gameCode2 = pool[*second].code;
}

// Rebuilds the pool, so the answer follows the records as saved now. A candidate above the
// threshold in use is not in the pool and also gets 0.
std::int32_t CompanionManager::WeightForNotPlayed(const std::string& code) {
  for (const Weighted& entry : NotPlayedPool()) {
    if (entry.code == code) return entry.weight;
  }
  return 0;
}

std::int32_t CompanionManager::WeightListForAll(const std::string& code) {
  for (const Weighted& entry : AllPool()) {
    if (entry.code == code) return entry.weight;
  }
  return 0;
}

// Idle timer.

bool CompanionManager::IsTimerRunning() const {
  return _timerAgent.get() != nullptr && !_coTimer.IsDone();
}

engine::Routine CompanionManager::TimerRoutine() {
  _counterForTimer = 0;
  co_await engine::WaitForSeconds{kIdleSeconds};
  // The handles are cleared before the trigger runs, so that IsTimerRunning is already false and
  // the trigger may call StartTimer. Were they still set, StartTimer could take this routine for a
  // running timer and do nothing.
  _coTimer = {};
  _timerAgent.reset();
  // A copy: the step it runs may set a new trigger.
  const std::function<void()> trigger = Trigger;
  if (trigger) trigger();
}

// Does not check for a running timer. StartTimer returns early if there is one, and ResetTimer
// stops it first; a new caller must do likewise or two waits would run side by side.
void CompanionManager::StartTimerRoutine() {
  CoroutineAgent* agent = CoroutineAgent::Instance();
  _timerAgent = agent;
  _coTimer = agent->StartCoroutine(TimerRoutine());
}

void CompanionManager::StartTimer() {
  if (IsTimerRunning()) return;
  StartTimerRoutine();
}

void CompanionManager::StopTimer() {
  if (!IsTimerRunning()) return;
  _timerAgent->StopCoroutine(_coTimer);
  _coTimer = {};
  _timerAgent.reset();
  _counterForTimer = 0;
}

void CompanionManager::ResetTimer() {
  if (!IsTimerRunning()) return;
  _timerAgent->StopCoroutine(_coTimer);
  _counterForTimer = 0;
  StartTimerRoutine();
}

void CompanionManager::AddCounterForTimer() {
  // The first change only raises the count to 1; the second makes it 2 and restarts the full wait
  // with the count at 0. With the timer stopped, ResetTimer returns at once and the count keeps
  // rising, hence the saturating add.
  _counterForTimer = SaturatingAdd(_counterForTimer, 1);
  if (_counterForTimer > 1) ResetTimer();
}

// Selection counter.

void CompanionManager::StartCounter() {
  if (_counterOpen) return;
  _counter = 0;
  _counterOpen = true;
}

void CompanionManager::AddCount() {
  if (!_counterOpen) return;
  ++_counter;
  if (_counter < s_CounterTriggerValue) return;
  // Zeroed before the trigger runs, so selections counted inside it belong to the next round. The
  // counter stays open. The trigger is copied because it may replace itself while running.
  _counter = 0;
  const std::function<void()> trigger = Trigger;
  if (trigger) trigger();
}

void CompanionManager::ResetCounter() {
  if (_counterOpen) _counter = 0;
}

void CompanionManager::StopCounter() {
  if (!_counterOpen) return;
  _counter = 0;
  _counterOpen = false;
}

// Taps and behaviours.

bool CompanionManager::ClickNukoBehaviour() {
  // A draw of 1 means a recommendation and ends the run of face changes. Draws of 0, 0, 0 give
  // true, true, false: the third is refused by the limit and the run starts afresh.
  if (Draw(0, 1) == 1) {
    _changeFaceCount = 0;
    return false;
  }
  if (_changeFaceCount < 2) {
    ++_changeFaceCount;
    return true;
  }
  _changeFaceCount = 0;
  return false;
}

std::int32_t CompanionManager::GuideAndRecommendBehaviour() {
  return Draw(0, 2);
}

// Town visits.

void CompanionManager::EnterGame(const std::string& gameCode) {
  // The first entry wins: until LeaveGame closes it, later calls change neither the code nor the
  // start time.
  if (_enterGameCode) return;
  _enterGameCode = gameCode;
  _enterTime = engine::Time::time();
}

void CompanionManager::LeaveGame(const std::optional<std::string>& gameCode) {
  // An entry time of 0 counts as not set, so such an entry is left as it is.
  if (!_enterGameCode || !gameCode || *_enterGameCode != *gameCode || !(_enterTime > 0.0f)) return;
  // Entered at 100.0 and left at 172.9, the town gains 72 seconds and one visit.
  const float elapsed = engine::Time::time() - _enterTime;
  if (elapsed < 0.0f) return;
  // Whole seconds, the fraction dropped; held to the counter's range before the conversion.
  const auto seconds = static_cast<std::int64_t>(
      std::min(static_cast<double>(elapsed), static_cast<double>(std::numeric_limits<std::int32_t>::max())));
  const std::string code = *_enterGameCode;
  (void)savestore::Save(code, SaturatingAdd(DurationForGame(code), seconds), _recommendNotPlayedSettings);
  (void)savestore::Save(code, SaturatingAdd(TimesForGame(code), 1), _recommendAllSettings);
  // Comes after both saves. The argument may be this very member, as in AppLaunchComplete, so
  // gameCode must not be read past this point.
  _enterGameCode.reset();
  _enterTime = 0.0f;
}

void CompanionManager::set_TimeScale(float value) {
  // Also NaN reads as 0: a factor that is not a number would end every companion wait at once.
  _timeScale = value > 0.0f ? value : 0.0f;
}

// Companion waits.

bool CompanionWaitForSeconds::keepWaiting() {
  // With a factor of 1 and frames of 0.5 seconds, a wait of 2.0 reaches 0 on the fourth check,
  // which returns false. A factor of 0 subtracts nothing.
  waitTime -= engine::Time::deltaTime() * CompanionManager::Instance().TimeScale();
  return waitTime > 0.0f;
}

CompanionWaitForSeconds::operator engine::WaitWhile() const {
  // The lambda is mutable because each check lowers the waitTime of its captured copy.
  return engine::WaitWhile{[wait = *this]() mutable { return wait.keepWaiting(); }};
}

}  // namespace NV::GameLobby
