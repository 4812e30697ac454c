// App timers: firing tables on steady ticks, ids, the system timer, pauses, removal and additions during
// a pass, object destruction, catch-up after stalls, and callbacks that throw or clean up.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "extensions/AppTimerManager.h"
#include "extensions/AppTimerWatcher.h"
#include "extensions/GameObjectScheduleExtension.h"
#include "platform/engine/game_object.h"
#include "tests/common/engine_fixture.h"

namespace {

using engine::GameObject;
using NV::Third::Extension::AppTimer;
using NV::Third::Extension::AppTimerManager;
using NV::Third::Extension::AppTimerWatcher;
using Ext = NV::Third::Extension::GameObjectScheduleExtension;

struct Fire {
  int tick = 0;
  int guid = 0;
  float dt = 0;
  std::string userdata;
};

class AppTimerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The manager lives for the whole process while each test has a fresh engine whose clock starts at
    // 0 again: forget the last test's timers and restart both deltas on this clock (away from 0, which
    // the manager reads as "never ticked").
    mgr().clean();
    clock().Advance(1.0);
    mgr().RefreshTime();
    obj = GameObject::Create("Owner");
  }
  void TearDown() override {
    mgr().clean();
    EngineTest::TearDown();
  }

  static AppTimerManager& mgr() { return AppTimerManager::shared_instance(); }

  // Advances the clock by `seconds` and runs one tick of the per-frame list (or of the fixed list).
  void Tick(double seconds = 0.25) {
    ++tick;
    clock().Advance(seconds);
    mgr().normalUpdate();
  }
  void FixTick(double seconds = 0.25) {
    ++tick;
    clock().Advance(seconds);
    mgr().fixUpdate();
  }

  // A callback that records each firing into `out` with the current tick.
  AppTimer::GameObjectSchedulerCallback Record(std::vector<Fire>& out) {
    return [this, &out](int guid, float dt, const std::string& userdata) {
      out.push_back({tick, guid, dt, userdata});
    };
  }
  static std::vector<int> Ticks(const std::vector<Fire>& fires) {
    std::vector<int> out;
    for (const Fire& f : fires) out.push_back(f.tick);
    return out;
  }

  GameObject* obj = nullptr;
  int tick = 0;
};

struct TickCase {
  const char* name;
  bool fixed;
  std::function<int(GameObject*, AppTimer::GameObjectSchedulerCallback)> make;
  float intval;
  int ticks;
  std::vector<int> fires;
};

TEST_F(AppTimerTest, FiresOnExpectedTicksOfQuarterSecond) {
  const std::vector<TickCase> cases = {
      {"after 1s", false, [](GameObject* o, auto cb) { return Ext::after(o, 1.0f, cb, "u"); }, 0, 8, {4}},
      {"after 0s", false, [](GameObject* o, auto cb) { return Ext::after(o, 0.0f, cb, "u"); }, 0, 4, {1}},
      {"schedule 1s",
       false,
       [](GameObject* o, auto cb) { return Ext::schedule(o, 1.0f, cb, "u"); },
       1.0f,
       12,
       {1, 4, 8, 12}},
      {"schedule 0s",
       false,
       [](GameObject* o, auto cb) { return Ext::schedule(o, 0.0f, cb, "u"); },
       0,
       5,
       {1, 2, 3, 4, 5}},
      {"schedule_after 0.5s then 1s",
       false,
       [](GameObject* o, auto cb) { return Ext::schedule_after(o, 0.5f, 1.0f, cb, "u"); },
       1.0f,
       10,
       {2, 5, 9}},
      {"fix_after 1s",
       true,
       [](GameObject* o, auto cb) { return Ext::fix_after(o, 1.0f, cb, "u"); },
       0,
       8,
       {4}},
      {"fix_schedule 0.5s",
       true,
       [](GameObject* o, auto cb) { return Ext::fix_schedule(o, 0.5f, cb, "u"); },
       0.5f,
       8,
       {1, 2, 4, 6, 8}},
      {"fix_schedule_after 1s then 0.5s",
       true,
       [](GameObject* o, auto cb) { return Ext::fix_schedule_after(o, 1.0f, 0.5f, cb, "u"); },
       0.5f,
       8,
       {4, 5, 7}},  // the tick that ends the delay also counts towards the interval
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(c.name);
    mgr().clean();
    mgr().RefreshTime();
    tick = 0;
    std::vector<Fire> fires;
    const int id = c.make(obj, Record(fires));
    ASSERT_NE(id, 0);
    for (int i = 0; i < c.ticks; ++i) c.fixed ? FixTick() : Tick();
    EXPECT_EQ(Ticks(fires), c.fires);
    for (const Fire& f : fires) {
      EXPECT_EQ(f.guid, id);
      EXPECT_EQ(f.dt, c.intval);  // the interval, never the elapsed time
      EXPECT_EQ(f.userdata, "u");
    }
    // The other list never advances this timer.
    const size_t before = fires.size();
    for (int i = 0; i < 8; ++i) c.fixed ? Tick() : FixTick();
    EXPECT_EQ(fires.size(), before);
  }
}

