// Routines: when each kind of wait resumes, stopping, nesting and failures.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/async_operation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/time.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using engine::Routine;

// Writes a frame-stamped entry for each Update and LateUpdate. Routines add their own entries to
// the same list, so one comparison shows where in the frame they resumed.
struct Host : engine::MonoBehaviour {
  std::vector<std::string> trace;
  void Update() override { trace.push_back("U" + std::to_string(engine::Time::frameCount())); }
  void LateUpdate() override { trace.push_back("L" + std::to_string(engine::Time::frameCount())); }
};

// The members are public because the routine lambdas reach them through a RoutineTest pointer,
// which a derived test class may not do with protected members.
class RoutineTest : public testing_support::EngineTest {
 public:
  // Steps once before the host exists, so tests start in frame 1, the host has no entries for that
  // frame, and the first Step in a test is frame 2.
  void SetUp() override {
    EngineTest::SetUp();
    Step(0);  // frame 1: time starts
    host = engine::GameObject::Create("host")->AddComponent<Host>();
  }
  Host* host = nullptr;
  std::vector<std::string> marks;
  // Joins a label and the current frame, so "b@2" means the routine passed that point in frame 2.
  void Mark(const std::string& m) { marks.push_back(m + "@" + std::to_string(engine::Time::frameCount())); }
};

TEST_F(RoutineTest, RunsAtOnceToFirstWaitThenResumesAfterUpdateNextFrame) {
  // The lambda takes its data as parameters and captures nothing. A coroutine copies its
  // parameters into its own frame, but captures stay in the lambda object, which is a temporary
  // here and is gone before the routine resumes.
  host->StartCoroutine([](RoutineTest* t) -> Routine {
    t->Mark("a");
    co_await engine::WaitForNextFrame{};
    t->Mark("b");
    t->host->trace.push_back("R");
  }(this));
  EXPECT_EQ(marks, (std::vector<std::string>{"a@1"}));
  Step(0.016);
  EXPECT_EQ(marks, (std::vector<std::string>{"a@1", "b@2"}));
  // Resumed after Update, before LateUpdate.
  EXPECT_EQ(host->trace, (std::vector<std::string>{"U2", "R", "L2"}));
}

TEST_F(RoutineTest, WaitKindsTable) {
  struct Row {
    const char* name;
    // A factory and not a ready routine, because the routine may only be made and started once the
    // row's own engine is set up.
    std::function<Routine(RoutineTest*)> make;
    float time_scale;
    double step;
    int expected_frame;  // frame in which the routine finishes
  };
  const std::vector<Row> rows = {
      {"game seconds at scale 1",
       [](RoutineTest* t) -> Routine {
         co_await engine::WaitForSeconds{1.0f};
         t->Mark("done");
       },
       1.0f, 0.25, 5},  // frames 2..5 add 0.25 s each
      {"game seconds at scale 0.5 take twice as long",
       [](RoutineTest* t) -> Routine {
         // Each step adds 0.25 * 0.5 = 0.125 s of game time, so 1 s takes eight frames, 2 to 9.
         co_await engine::WaitForSeconds{1.0f};
         t->Mark("done");
       },
       0.5f, 0.25, 9},
      {"real seconds ignore a time scale of 0",
       [](RoutineTest* t) -> Routine {
         // Game time stands still at scale 0, but four steps of 0.25 real seconds still add up to
         // 1 s in frame 5.
         co_await engine::WaitForSecondsRealtime{1.0f};
         t->Mark("done");
       },
       0.0f, 0.25, 5},
      {"zero seconds still waits one frame",
       [](RoutineTest* t) -> Routine {
         co_await engine::WaitForSeconds{0.0f};
         t->Mark("done");
       },
       1.0f, 0.25, 2},
  };
  for (const auto& row : rows) {
    // Gives each row a fresh host and a frame count that starts again at 1, which the expected
    // frames count from.
    SetUp();
    engine::Time::set_timeScale(row.time_scale);
    // The routine starts in frame 1 at time 0; keep stepping until it marks.
    host->StartCoroutine(row.make(this));
    // Ends the loop after 99 steps if the routine never marks; the size check below then fails
    // instead of the test hanging.
    int guard = 0;
    while (marks.empty() && ++guard < 100) Step(row.step);
    ASSERT_EQ(marks.size(), 1u) << row.name;
    EXPECT_EQ(marks[0], "done@" + std::to_string(row.expected_frame)) << row.name;
    TearDown();
    // SetUp doesn't clear the marks, and a leftover one would end the next row's stepping loop at
    // once.
    marks.clear();
  }
}

