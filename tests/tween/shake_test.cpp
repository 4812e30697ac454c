// Shakes: the swing path, fading, snapping, and determinism under an injected random source.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/tween/engine_tweens.h"
#include "platform/tween/shake.h"
#include "tests/tween/tween_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// A uniform source over a seeded generator, as tests inject it.
std::function<float()> Seeded(unsigned seed) {
  auto gen = std::make_shared<std::mt19937>(seed);
  return [gen] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(*gen); };
}

class ShakeTest : public tween_testing::TweenTest {
 protected:
  // Shakes a fresh object at the origin for 1/4 s and returns its local positions after each of eight
  // 1/32 s frames: one path point per frame.
  std::vector<Vector3> Trace(Vector3 strength, const tween::ShakeSettings& settings) {
    GameObject* go = GameObject::Create("shaken");
    go->transform()->set_localPosition({10, 20, 30});
    tween::ShakePosition(go->transform(), 0.25f, strength, settings);
    std::vector<Vector3> out;
    for (int i = 0; i < 8; ++i) {
      Step(1.0 / 32);
      out.push_back(go->transform()->localPosition() - Vector3{10, 20, 30});
    }
    return out;
  }
};

TEST_F(ShakeTest, WithoutRandomnessEachSwingCrossesToTheOtherSideAndFades) {
  // 30 swings a second for 1/4 s: 8 path points, the last one the start.
  const auto trace = Trace({30, 0, 0}, {.vibrato = 30, .randomness = 0});
  ASSERT_EQ(trace.size(), 8u);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const float expected = 30.0f * static_cast<float>(7 - i) / 7.0f * (i % 2 == 0 ? 1.0f : -1.0f);
    EXPECT_NEAR(trace[i].x, expected, 1e-3f);
    EXPECT_FLOAT_EQ(trace[i].y, 0.0f);
    EXPECT_FLOAT_EQ(trace[i].z, 0.0f);
  }
  EXPECT_NEAR(trace[7].x, 0.0f, 1e-4f);
}

TEST_F(ShakeTest, WithoutFadeEverySwingHasFullStrength) {
  const auto trace = Trace({0, 8, 0}, {.vibrato = 30, .randomness = 0, .fadeOut = false});
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(std::abs(trace[i].y), 8.0f, 1e-4f) << i;
  EXPECT_NEAR(trace[7].y, 0.0f, 1e-4f);
}

TEST_F(ShakeTest, SnappingKeepsWholeNumbers) {
  const auto trace = Trace({10, 10, 0}, {.vibrato = 30, .snapping = true, .random = Seeded(3)});
  for (const auto& p : trace) {
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
  }
}

TEST_F(ShakeTest, ASeededSourceMakesTheShakeRepeatable) {
  const tween::ShakeSettings a{.vibrato = 30, .randomness = 90, .random = Seeded(7)};
  const tween::ShakeSettings b{.vibrato = 30, .randomness = 90, .random = Seeded(7)};
  const tween::ShakeSettings c{.vibrato = 30, .randomness = 90, .random = Seeded(8)};
  const auto first = Trace({5, 5, 5}, a);
  const auto again = Trace({5, 5, 5}, b);
  const auto other = Trace({5, 5, 5}, c);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  for (const auto& p : first) {
    EXPECT_LE(std::abs(p.x), 5.0f);
    EXPECT_LE(std::abs(p.z), 5.0f);
  }
  // The library-wide source serves shakes without their own.
  tween::SetRandomSource(Seeded(7));
  const auto global = Trace({5, 5, 5}, {.vibrato = 30, .randomness = 90});
  tween::SetRandomSource(nullptr);
  EXPECT_EQ(global, first);
}

}  // namespace
