// The companion's saved state across a simulated restart and damaged files, town visits on the manual
// clock, the idle timer and the selection counter, and companion time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "companion/CompanionManager.h"
#include "companion/detail/companion_files.h"
#include "lobby/CoroutineAgent.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/time.h"
#include "platform/savestore/save_store.h"
#include "tests/common/log_capture.h"
#include "tests/companion/companion_test_support.h"

namespace {

namespace fs = std::filesystem;
using companion_test::CompanionTest;
using companion_test::Towns;
using NV::GameLobby::CompanionManager;
using NV::GameLobby::CompanionWaitForSeconds;
namespace detail = NV::GameLobby::detail;

// Reads the whole file without newline translation; a file that cannot be opened gives an empty
// string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The temporary stream closes at the end of the statement, so the bytes are written out before the
// caller goes on.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Adds direct access to the three save files, so that tests can damage or prefill them behind the
// model's back, and a trigger count that lives in the fixture and therefore outlasts a restart of
// the model.
class CompanionStateTest : public CompanionTest {
 protected:
  fs::path File(const char* name) const { return fs::path(detail::CompanionFolder()) / name; }
  savestore::Settings Settings(const char* name) const {
    return detail::CompanionFileSettings(detail::CompanionFolder(), name);
  }

  // A visit of `seconds` game seconds to `code`, entered (after a second of lobby) and left through the
  // model.
  void Visit(const std::string& code, double seconds) {
    Step(1.0);
    Model().EnterGame(code);
    Step(seconds);
    Model().LeaveGame(code);
  }

