// Gradients: colour and alpha keys evaluated apart, in both modes, outside the keys and with no keys.
#include <gtest/gtest.h>

#include "platform/engine/math/gradient.h"

namespace engine {
namespace {

// Red at 0, blue at 0.5, green at 1; alpha 0 at 0.2 and 1 at 0.6.
Gradient ThreeColours(GradientMode mode) {
  Gradient g;
  // Each key is written value first and time second. Both lists are handed over out of time order,
  // so the expected values below hold only if the gradient sorts its keys.
  g.SetKeys({{Color::green(), 1.0f}, {Color::red(), 0.0f}, {Color::blue(), 0.5f}},
            {{1.0f, 0.6f}, {0.0f, 0.2f}});
  g.set_mode(mode);
  return g;
}

TEST(GradientTest, NewGradientIsOpaqueWhite) {
  const Gradient g;
  ASSERT_EQ(g.colorKeys().size(), 2u);
  ASSERT_EQ(g.alphaKeys().size(), 2u);
  EXPECT_EQ(g.mode(), GradientMode::Blend);
  // Times before 0 and after 1 must still land on the end keys.
  for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) EXPECT_EQ(g.Evaluate(t), Color::white()) << t;
}

TEST(GradientTest, EvaluateBlendsOrHoldsEachKeySetApart) {
  struct Case {
    GradientMode mode;
    float time;
    Color expected;
  };
  // Colour and alpha are located between their own neighbouring keys. At 0.25 in Blend, colour is
  // half-way from red to blue, while alpha is (0.25 - 0.2) / (0.6 - 0.2) = 0.125. In Fixed, a time
  // exactly on a key still takes that key, so 0.5 is blue and 0.51 is already green.
  const Case cases[] = {
      {GradientMode::Blend, -1.0f, {1, 0, 0, 0}},
      {GradientMode::Blend, 0.0f, {1, 0, 0, 0}},
      {GradientMode::Blend, 0.25f, {0.5f, 0, 0.5f, 0.125f}},
      {GradientMode::Blend, 0.5f, {0, 0, 1, 0.75f}},
      {GradientMode::Blend, 0.75f, {0, 0.5f, 0.5f, 1}},
      {GradientMode::Blend, 2.0f, {0, 1, 0, 1}},
      // Fixed: each key's value fills the span up to it.
      {GradientMode::Fixed, 0.0f, {1, 0, 0, 0}},
      {GradientMode::Fixed, 0.1f, {0, 0, 1, 0}},
      {GradientMode::Fixed, 0.3f, {0, 0, 1, 1}},
      {GradientMode::Fixed, 0.5f, {0, 0, 1, 1}},
      {GradientMode::Fixed, 0.51f, {0, 1, 0, 1}},
      {GradientMode::Fixed, 5.0f, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    const Color got = ThreeColours(c.mode).Evaluate(c.time);
    EXPECT_EQ(got, c.expected) << static_cast<int>(c.mode) << " at " << c.time << ": " << got.ToString();
  }
}

TEST(GradientTest, KeysAreSortedAndMissingKeysFallBack) {
  const Gradient g = ThreeColours(GradientMode::Blend);
  EXPECT_EQ(g.colorKeys()[0].time, 0.0f);
  EXPECT_EQ(g.colorKeys()[2].time, 1.0f);
  EXPECT_EQ(g.alphaKeys()[0].time, 0.2f);

  Gradient bare;
  bare.SetKeys({}, {});
  EXPECT_EQ(bare.Evaluate(0.5f), Color::white());
  // This sets only alpha, 0.25 at time 0; colour still has no keys and falls back to white.
  bare.set_alphaKeys({{0.25f, 0.0f}});
  EXPECT_EQ(bare.Evaluate(0.9f), (Color{1, 1, 1, 0.25f}));
  // A lone key also holds before its own time, and the alpha key set above survives.
  bare.set_colorKeys({{Color::black(), 0.5f}});
  EXPECT_EQ(bare.Evaluate(0.0f), (Color{0, 0, 0, 0.25f}));
}

}  // namespace
}  // namespace engine
