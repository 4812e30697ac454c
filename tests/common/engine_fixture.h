#pragma once
// A fresh engine per test on a manual clock, with its own persistent, packaged and temporary folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui/ui_driver.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Advances the manual clock by `seconds` and runs one frame.
  void Step(double seconds = 1.0 / 60.0) { engine::Engine::Get().Step(seconds); }
  void StepFrames(int frames, double seconds_each = 1.0 / 60.0) {
    engine::Engine::Get().StepFrames(frames, seconds_each);
  }
  // Plays the driver's queued touches, one step a frame of `seconds_each`, then one more frame so the
  // last step's effects are seen.
  void Play(engine::UiDriver& driver, double seconds_each = 1.0 / 60.0) {
    while (driver.busy()) {
      driver.Tick();
      Step(seconds_each);
    }
    Step(seconds_each);
  }
  engine::ManualClock& clock() { return *clock_; }
  const std::filesystem::path& tempDir() const { return temp_dir_; }

  // Override to change the settings before the engine starts.
  virtual void Configure(engine::EngineSettings& /*settings*/) {}

 private:
  std::shared_ptr<engine::ManualClock> clock_;
  std::filesystem::path temp_dir_;
};

}  // namespace testing_support