TEST_F(AppTimerTest, IdsCountUpAcrossBothListsAndAreNeverReusedAfterClean) {
  auto nothing = [](int, float, const std::string&) {};
  const int first = Ext::after(obj, 1, nothing);
  EXPECT_GE(first, 1);
  EXPECT_EQ(AppTimerManager::schedulerGuid, first);
  EXPECT_EQ(Ext::fix_schedule(obj, 1, nothing), first + 1);
  Ext::register_system_timer(obj, nothing);  // id 0, takes nothing from the counter
  mgr().clean();
  EXPECT_EQ(Ext::schedule(obj, 1, nothing), first + 2);

  // Refused requests return 0 and use up no id.
  GameObject* dead = GameObject::Create("Dead");
  GameObject::DestroyImmediate(dead);
  EXPECT_EQ(Ext::after(nullptr, 1, nothing), 0);
  EXPECT_EQ(Ext::after(dead, 1, nothing), 0);
  EXPECT_EQ(Ext::after(obj, 1), 0);  // no callback
  EXPECT_EQ(Ext::schedule(obj, 1, nullptr), 0);
  EXPECT_EQ(Ext::fix_after(obj, 1, nothing), first + 3);

  EXPECT_FALSE(Ext::unschedule(obj, first + 100));
  EXPECT_TRUE(Ext::unschedule(nullptr, first + 3));  // found by id alone
}

TEST_F(AppTimerTest, OneWatcherPerObjectWhateverTheNumberOfTimers) {
  auto nothing = [](int, float, const std::string&) {};
  Ext::after(obj, 1, nothing);
  Ext::schedule(obj, 1, nothing);
  Ext::fix_after(obj, 1, nothing);
  EXPECT_EQ(obj->GetComponents<AppTimerWatcher>().size(), 1u);
}

TEST_F(AppTimerTest, SystemTimerFiresEveryFrameTickWithIdZeroEvenUnderGlobalPause) {
  std::vector<Fire> fires;
  Ext::register_system_timer(nullptr, Record(fires));
  mgr().Pause();
  Tick();
  Tick();
  FixTick();  // not a per-frame tick
  ASSERT_EQ(Ticks(fires), (std::vector<int>{1, 2}));
  EXPECT_EQ(fires[0].guid, 0);
  EXPECT_EQ(fires[0].dt, 0);
  EXPECT_EQ(fires[0].userdata, "");

  mgr().PauseSystemTimer();
  Tick();
  mgr().ResumeSystemTimer();
  Tick();
  EXPECT_EQ(Ticks(fires), (std::vector<int>{1, 2, 5}));

  // Replacing it with a null callback fires nothing; clean drops it.
  std::vector<Fire> second;
  Ext::register_system_timer(nullptr, Record(second));
  Tick();
  mgr().clean();
  Tick();
  EXPECT_EQ(Ticks(second), (std::vector<int>{6}));
  EXPECT_EQ(fires.size(), 3u);
  Ext::register_system_timer(nullptr, nullptr);
  Tick();
  EXPECT_FALSE(mgr().pauseAllTimer);  // cleared by clean
}

TEST_F(AppTimerTest, GlobalPauseStopsAllButExemptTimersWhichResumeWhereTheyStopped) {
  std::vector<Fire> common, exempt;
  Ext::after(obj, 1.0f, Record(common));
  Ext::after(obj, 1.0f, Record(exempt), "", /*no_common_pause=*/true);
  struct Row {
    int tick;
    bool pause;  // the global pause during this tick
  };
  for (const Row& s : std::vector<Row>{{1, false},
                                       {2, false},
                                       {3, true},
                                       {4, true},
                                       {5, true},
                                       {6, true},
                                       {7, false},
                                       {8, false},
                                       {9, false}}) {
    if (s.pause) {
      mgr().Pause();
    } else {
      mgr().Resume();
    }
    Tick();
  }
  EXPECT_EQ(Ticks(exempt), (std::vector<int>{4}));
  EXPECT_EQ(Ticks(common), (std::vector<int>{8}));  // 0.5 s left when paused after tick 2
}

