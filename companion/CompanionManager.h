#pragma once
// The companion's model: its saved state, the towns it may recommend and the weighted picks among them,
// the idle timer and the selection counter that fire its guide-and-recommend step, the play records of
// each town, and the companion time factor. It has no screen; the companion's controller drives it, the
// lobby shell tells it when a town starts and ends, and the town catalogue hands it the town list.
//
// Saved state lives in three save-store files under P/"App"/"Companion" ("Launch", "RecommendNotPlayed",
// "RecommendAll"), each opened with the File location: every save writes the file at once and every load
// reads it. A file that cannot be read when the model is built is deleted and its values start again from
// their defaults.
//
// Process-wide (`Instance()`); main thread only. Random draws come from an injectable source, so that the
// picks can be replayed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "lobby/CoroutineAgent.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/savestore/settings.h"

namespace NV::GameLobby {

class TownItem;

class CompanionManager : public RLFramework::Singleton<CompanionManager> {
 public:
  // A uniform random integer in [minInclusive, maxInclusive]; the model never asks with min > max. An
  // injected source must keep to that range.
  using RandomSource = std::function<std::int32_t(std::int32_t minInclusive, std::int32_t maxInclusive)>;

  // Settled selections that fire `Trigger`.
  static constexpr std::int32_t s_CounterTriggerValue = 10;
  // Game seconds (the engine's scaled time, not the companion factor) the idle timer waits.
  static constexpr float kIdleSeconds = 15.0f;

  // The app-launch greeting has been started in this process (set by the companion's controller).
  bool IsAppLaunched = false;
  // What the idle timer and the selection counter fire; the controller sets its guide-and-recommend step.
  std::function<void()> Trigger{};

  // Replaces the random source; null restores the model's own generator, seeded from the system.
  void SetRandomSource(RandomSource source);
  // A uniform random integer in [minInclusive, maxInclusive] from the same source, for the companion's
  // own choices (idle animations, faces, skills); min <= max.
  std::int32_t RandomRange(std::int32_t minInclusive, std::int32_t maxInclusive) {
    return Draw(minInclusive, maxInclusive);
  }

  // Appends the recommendation candidates: every item of `item_type` 0 whose code is not blacklisted
  // ("town_castle"), in list order (a code listed twice is appended twice; the list is not cleared first). A
  // code that has no play record yet gets 0 seconds and 0 visits saved. Null items are skipped.
  void SetupTownItems(const std::vector<std::shared_ptr<TownItem>>& townItems);
  // The candidates, in the order they were appended.
  const std::vector<std::string>& ValidGameCodes() const { return _validGameCodeList; }

  // Completed app-launch greetings (0 when none is saved).
  std::int32_t AppLaunchCount();
  // Saves one more completed greeting, then closes any pending town entry as `LeaveGame` would.
  void AppLaunchComplete();
  // The video-button guide: shown by the companion / tapped by the child. Both false until saved.
  bool ShowVideoGuideComplete();
  void SaveVideoGuideComplete();
  bool ClickVideoGuideComplete();
  void SaveClickVideoGuideComplete();

  // The town the child has just left, for the welcome-back greeting; empty when none.
  void SetGameCodeFromGameBack(const std::string& gameCode) { _gameCodeFromGameBack = gameCode; }
  const std::optional<std::string>& GameCodeFromGameBack() const { return _gameCodeFromGameBack; }
  // A town's own welcome-back clip: "gameback_01.mp3" or "gameback_02.mp3", drawn uniformly.
  std::string GameAudioPathForGameBack();
  // The shared welcome-back clip: "Audios/Companion/gameback_101" to "..._103", drawn uniformly.
  std::string CommonAudioNameForGameBack();

  // One town among the least played: the candidates with at most 30, else 60, 120 or 300 seconds played,
  // else every candidate, each weighing the same. Nothing when there are no candidates.
  std::optional<std::string> RecommendNotPlayedGameCode();
  // Two different candidate entries, each weighing max(100 - 10 x visits, 10), drawn one after the other.
  // Both stay empty with fewer than two candidates.
  void RecommendAllGameCode(std::optional<std::string>& gameCode1, std::optional<std::string>& gameCode2);

