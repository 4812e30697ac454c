// The deferred-action agent: real-time delays, next-frame actions across scene loads, cancelling, and the
// agent's own life (kept across loads, destroyed, made again).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lobby/CoroutineAgent.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "tests/common/engine_fixture.h"

namespace {

using engine::GameObject;
using NV::GameLobby::CoroutineAgent;

// Time moves only when a test steps a frame, so each test can say in which frame an action must
// run. The fixture also supplies a scene called "Town" for the tests that load one.
class CoroutineAgentTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Step(0);  // frame 1: time starts
    // A name this source does not know gives nullopt. For "Town" it hands back a builder that
    // creates TownRoot, and finding that object is how the tests know the scene was built.
    engine::SceneManager::AddSceneSource([](const std::string& name) -> std::optional<engine::SceneBuilder> {
      if (name != "Town") return std::nullopt;
      return [](const std::string&) {
        GameObject::Create("TownRoot");
        return true;
      };
    });
  }

  // Runs `fn` once inside the Update step of the next frame, and runs that frame.
  void StepRunningInUpdate(std::function<void()> fn, double seconds = 1.0 / 60.0) {
    auto& eng = engine::Engine::Get();
    // The hook must remove itself, but its token exists only once AddHook has returned. The shared
    // pointer is captured first and filled afterwards, and it lives as long as the hook needs it.
    auto token = std::make_shared<engine::Engine::HookToken>();
    *token = eng.AddHook(engine::FramePhase::Update, [fn, token] {
      // Removing the hook before the action keeps it to one frame; later Steps do not run it
      // again.
      engine::Engine::Get().RemoveHook(*token);
      fn();
    });
    Step(seconds);
  }
};

TEST_F(CoroutineAgentTest, DelayCountsRealTimeEvenWhenGameTimeIsStopped) {
  engine::Time::set_timeScale(0);
  struct Row {
    float delay;
    int frame;  // of 0.25 s each, in which the action runs
  };
  // With frames of 0.25 s, a delay of 0.3 is not reached after one frame (0.25) but is after two
  // (0.5). A delay of 1.0 is reached exactly on the fourth. Zero and negative delays still wait
  // for the next frame and do not run inside AddSchedule.
  for (const Row& row : std::vector<Row>{{1.0f, 4}, {0.3f, 2}, {0.0f, 1}, {-1.0f, 1}}) {
    SCOPED_TRACE(row.delay);
    int ran_in = 0;
    CoroutineAgent::Instance()->AddSchedule(row.delay, [&] { ran_in = engine::Time::frameCount(); });
    const int start = engine::Time::frameCount();
    // Six frames go past the longest delay, so the action has run before ran_in, which it holds by
    // reference, leaves scope.
    for (int i = 0; i < 6; ++i) Step(0.25);
    EXPECT_EQ(ran_in - start, row.frame);
  }
  EXPECT_EQ(engine::Time::time(), 0);  // game time really stood still
}

TEST_F(CoroutineAgentTest, NextFrameActionScheduledDuringASceneLoadRunsInTheNewScenesFirstFrame) {
  engine::Ref<GameObject> old_scene_object(GameObject::Create("Old"));
  int frame = 0;
  int ran_in = 0;
  bool town_built = false;
  std::string scene;
  // Scheduling from Update matters because routines are stepped later in that same frame, and the
  // action must not be picked up by that step.
  StepRunningInUpdate([&] {
    frame = engine::Time::frameCount();
    engine::SceneManager::LoadScene("Town");  // built at the end of this frame
    CoroutineAgent::Instance()->AddScheduleToNextFrame([&] {
      ran_in = engine::Time::frameCount();
      town_built = GameObject::Find("TownRoot") != nullptr;
      scene = engine::SceneManager::GetActiveScene().name();
    });
  });
  // The old scene is already gone at this point, yet the action has not run: the load ends this
  // frame and the action belongs to the next.
  EXPECT_EQ(ran_in, 0);
  EXPECT_FALSE(old_scene_object);
  Step();
  EXPECT_EQ(ran_in, frame + 1);
  EXPECT_TRUE(town_built);
  EXPECT_EQ(scene, "Town");
}