TEST_F(AppTimerTest, KilledTimerSkippedUnderGlobalPauseStaysUntilResumed) {
  auto nothing = [](int, float, const std::string&) {};
  const int id = Ext::schedule(obj, 0.25f, nothing);
  mgr().Pause();
  EXPECT_TRUE(Ext::unschedule(obj, id));
  Tick();
  EXPECT_NE(mgr().GetContainer(obj->GetInstanceID(), true, false), nullptr);
  mgr().Resume();
  Tick();
  EXPECT_EQ(mgr().GetContainer(obj->GetInstanceID(), true, false), nullptr);
}

TEST_F(AppTimerTest, PausedTimerKeepsItsContainerAndIsStillRemovedWhenKilled) {
  std::vector<Fire> fires;
  const int id = Ext::schedule(obj, 0.5f, Record(fires));
  Tick();  // fires; the tick's 0.25 s already count towards the next
  Ext::pause_scheduler(obj, id);
  Tick();
  Tick();
  EXPECT_NE(mgr().GetContainer(obj->GetInstanceID(), true, false), nullptr);
  Ext::resume_scheduler(obj, id);
  Tick();
  Tick();
  EXPECT_EQ(Ticks(fires), (std::vector<int>{1, 4}));

  Ext::pause_scheduler(obj, id);
  Ext::unschedule(obj, id);
  Tick();
  EXPECT_EQ(mgr().GetContainer(obj->GetInstanceID(), true, false), nullptr);
}

TEST_F(AppTimerTest, TimerRemovedByAnEarlierCallbackOfTheSamePassNeverFires) {
  // Passes go from the last container to the first and, inside one, from the last timer to the first:
  // the later timer's callback runs first and removes the earlier one.
  GameObject* second = GameObject::Create("Second");
  std::vector<Fire> victims;
  const int same_object = Ext::after(obj, 0, Record(victims));
  const int other_object = Ext::schedule(obj, 0, Record(victims));
  Ext::after(obj, 0, [&](int, float, const std::string&) { Ext::unschedule(nullptr, same_object); });
  Ext::after(second, 0, [&](int, float, const std::string&) { Ext::unschedule(nullptr, other_object); });
  Tick();
  Tick();
  EXPECT_TRUE(victims.empty());
  EXPECT_EQ(mgr().GetContainer(obj->GetInstanceID(), true, false), nullptr);
}

TEST_F(AppTimerTest, TimerAddedByACallbackIsFirstVisitedOnTheNextTick) {
  std::vector<Fire> fires;
  GameObject* later = GameObject::Create("Later");
  Ext::after(obj, 0, [&](int, float, const std::string&) {
    Ext::schedule(obj, 0, Record(fires));    // same container, appended behind the running pass
    Ext::schedule(later, 0, Record(fires));  // new container, appended behind the running pass
  });
  Tick();
  EXPECT_TRUE(fires.empty());
  Tick();
  EXPECT_EQ(Ticks(fires), (std::vector<int>{2, 2}));
}

TEST_F(AppTimerTest, DestroyingTheObjectStopsItsTimersInBothLists) {
  std::vector<Fire> fires;
  Ext::schedule(obj, 0, Record(fires));
  Ext::fix_schedule(obj, 0, Record(fires));
  Tick();
  FixTick();
  ASSERT_EQ(fires.size(), 2u);
  const int id = obj->GetInstanceID();

  GameObject::Destroy(obj);
  Step(0);  // the destroy step of a frame runs the watcher
  Tick();
  EXPECT_EQ(mgr().GetContainer(id, true, false), nullptr);
  EXPECT_NE(mgr().GetContainer(id, false, false), nullptr);  // not visited by a fixed tick yet
  FixTick();
  EXPECT_EQ(mgr().GetContainer(id, false, false), nullptr);
  EXPECT_EQ(fires.size(), 2u);
}

TEST_F(AppTimerTest, DestroyingAnObjectThatWasNeverActiveStopsItsTimersToo) {
  // Such an object's watcher never woke, so it hears nothing of the destruction.
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->SetActive(false);
  std::vector<Fire> fires;
  Ext::schedule(hidden, 0, Record(fires));
  Ext::fix_schedule(hidden, 0, Record(fires));
  const int id = hidden->GetInstanceID();
  GameObject::DestroyImmediate(hidden);
  Tick();
  FixTick();
  EXPECT_TRUE(fires.empty());
  EXPECT_EQ(mgr().GetContainer(id, true, false), nullptr);
  EXPECT_EQ(mgr().GetContainer(id, false, false), nullptr);
}