  int triggers = 0;
  // The callback is set on the current model only. After Restart the next model has none until a
  // test sets it again.
  void CountTriggers() {
    Model().Trigger = [this] { ++triggers; };
  }
};

// Saved state.

TEST_F(CompanionStateTest, SavedStateSurvivesARestartInTheThreeFiles) {
  Model().SetupTownItems(Towns({"town_a", "town_b"}));
  EXPECT_EQ(Model().AppLaunchCount(), 0);
  EXPECT_FALSE(Model().ShowVideoGuideComplete());
  EXPECT_FALSE(Model().ClickVideoGuideComplete());
  Model().AppLaunchComplete();
  Model().AppLaunchComplete();
  Model().SaveVideoGuideComplete();
  Visit("town_a", 12.5);
  Visit("town_a", 3.0);
  Visit("town_b", 1.0);

  // From here on the values can only come from the files: the model and the store's cached copies
  // are both gone.
  Restart();
  for (const char* name : {"Launch", "RecommendNotPlayed", "RecommendAll"}) {
    EXPECT_TRUE(fs::is_regular_file(File(name))) << name;
  }
  EXPECT_TRUE(Model().ValidGameCodes().empty());  // candidates come from the town list each start
  EXPECT_EQ(Model().AppLaunchCount(), 2);
  EXPECT_TRUE(Model().ShowVideoGuideComplete());
  EXPECT_FALSE(Model().ClickVideoGuideComplete());
  // Visits of 12.5 and 3.0 s add up to 15 whole seconds; the half second is not kept.
  EXPECT_EQ(Model().DurationForGame("town_a"), 15);
  EXPECT_EQ(Model().TimesForGame("town_a"), 2);
  EXPECT_EQ(Model().DurationForGame("town_b"), 1);
  EXPECT_EQ(Model().TimesForGame("town_b"), 1);
  // Setting the list up again keeps the records.
  Model().SetupTownItems(Towns({"town_a"}));
  EXPECT_EQ(Model().DurationForGame("town_a"), 15);
  // The click flag is stored apart from the show flag, which was already true above while this one
  // was still false.
  Model().SaveClickVideoGuideComplete();
  Restart();
  EXPECT_TRUE(Model().ClickVideoGuideComplete());
}

TEST_F(CompanionStateTest, ADamagedFileIsDeletedAtStartAndItsValuesStartAgain) {
  struct Row {
    const char* what;
    std::function<void(const fs::path&, const std::string& good)> spoil;
  };
  // Each row receives the path and the file's good contents, and leaves a different kind of damage
  // behind.
  const std::vector<Row> rows = {
      {"garbage", [](const fs::path& p, const std::string&) { WriteBytes(p, "not a save file at all"); }},
      {"empty", [](const fs::path& p, const std::string&) { WriteBytes(p, ""); }},
      {"truncated",
       [](const fs::path& p, const std::string& good) { WriteBytes(p, good.substr(0, good.size() / 2)); }},
      {"one byte flipped",
       [](const fs::path& p, const std::string& good) {
         std::string bad = good;
         // XOR with a nonzero value is certain to change the byte while the length stays the same,
         // so the file's size gives no hint of the damage.
         bad[bad.size() - 2] = static_cast<char>(bad[bad.size() - 2] ^ 0x5a);
         WriteBytes(p, bad);
       }},
      {"raw bytes in place of keys",
       [](const fs::path& p, const std::string&) {
         // Written through the store itself, so the file is well formed for the store but holds a
         // raw payload where the model expects keyed values.
         ASSERT_TRUE(savestore::SaveRaw(std::string_view("hello"), savestore::Settings{.path = p.string()}));
         // Drops what the store may remember from this save, so the model has to read the file
         // from disk.
         savestore::DiscardAllCachedFiles();
       }},
  };
  for (const char* damaged : {"Launch", "RecommendNotPlayed", "RecommendAll"}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(damaged) + ": " + row.what);
      // The model and the cache go before the folder does, so nothing of the previous combination
      // carries over into this one.
      Restart();
      fs::remove_all(detail::CompanionFolder());
      Model().SetupTownItems(Towns({"town_a"}));
      Model().AppLaunchComplete();
      Model().SaveVideoGuideComplete();
      Visit("town_a", 7.0);
      // Ends the session before the damage is done; otherwise the store could answer from its
      // cached copy and never look at the spoiled file.
      Restart();
      row.spoil(File(damaged), ReadBytes(File(damaged)));

      // Creating the model is the step under test: its start reads the files and deletes the
      // damaged one. It must come before the exists check, and that check before any new save,
      // which would create the file again.
      Model();
      const bool launchLost = std::string(damaged) == "Launch";
      const bool secondsLost = std::string(damaged) == "RecommendNotPlayed";
      const bool visitsLost = std::string(damaged) == "RecommendAll";
      EXPECT_EQ(fs::exists(File(damaged)), false) << "the damaged file stays";
      // Only the values of the damaged file fall back to their defaults. With Launch spoiled, the
      // launch count is 0 and the guide flag false, but the 7 s and the one visit remain.
      EXPECT_EQ(Model().AppLaunchCount(), launchLost ? 0 : 1);
      EXPECT_EQ(Model().ShowVideoGuideComplete(), !launchLost);
      EXPECT_EQ(Model().DurationForGame("town_a"), secondsLost ? 0 : 7);
      EXPECT_EQ(Model().TimesForGame("town_a"), visitsLost ? 0 : 1);

      // The file is written afresh and read at the next start.
      Model().AppLaunchComplete();
      Visit("town_a", 2.0);
      Restart();
      EXPECT_EQ(Model().AppLaunchCount(), launchLost ? 1 : 2);
      // The new 2 s add to the surviving 7 for 9, or stand alone when the seconds were lost.
      EXPECT_EQ(Model().DurationForGame("town_a"), secondsLost ? 2 : 9);
      EXPECT_EQ(Model().TimesForGame("town_a"), visitsLost ? 1 : 2);
    }
  }
}

TEST_F(CompanionStateTest, AValueOfAnotherTypeReadsAsItsDefault) {
  // Saved before the first Model() call, so the model starts on these values: text for a number, a
  // number for a flag, a flag for a number.
  ASSERT_TRUE(savestore::Save("LaunchCount", std::string("seven"), Settings("Launch")));
  ASSERT_TRUE(savestore::Save("ShowVideoGuideComplete", std::int32_t{1}, Settings("Launch")));
  ASSERT_TRUE(savestore::Save("town_a", true, Settings("RecommendNotPlayed")));
  // Must exist before the model is first used, because lines logged earlier are not collected.
  testing_support::LogCapture log;
  EXPECT_EQ(Model().AppLaunchCount(), 0);
  EXPECT_FALSE(Model().ShowVideoGuideComplete());
  EXPECT_EQ(Model().DurationForGame("town_a"), 0);
  EXPECT_TRUE(log.Contains("LaunchCount"));  // the store names the key it could not read
  // Saving replaces the unreadable text with a number, counted up from the default 0.
  Model().AppLaunchComplete();
  EXPECT_EQ(Model().AppLaunchCount(), 1);
}

