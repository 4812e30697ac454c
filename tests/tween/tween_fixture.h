#pragma once
// A fresh engine per test whose first frame has run, so the next Step advances time by its argument.
// Steps of 1/8 s keep every sum of frame deltas exact.
#include <string>
#include <vector>

#include "tests/common/engine_fixture.h"

namespace tween_testing {

inline constexpr double kFrame = 0.125;

class TweenTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Step(0);
  }

  // A callback that appends `name` to `trace`.
  auto Mark(std::string name) {
    return [this, name = std::move(name)] { trace.push_back(name); };
  }

  std::vector<std::string> trace;
};

}  // namespace tween_testing