TEST_F(AppTimerTest, ObjectDestroyedByItsOwnCallbackStopsItsOtherTimersInThatPass) {
  std::vector<Fire> fires;
  Ext::schedule(obj, 0, Record(fires));
  Ext::after(obj, 0, [&](int, float, const std::string&) { GameObject::DestroyImmediate(obj); });
  Tick();
  Tick();
  EXPECT_TRUE(fires.empty());
}

TEST_F(AppTimerTest, FirstTickHasDeltaZeroAndAStallIsCaughtUpOneFiringPerTick) {
  std::vector<Fire> fires;
  Ext::schedule(obj, 1.0f, Record(fires));
  mgr().lastNormalTime = 0;  // as at start-up: never ticked
  struct Row {
    double advance;
    bool fires;
  };
  const std::vector<Row> rows = {
      {5.0, true},    // first tick: delta 0, the 5 s are not charged; fires with delay 0
      {0.25, false},  //
      {3.0, true},    // stall: 2.25 s overdue
      {0.25, true},   // catching up
      {0.25, true},   // catching up
      {0.25, true},   // on schedule again
      {0.25, false},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const size_t before = fires.size();
    Tick(rows[i].advance);
    if (i == 0) {
      EXPECT_EQ(mgr().currentNormalDeltaTime, 0);
    }
    EXPECT_EQ(fires.size() - before, rows[i].fires ? 1u : 0u);
  }
}

TEST_F(AppTimerTest, RefreshTimeKeepsTheGapOutOfTheNextTicks) {
  std::vector<Fire> frame, fixed;
  Ext::after(obj, 1.0f, Record(frame));
  Ext::fix_after(obj, 1.0f, Record(fixed));
  clock().Advance(5.0);
  mgr().RefreshTime();
  for (int i = 0; i < 4; ++i) {
    ++tick;
    clock().Advance(0.25);
    mgr().normalUpdate();
    mgr().fixUpdate();
  }
  EXPECT_EQ(mgr().currentNormalDeltaTime, 0.25f);
  EXPECT_EQ(mgr().currentFixDeltaTime, 0.25f);
  EXPECT_EQ(Ticks(frame), (std::vector<int>{4}));
  EXPECT_EQ(Ticks(fixed), (std::vector<int>{4}));
}

TEST_F(AppTimerTest, CallbackExceptionEndsThePassAndTheRestRunOnTheNextTick) {
  GameObject* thrower = GameObject::Create("Thrower");
  GameObject* first_visited = GameObject::Create("FirstVisited");
  std::vector<Fire> before_thrower, after_thrower;
  int throws = 0;
  Ext::after(obj, 0, Record(after_thrower));  // visited last
  Ext::after(thrower, 0, [&](int, float, const std::string&) {
    ++throws;
    throw std::runtime_error("town script failed");
  });
  Ext::after(first_visited, 0, Record(before_thrower));

  ++tick;
  clock().Advance(0.25);
  EXPECT_THROW(mgr().normalUpdate(), std::runtime_error);
  EXPECT_EQ(before_thrower.size(), 1u);
  EXPECT_TRUE(after_thrower.empty());

  Tick();
  EXPECT_EQ(Ticks(after_thrower), (std::vector<int>{2}));
  EXPECT_EQ(throws, 1);  // a one-shot that threw is already killed
  EXPECT_EQ(mgr().GetContainer(thrower->GetInstanceID(), true, false), nullptr);
}

TEST_F(AppTimerTest, CleanFromACallbackForgetsEverythingButKeepsTimersMadeAfterIt) {
  GameObject* other = GameObject::Create("Other");
  GameObject* fresh = GameObject::Create("Fresh");
  std::vector<Fire> forgotten, kept;
  // The only container left for the pass after `other`'s: its callback cleans, then makes a new timer,
  // whose container then sits where this one was.
  Ext::fix_after(obj, 0, [&](int, float, const std::string&) {
    mgr().clean();
    Ext::fix_schedule(fresh, 0, Record(kept));
  });
  Ext::fix_schedule(other, 0, Record(forgotten));
  FixTick();
  EXPECT_EQ(forgotten.size(), 1u);  // `other` was visited before the clean
  ASSERT_NE(mgr().GetContainer(fresh->GetInstanceID(), false, false), nullptr);
  FixTick();
  FixTick();
  EXPECT_EQ(Ticks(kept), (std::vector<int>{2, 3}));
  EXPECT_EQ(forgotten.size(), 1u);
}

}  // namespace