// Town visits.

TEST_F(CompanionStateTest, AVisitAddsItsWholeSecondsAndOneVisit) {
  Step(5.0);
  Model().EnterGame("town_a");
  // The fraction is cut off, not rounded: 10.9 s counts as 10.
  Step(10.9);
  Model().LeaveGame("town_a");
  EXPECT_EQ(Model().DurationForGame("town_a"), 10);
  EXPECT_EQ(Model().TimesForGame("town_a"), 1);
}

TEST_F(CompanionStateTest, OnlyTheLeaveOfThePendingEntryCounts) {
  Step(1.0);
  Model().EnterGame("town_a");
  Step(2.0);
  // The second entry neither replaces town_a nor restarts its clock, which is why the visit ends
  // up as 2 + 3 = 5 s.
  Model().EnterGame("town_b");  // pending already: nothing changes
  Step(3.0);
  // A leave with another code, or with none, neither records anything nor closes the pending
  // visit.
  Model().LeaveGame("town_b");
  Model().LeaveGame(std::nullopt);
  EXPECT_EQ(Model().TimesForGame("town_b"), 0);
  EXPECT_EQ(Model().TimesForGame("town_a"), 0);
  Model().LeaveGame("town_a");
  EXPECT_EQ(Model().DurationForGame("town_a"), 5);
  EXPECT_EQ(Model().TimesForGame("town_a"), 1);
  Model().LeaveGame("town_a");  // closed already
  EXPECT_EQ(Model().TimesForGame("town_a"), 1);
  EXPECT_EQ(Model().DurationForGame("town_b"), 0);
}

TEST_F(CompanionStateTest, TheLaunchGreetingClosesThePendingEntry) {
  Step(1.0);
  Model().SetGameCodeFromGameBack("town_a");
  Model().EnterGame("town_a");
  Step(4.0);
  // Counts the launch and also ends the open visit just as LeaveGame would, with 4 s and one
  // visit. The game-back code survives this.
  Model().AppLaunchComplete();
  EXPECT_EQ(Model().AppLaunchCount(), 1);
  EXPECT_EQ(Model().TimesForGame("town_a"), 1);
  EXPECT_EQ(Model().DurationForGame("town_a"), 4);
  EXPECT_EQ(Model().GameCodeFromGameBack(), "town_a");
}

// Idle timer.

TEST_F(CompanionStateTest, TheIdleTimerFiresOnceAfterFifteenGameSeconds) {
  CountTriggers();
  Model().StartTimer();
  EXPECT_TRUE(Model().IsTimerRunning());
  // The steps lie on either side of 15 s, at 14.9 and 15.1, so rounding cannot decide the result.
  // Had the second StartTimer begun a new wait, nothing would fire at 15.1.
  Step(14.9);
  Model().StartTimer();  // running: does not restart
  EXPECT_EQ(triggers, 0);
  Step(0.2);
  EXPECT_EQ(triggers, 1);
  EXPECT_FALSE(Model().IsTimerRunning());
  Step(30.0);
  EXPECT_EQ(triggers, 1);
}

TEST_F(CompanionStateTest, TheIdleTimerRunsOnScaledGameTimeNotOnTheCompanionFactor) {
  CountTriggers();
  // A companion factor of 0 would stop a wait that used it, so the trigger below shows that the
  // timer ignores it.
  Model().set_TimeScale(0.0f);
  engine::Time::set_timeScale(0.5f);
  Model().StartTimer();
  // At half speed 29 s are 14.5 game seconds, just short of the limit; the next 1.5 s bring them
  // to 15.25.
  Step(29.0);
  EXPECT_EQ(triggers, 0);
  Step(1.5);
  EXPECT_EQ(triggers, 1);
}

