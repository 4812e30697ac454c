// Stages: registration on Init, step-wise initialisation one step a frame, updates once initialised, and
// taking every registration back on Destroy.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/GameStageBase.h"
#include "framework/MVCFacade.h"
#include "framework/MVCRegistration.h"
#include "tests/common/engine_fixture.h"

namespace {

using Trace = std::vector<std::string>;

// Every hook and routine step appends a string to the trace it was given, so a test checks order
// by comparing lists. The trace is held by reference and must outlive the stage.
class StepStage : public RLFramework::GameStageBase {
 public:
  // `steps` waits in the routine; -1: no routine at all. `throwAt`: the step (from 1) that throws.
  StepStage(Trace& trace, int steps, int throwAt = 0) : trace_(trace), steps_(steps), throwAt_(throwAt) {}
  int Level() const { return 4; }
  void OnStart(RLFramework::INotification& n) { trace_.push_back("command:" + n.Name()); }

 protected:
  void RegisterStageProxies() override {
    trace_.push_back("proxies");
    RLFramework::RegisterProxies(this, {{"Level", &StepStage::Level}}, m_proxyNames);
  }
  void RegisterStageCommands() override {
    trace_.push_back("commands");
    RLFramework::RegisterNotificationHandlers(this, {{"StartLevel", &StepStage::OnStart}}, m_commandNames);
  }
  void OnInit() override {
    trace_.push_back("OnInit");
    // Zero still makes a routine, with one step and no wait; only a negative count leaves
    // m_initFunc unset. Nothing of the body runs during Init: the first "step 1" shows up in the
    // first Update.
    if (steps_ >= 0) m_initFunc = Steps().TakeBody();
  }
  void OnInitialized() override { trace_.push_back("OnInitialized"); }
  void OnUpdate(float deltaTime) override { trace_.push_back("OnUpdate " + std::to_string(deltaTime)); }
  void OnDestroy() override { trace_.push_back("OnDestroy"); }

 private:
  engine::Routine Steps() {
    // Waits sit between steps, so there is one more step than waits: with steps_ = 2 the trace
    // gets step 1, step 2 and step 3, and the routine ends after the third.
    for (int step = 1; step <= steps_ + 1; ++step) {
      trace_.push_back("step " + std::to_string(step));
      // The step is traced before the throw, so a failing step still shows up. The default 0 never
      // matches, as steps count from 1.
      if (step == throwAt_) throw std::runtime_error("step failed");
      // Every wait ends one step, also one that would wait for seconds.
      if (step <= steps_) co_await engine::WaitForSeconds{10};
    }
  }
  Trace& trace_;
  int steps_;
  int throwAt_;
};

class GameStageTest : public testing_support::EngineTest {
 protected:
  // Empties the trace while returning it, so each expectation sees only what happened since the
  // last call.
  Trace TakeTrace() { return std::exchange(trace_, {}); }
  Trace trace_;
};

TEST_F(GameStageTest, InitRegistersThenInitialisesOneStepAFrameThenUpdates) {
  StepStage stage(trace_, 2);
  stage.Init();
  EXPECT_EQ(TakeTrace(), (Trace{"proxies", "commands", "OnInit"}));
  EXPECT_EQ(RLFramework::MVCFacade::Instance().GetProxy<int>("Level"), 4);
  RLFramework::MVCFacade::SendNotification("StartLevel");
  EXPECT_EQ(TakeTrace(), Trace{"command:StartLevel"});

  // The third update ends the routine and calls OnInitialized in the same frame; OnUpdate starts
  // one frame later. std::to_string prints six decimals, hence "0.500000".
  const Trace frames[] = {{"step 1"}, {"step 2"}, {"step 3", "OnInitialized"}, {"OnUpdate 0.500000"}};
  for (const Trace& expected : frames) {
    stage.Update(0.5f);
    EXPECT_EQ(TakeTrace(), expected);
  }
  EXPECT_TRUE(stage.IsInitialized());

  stage.Destroy();
  EXPECT_EQ(TakeTrace(), Trace{"OnDestroy"});
  EXPECT_FALSE(RLFramework::MVCFacade::Instance().HasProxy("Level"));
  RLFramework::MVCFacade::SendNotification("StartLevel");
  EXPECT_EQ(TakeTrace(), Trace{});
}

TEST_F(GameStageTest, WithoutARoutineAStageNeverInitialises) {
  StepStage stage(trace_, -1);
  stage.Init();
  TakeTrace();
  for (int frame = 0; frame < 5; ++frame) stage.Update(0.1f);
  EXPECT_EQ(TakeTrace(), Trace{});
  EXPECT_FALSE(stage.IsInitialized());
  stage.Destroy();
}

TEST_F(GameStageTest, AStepThatThrowsEndsTheRoutineAndTheNextFrameFinishesInitialising) {
  StepStage stage(trace_, 3, 2);
  stage.Init();
  TakeTrace();
  stage.Update(0.1f);
  // Step 2 throws out of the second Update to its caller.
  EXPECT_THROW(stage.Update(0.1f), std::runtime_error);
  EXPECT_EQ(TakeTrace(), (Trace{"step 1", "step 2"}));
  stage.Update(0.1f);  // the routine is not resumed again
  // An ended routine counts as finished even after a throw: steps 3 and 4 never run.
  EXPECT_EQ(TakeTrace(), Trace{"OnInitialized"});
  stage.Destroy();
}

}  // namespace