  // The idle timer: after `kIdleSeconds` without a restart it fires `Trigger`. Start does nothing while
  // it runs; Reset restarts a running timer and does nothing to a stopped one; every second selection
  // change seen by `AddCounterForTimer` restarts it. It runs on `CoroutineAgent`, across scene loads.
  void StartTimer();
  void StopTimer();
  void ResetTimer();
  void AddCounterForTimer();
  bool IsTimerRunning() const;

  // The selection counter: while open, every `s_CounterTriggerValue`th settled selection fires `Trigger`
  // and the count starts again.
  void StartCounter();
  void AddCount();
  void ResetCounter();
  void StopCounter();

  // How to answer a tap on the companion: true for a face change, false for a recommendation; never more
  // than two face changes in a row.
  bool ClickNukoBehaviour();
  // 0: recommend a little-played town, 1: recommend two towns, 2: show a skill; drawn uniformly.
  std::int32_t GuideAndRecommendBehaviour();

  // A town has started: it becomes the pending entry with the current game time, unless one is pending.
  void EnterGame(const std::string& gameCode);
  // The child came back from `gameCode`: when it is the pending entry, adds the whole game seconds since
  // the entry and one visit to its records and closes the entry. Any other code, no pending entry, or a
  // clock that went back changes nothing (in the last case the entry stays pending).
  void LeaveGame(const std::optional<std::string>& gameCode);

  // The play records, and the weights the two picks would give a code now (0 for a non-candidate). For
  // the town cells' debug texts; they draw nothing.
  std::int32_t DurationForGame(const std::string& code);
  std::int32_t TimesForGame(const std::string& code);
  std::int32_t WeightForNotPlayed(const std::string& code);
  std::int32_t WeightListForAll(const std::string& code);

  // The companion time factor: 1 normally, 0 while the companion is paused; a negative value is stored
  // as 0.
  float TimeScale() const { return _timeScale; }
  void set_TimeScale(float value);

  // Stops the idle timer, then forgets the instance (the next `Instance()` builds the model again).
  void Dispose() override;

 private:
  friend class RLFramework::Singleton<CompanionManager>;
  CompanionManager();
  ~CompanionManager() override;

  struct Weighted {
    std::string code{};
    std::int32_t weight = 0;
  };
  std::vector<Weighted> NotPlayedPool();
  std::vector<Weighted> AllPool();
  std::int32_t Draw(std::int32_t minInclusive, std::int32_t maxInclusive);
  // The first entry at which the running sum of weights reaches a draw in [1, total].
  std::optional<std::size_t> PickIndex(const std::vector<Weighted>& pool);
  std::int32_t LoadInt(const std::string& key, const savestore::Settings& settings);
  bool LoadBool(const std::string& key, const savestore::Settings& settings);
  void StartTimerRoutine();
  engine::Routine TimerRoutine();

  savestore::Settings _appLaunchCountSettings{};
  savestore::Settings _recommendNotPlayedSettings{};
  savestore::Settings _recommendAllSettings{};
  std::vector<std::string> _validGameCodeList{};
  std::set<std::string> _blacklist{};
  float _timeScale = 1.0f;
  std::optional<std::string> _gameCodeFromGameBack{};
  engine::Coroutine _coTimer{};
  // The agent the timer runs on, to stop it there.
  engine::Ref<CoroutineAgent> _timerAgent{};
  std::int32_t _counterForTimer = 0;
  bool _counterOpen = false;
  std::int32_t _counter = 0;
  std::int32_t _changeFaceCount = 0;
  std::optional<std::string> _enterGameCode{};
  float _enterTime = 0.0f;

  RandomSource _random{};
  std::mt19937 _ownGenerator{std::random_device{}()};
};

// A wait of companion time for a frame routine: `co_await CompanionWaitForSeconds(2.0f);`. From the frame
// after it starts, each frame takes the frame's game-time step times the companion time factor off
// `waitTime`, and the routine resumes once nothing is left; a factor of 0 holds it where it is.
class CompanionWaitForSeconds {
 public:
  explicit CompanionWaitForSeconds(float time) : waitTime(time) {}

  // One frame's check: takes this frame's companion step off `waitTime`; true while time is left.
  bool keepWaiting();
  // The wait as the routine scheduler runs it; the copy it holds counts down on its own.
  operator engine::WaitWhile() const;  // NOLINT(google-explicit-constructor)

  // Seconds of companion time still to wait.
  float waitTime = 0.0f;
};

}  // namespace NV::GameLobby