TEST_F(CompanionStateTest, EverySecondSelectionChangeRestartsTheTimer) {
  CountTriggers();
  Model().StartTimer();
  Step(10.0);
  Model().AddCounterForTimer();  // the first leaves the 15 s running
  Step(5.1);
  EXPECT_EQ(triggers, 1);

  // Had the one change from the first timer carried over, the changes would pair up differently
  // and the third one below would restart the wait.
  Model().StartTimer();  // a new timer counts changes from 0
  Step(10.0);
  Model().AddCounterForTimer();
  Model().AddCounterForTimer();  // the second starts the 15 s again
  // The restart at 10 s leaves 14 s on the new wait. The third change does not restart it, so 1.1
  // s more makes 15.1 and fires.
  Step(14.0);
  EXPECT_EQ(triggers, 1);
  Model().AddCounterForTimer();  // the first since the restart
  Step(1.1);
  EXPECT_EQ(triggers, 2);
}

TEST_F(CompanionStateTest, StopAndResetOfTheTimer) {
  CountTriggers();
  Model().ResetTimer();  // stopped: nothing starts
  EXPECT_FALSE(Model().IsTimerRunning());
  Model().StartTimer();
  Step(10.0);
  // On a running timer the reset begins the 15 s anew, so the 10 s already waited no longer count.
  Model().ResetTimer();
  Step(14.9);
  EXPECT_EQ(triggers, 0);
  Step(0.2);
  EXPECT_EQ(triggers, 1);

  Model().StartTimer();
  Step(5.0);
  Model().StopTimer();
  // Stopping a stopped timer changes nothing.
  Model().StopTimer();
  Step(30.0);
  EXPECT_EQ(triggers, 1);
  EXPECT_FALSE(Model().IsTimerRunning());
}

TEST_F(CompanionStateTest, ATimerWithoutTriggerEndsQuietlyAndOneCanRestartItFromTheTrigger) {
  Model().StartTimer();
  Step(16.0);
  EXPECT_FALSE(Model().IsTimerRunning());
  // The trigger starts the next wait itself, as the companion does when it comes home.
  Model().Trigger = [this] {
    ++triggers;
    // StartTimer does nothing while a timer runs, so this works only because the finished timer no
    // longer counts as running when the trigger is called.
    Model().StartTimer();
  };
  Model().StartTimer();
  // Two separate steps, one for each wait: the second wait begins only when the first has fired.
  Step(15.1);
  Step(15.1);
  EXPECT_EQ(triggers, 2);
  EXPECT_TRUE(Model().IsTimerRunning());
}

TEST_F(CompanionStateTest, TheTimerDiesWithTheModel) {
  CountTriggers();
  Model().StartTimer();
  Restart();  // the model is disposed and deleted while its timer runs
  Step(20.0);
  EXPECT_EQ(triggers, 0);
  // And with its agent: a new agent does not inherit the old timer.
  Model().Trigger = [this] { ++triggers; };
  Model().StartTimer();
  // The coroutine goes with its agent. If the model still took its timer for running, the
  // StartTimer below would be ignored and the later 15.1 s would bring no trigger.
  NV::GameLobby::CoroutineAgent::Destroy();
  Step(0.1);
  EXPECT_FALSE(Model().IsTimerRunning());
  Model().StartTimer();
  EXPECT_TRUE(Model().IsTimerRunning());
  Step(15.1);
  EXPECT_EQ(triggers, 1);
}

// Selection counter.