TEST_F(RoutineTest, WaitUntilAndWhileAreCheckedEachFrame) {
  bool ready = false;
  host->StartCoroutine([](RoutineTest* t, bool* r) -> Routine {
    co_await engine::WaitUntil{[r] { return *r; }};
    t->Mark("until");
    co_await engine::WaitWhile{[r] { return *r; }};
    t->Mark("while");
  }(this, &ready));
  // Frames 2 to 4: the condition is false in each, so nothing is marked.
  StepFrames(3);
  EXPECT_TRUE(marks.empty());
  ready = true;
  Step();
  EXPECT_EQ(marks, (std::vector<std::string>{"until@5"}));
  // In frame 6 the flag is still true, so WaitWhile goes on waiting; clearing it lets the routine
  // finish in frame 7.
  Step();
  ready = false;
  Step();
  EXPECT_EQ(marks, (std::vector<std::string>{"until@5", "while@7"}));
}

// A condition that owns heap memory, named before it is awaited as routine.h asks: its storage lives
// through the wait (the sanitized build would report a double free otherwise).
TEST_F(RoutineTest, NamedConditionsOwningMemorySurviveTheWait) {
  // Shared between the test and the routine, which keeps its own copy of the pointer in its frame.
  auto flag = std::make_shared<bool>(false);
  host->StartCoroutine([](RoutineTest* t, std::shared_ptr<bool> f) -> Routine {
    // The padding makes the condition own heap memory, and the size test inside it reads that
    // memory on each check, so damaged or freed captures would show.
    engine::WaitUntil until{[f, pad = std::vector<int>(256, 1)] { return *f && pad.size() == 256; }};
    co_await until;
    t->Mark("until");
    engine::WaitWhile during{[f, pad = std::string(300, 'x')] { return *f && pad.size() == 300; }};
    co_await during;
    t->Mark("while");
  }(this, flag));
  StepFrames(2);
  *flag = true;
  Step();
  *flag = false;
  Step();
  EXPECT_EQ(marks.size(), 2u);
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrameAfterLateUpdate) {
  // The second wait begins while frame 2 is ending. It must hold until the end of frame 3, or both
  // entries would land in one frame.
  host->StartCoroutine([](RoutineTest* t) -> Routine {
    co_await engine::WaitForEndOfFrame{};
    t->host->trace.push_back("E");
    co_await engine::WaitForEndOfFrame{};
    t->host->trace.push_back("E");
  }(this));
  Step();
  Step();
  EXPECT_EQ(host->trace, (std::vector<std::string>{"U2", "L2", "E", "U3", "L3", "E"}));
}

TEST_F(RoutineTest, NestedRoutineIsAwaitedAndParentResumesWhenItEnds) {
  auto child = [](RoutineTest* t) -> Routine {
    t->Mark("child-start");
    co_await engine::WaitForNextFrame{};
    t->Mark("child-end");
  };
  // The child lambda is passed as a parameter too, so the parent's frame holds its own copy. The
  // child starts within the StartCoroutine call, and the parent goes on in the frame the child
  // ends, with no extra frame between.
  host->StartCoroutine([](RoutineTest* t, auto child) -> Routine {
    co_await child(t);
    t->Mark("parent");
  }(this, child));
  Step();
  EXPECT_EQ(marks, (std::vector<std::string>{"child-start@1", "child-end@2", "parent@2"}));
}

