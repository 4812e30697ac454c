/*
 * Checks the text made from numbers and other values. A table of floats is compared with the
 * shortest text that reads back as the same value, doubles are checked at their own precision, and
 * a few plain types and a struct go through the general conversion.
 */
#include "core/TextForm.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace {

using NV::Game::Core::FormatNumber;
using NV::Game::Core::ToText;

TEST(FormatNumberTest, ShortestRoundTripForm) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {4.0f, "4"},
      {-96.0f, "-96"},
      {0.5f, "0.5"},
      {0.1f, "0.1"},
      {0.0f, "0"},
      {100000.0f, "100000"},
      {1234.5f, "1234.5"},
      {0.00001f, "0.00001"},
      {1e-7f, "1e-07"},
      {1e20f, "1e+20"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  // Only texts are compared, so the NaN row works although NaN does not equal itself.
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.text;
  // Doubles keep their own precision instead of going through float.
  EXPECT_EQ(FormatNumber(0.1), "0.1");
  EXPECT_EQ(FormatNumber(1.0 / 3.0), "0.3333333333333333");
}

struct Point {
  int x, y;
};
// Sits in Point's own namespace, where argument-dependent lookup finds it from template code.
std::ostream& operator<<(std::ostream& os, const Point& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}

TEST(ToTextTest, PlainValues) {
  EXPECT_EQ(ToText(false), "False");
  EXPECT_EQ(ToText(-12L), "-12");
  // Streamed directly, an unsigned char would print as a character, not as digits.
  EXPECT_EQ(ToText(static_cast<unsigned char>(200)), "200");
  EXPECT_EQ(ToText(Point{1, -2}), "(1, -2)");
}

}  // namespace