TEST_F(CompanionStateTest, TenSettledSelectionsFireTheTriggerAndCountAgain) {
  CountTriggers();
  // Twelve is more than the ten that fire, so calls counted while closed would show up as a
  // trigger.
  for (int i = 0; i < 12; ++i) Model().AddCount();  // closed: counts nothing
  Model().StartCounter();
  for (int i = 0; i < 9; ++i) Model().AddCount();
  Model().StartCounter();  // open already: keeps the count
  EXPECT_EQ(triggers, 0);
  Model().AddCount();
  EXPECT_EQ(triggers, 1);
  // The counter stays open after firing and begins again at 0. Nine calls, a reset and nine more
  // stay silent; only the tenth after the reset fires.
  for (int i = 0; i < 9; ++i) Model().AddCount();
  Model().ResetCounter();
  for (int i = 0; i < 9; ++i) Model().AddCount();
  EXPECT_EQ(triggers, 1);
  Model().AddCount();
  EXPECT_EQ(triggers, 2);
  // If the five survived the stop, the nine after reopening would pass ten and fire.
  for (int i = 0; i < 5; ++i) Model().AddCount();
  Model().StopCounter();
  Model().StartCounter();  // reopened from 0
  for (int i = 0; i < 9; ++i) Model().AddCount();
  EXPECT_EQ(triggers, 2);
  Model().Trigger = nullptr;  // unset: the count completes without effect
  Model().AddCount();
  for (int i = 0; i < 9; ++i) Model().AddCount();
  EXPECT_EQ(triggers, 2);
}

// Companion time.

TEST_F(CompanionStateTest, TheTimeFactorIsNeverBelowZero) {
  struct Row {
    float set;
    float stored;
  };
  // NaN fails every ordered comparison, so a plain "below zero" test would let it through; it has
  // to be stored as 0 as well.
  for (const Row& row : std::vector<Row>{{-1.0f, 0.0f},
                                         {0.0f, 0.0f},
                                         {0.5f, 0.5f},
                                         {2.5f, 2.5f},
                                         {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                         {-std::numeric_limits<float>::infinity(), 0.0f}}) {
    Model().set_TimeScale(row.set);
    EXPECT_EQ(Model().TimeScale(), row.stored) << row.set;
  }
}

// A minimal component to run the wait on. `done` turns true only when the coroutine resumes after
// the wait.
class CompanionWaiter : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "CompanionWaiter"; }
  engine::Routine Wait(float seconds) {
    co_await CompanionWaitForSeconds(seconds);
    done = true;
  }
  bool done = false;
};

TEST_F(CompanionStateTest, ACompanionWaitRunsOnGameTimeTimesTheFactor) {
  struct Row {
    float factor;
    float gameScale;
    int frames;  // frames of 0.25 s until it ends
  };
  // Each frame adds 0.25 × factor × game scale to the 1 s wait: a factor of 0.5 adds 0.125 and
  // needs 8 frames, a factor of 2 adds 0.5 and needs 2. These values are exact in binary, so the
  // last frame lands precisely on 1.
  for (const Row& row :
       std::vector<Row>{{1.0f, 1.0f, 4}, {0.5f, 1.0f, 8}, {2.0f, 1.0f, 2}, {1.0f, 0.5f, 8}}) {
    SCOPED_TRACE(row.factor);
    Model().set_TimeScale(row.factor);
    engine::Time::set_timeScale(row.gameScale);
    auto* waiter = engine::GameObject::Create("waiter")->AddComponent<CompanionWaiter>();
    waiter->StartCoroutine(waiter->Wait(1.0f));
    // Runs one frame fewer than needed, checking after each that the wait has not ended early.
    for (int i = 1; i < row.frames; ++i) {
      Step(0.25);
      ASSERT_FALSE(waiter->done) << "frame " << i;
    }
    Step(0.25);
    EXPECT_TRUE(waiter->done);
    engine::Object::DestroyImmediate(waiter->gameObject());
  }
}

TEST_F(CompanionStateTest, AFactorOfZeroHoldsACompanionWait) {
  auto* waiter = engine::GameObject::Create("waiter")->AddComponent<CompanionWaiter>();
  waiter->StartCoroutine(waiter->Wait(0.5f));
  Step(0.25);
  Model().set_TimeScale(0.0f);  // paused halfway
  // 100 s at factor 0 add nothing to the 0.25 s already waited.
  for (int i = 0; i < 100; ++i) Step(1.0);
  EXPECT_FALSE(waiter->done);
  Model().set_TimeScale(1.0f);
  // Progress continues from the halfway point: 0.25 + 0.2 = 0.45 is still short of 0.5, and
  // another 0.1 passes it.
  Step(0.2);
  EXPECT_FALSE(waiter->done);
  Step(0.1);
  EXPECT_TRUE(waiter->done);
}

}  // namespace