TEST_F(RoutineTest, AsyncOperationResumesOnceDone) {
  auto op = std::make_shared<engine::AsyncOperation>();
  host->StartCoroutine([](RoutineTest* t, std::shared_ptr<engine::AsyncOperation> op) -> Routine {
    co_await op;
    t->Mark("done");
  }(this, op));
  StepFrames(2);
  EXPECT_TRUE(marks.empty());
  // Called in frame 3, but the mark reads frame 4: completing doesn't run the waiting routine on
  // the spot, the next frame does.
  op->Complete();
  Step();
  EXPECT_EQ(marks, (std::vector<std::string>{"done@4"}));
  // An operation that is already done does not suspend.
  host->StartCoroutine([](RoutineTest* t, std::shared_ptr<engine::AsyncOperation> op) -> Routine {
    co_await op;
    t->Mark("again");
  }(this, op));
  // No frame is stepped after the second start, so the routine must have run to its end inside
  // StartCoroutine.
  EXPECT_EQ(marks.back(), "again@4");
}

TEST_F(RoutineTest, StopsWithItsComponentAndByHandle) {
  int resumed = 0;
  // Never ends by itself, so a handle that reports done can only mean the routine was stopped.
  auto forever = [](int* n) -> Routine {
    for (;;) {
      co_await engine::WaitForNextFrame{};
      ++*n;
    }
  };
  engine::Coroutine c = host->StartCoroutine(forever(&resumed));
  Step();
  EXPECT_EQ(resumed, 1);
  host->StopCoroutine(c);
  EXPECT_TRUE(c.IsDone());
  Step();
  EXPECT_EQ(resumed, 1);

  host->StartCoroutine(forever(&resumed));
  host->gameObject()->SetActive(false);  // deactivation stops routines
  // Activating the object again does not bring its routines back; the count stays at 1.
  host->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(resumed, 1);

  engine::Coroutine d = host->StartCoroutine(forever(&resumed));
  // Destroys the host as well, so the `host` pointer must not be used after this line. The handle
  // can still be asked.
  engine::Object::DestroyImmediate(host->gameObject());
  EXPECT_TRUE(d.IsDone());
  Step();
  EXPECT_EQ(resumed, 1);
}

TEST_F(RoutineTest, StoppingItselfWhileRunningIsSafe) {
  // The first wait matters: the routine runs up to it inside StartCoroutine, before the handle is
  // assigned. By the time it reads the handle through the pointer, in the next frame, it is set.
  engine::Coroutine self;
  int after = 0;
  self = host->StartCoroutine([](RoutineTest* t, engine::Coroutine* me, int* after) -> Routine {
    co_await engine::WaitForNextFrame{};
    // The routine is stopped from within its own body. The code up to the next wait still runs,
    // but that wait never resumes.
    t->host->StopCoroutine(*me);
    co_await engine::WaitForNextFrame{};
    ++*after;
  }(this, &self, &after));
  StepFrames(3);
  EXPECT_TRUE(self.IsDone());
  EXPECT_EQ(after, 0);
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
  testing_support::LogCapture log;
  // Throws after a wait, so the exception comes up during Step and not in the StartCoroutine call.
  host->StartCoroutine([]() -> Routine {
    co_await engine::WaitForNextFrame{};
    throw std::runtime_error("routine failed");
  }());
  Step();
  EXPECT_TRUE(log.Contains("routine failed"));
  EXPECT_EQ(log.Count(engine::LogType::Exception), 1);
  // A further frame shows that the engine keeps running after a failed routine.
  Step();
}

TEST_F(RoutineTest, StartingOnInactiveObjectIsRefused) {
  testing_support::LogCapture log;
  host->gameObject()->SetActive(false);
  bool ran = false;
  // The refusal comes before the body runs at all, not at its first wait. The returned handle can
  // still be asked and reports done.
  engine::Coroutine c = host->StartCoroutine([](bool* r) -> Routine {
    *r = true;
    co_return;
  }(&ran));
  EXPECT_FALSE(ran);
  EXPECT_TRUE(c.IsDone());
  EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

}  // namespace