TEST_F(CoroutineAgentTest, AgentAndItsWaitingActionsSurviveASceneLoad) {
  CoroutineAgent* agent = CoroutineAgent::Instance();
  engine::Ref<CoroutineAgent> ref(agent);
  bool ran = false;
  agent->AddSchedule(0.5f, [&] { ran = true; });
  engine::SceneManager::LoadScene("Town");
  // The 0.5 s delay is split over two steps. The scene changes in the first, so the action is
  // still waiting when its agent has to outlive the load.
  Step(0.25);
  ASSERT_NE(GameObject::Find("TownRoot"), nullptr);
  EXPECT_TRUE(ref);
  EXPECT_EQ(CoroutineAgent::Instance(), agent);
  EXPECT_EQ(agent->gameObject()->name(), "CoroutineAgent");
  // Living in the persistent scene is what keeps the agent when the active scene is replaced.
  EXPECT_EQ(agent->gameObject()->scene(), &engine::SceneManager::persistentScene());
  Step(0.25);
  EXPECT_TRUE(ran);
}

TEST_F(CoroutineAgentTest, CancelledScheduleNeverRunsAndCancellingARunOneIsHarmless) {
  CoroutineAgent* agent = CoroutineAgent::Instance();
  int delayed = 0, next_frame = 0, kept = 0;
  engine::Coroutine a = agent->AddSchedule(0.5f, [&] { ++delayed; });
  engine::Coroutine b = agent->AddScheduleToNextFrame([&] { ++next_frame; });
  engine::Coroutine c = agent->AddScheduleToNextFrame([&] { ++kept; });
  agent->CancelSchedule(a);
  agent->CancelSchedule(b);
  // Five frames make 1.25 s, well past the 0.5 s delay, so a count of zero means cancelled and not
  // merely early.
  StepFrames(5, 0.25);
  EXPECT_EQ(delayed, 0);
  EXPECT_EQ(next_frame, 0);
  EXPECT_EQ(kept, 1);
  EXPECT_TRUE(c.IsDone());
  // One handle has already finished and the other was cancelled before. Neither call may run an
  // action again or disturb the agent.
  agent->CancelSchedule(c);
  agent->CancelSchedule(a);
  Step();
  EXPECT_EQ(kept, 1);
}

TEST_F(CoroutineAgentTest, DestroyDropsWaitingActionsEvenOnesDueLaterInTheSameFrame) {
  CoroutineAgent* agent = CoroutineAgent::Instance();
  engine::Ref<GameObject> object(agent->gameObject());
  int ran = 0;
  agent->AddSchedule(0.5f, [&] { ++ran; });
  agent->AddScheduleToNextFrame([&] { ++ran; });
  // Destroyed in Update of the frame in which both are due; their routine step comes after Update.
  StepRunningInUpdate([] { CoroutineAgent::Destroy(); }, 0.5);
  EXPECT_FALSE(object);
  // Another 1.5 s pass, so an action that was only postponed would show up here.
  StepFrames(3, 0.5);
  EXPECT_EQ(ran, 0);
  CoroutineAgent::Destroy();  // none left: nothing happens
}

TEST_F(CoroutineAgentTest, InstanceMakesANewAgentOnceTheOldOneIsGone) {
  CoroutineAgent* first = CoroutineAgent::Instance();
  EXPECT_EQ(CoroutineAgent::Instance(), first);
  const int first_id = first->GetInstanceID();
  // This goes round CoroutineAgent::Destroy, so Instance has to notice by itself that the agent it
  // knew is gone.
  GameObject::DestroyImmediate(first->gameObject());  // by someone else

  CoroutineAgent* second = CoroutineAgent::Instance();
  ASSERT_NE(second, nullptr);
  // Ids are compared because a new object may be given the address of the old one, which would
  // make a pointer comparison misleading.
  EXPECT_NE(second->GetInstanceID(), first_id);
  EXPECT_EQ(second->gameObject()->name(), "CoroutineAgent");
  EXPECT_EQ(second->gameObject()->scene(), &engine::SceneManager::persistentScene());
  bool ran = false;
  second->AddScheduleToNextFrame([&] { ran = true; });
  Step();
  EXPECT_TRUE(ran);

  const int second_id = second->GetInstanceID();
  CoroutineAgent::Destroy();
  Step();
  CoroutineAgent* third = CoroutineAgent::Instance();
  EXPECT_NE(third->GetInstanceID(), second_id);
  // Three agents were made in this test, and only the last may remain.
  EXPECT_EQ(engine::Engine::FindObjectsOfType<CoroutineAgent>().size(), 1u);
}

}  // namespace
