/*
 * Checks the conversion between float and byte colours, the parsing of HTML hex strings, and
 * colour arithmetic and formatting. Most checks run through tables that print the offending input
 * on failure. Parsed colours hold floats, so the hex table compares them as Color32, relying on
 * the lossless byte round trip that the first test establishes.
 */
#include <gtest/gtest.h>

#include "platform/engine/math/color.h"

namespace engine {
namespace {

TEST(ColorTest, ToColor32ClampsAndRoundsHalvesToEven) {
  struct Case {
    float channel;
    uint8_t byte;
  };
  // Channels are clamped, then scaled by 255. The pair 2.5 -> 2 and 3.5 -> 4 tells rounding to
  // even apart from rounding halves up.
  const Case cases[] = {{0.0f, 0},       {1.0f, 255}, {-0.5f, 0},    {1.5f, 255},
                        {0.5f, 128},      // 127.5 -> 128 (even)
                        {1.5f / 255, 2},  // 1.5 -> 2
                        {2.5f / 255, 2},  // 2.5 -> 2
                        {3.5f / 255, 4}, {0.2f, 51},  {0.999f, 255}, {0.001f, 0}};
  for (const Case& c : cases) {
    const Color32 converted = Color{c.channel, c.channel, c.channel, c.channel};
    EXPECT_EQ(converted.r, c.byte) << c.channel;
    EXPECT_EQ(converted.a, c.byte) << c.channel;
  }
  // Every byte survives the trip through Color.
  for (int i = 0; i < 256; ++i) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    const auto b = static_cast<uint8_t>(i);
    const Color32 original{b, b, b, b};
    EXPECT_EQ(Color32(Color(original)), original) << i;
  }
}

TEST(ColorTest, FromHtmlParsesHexForms) {
  struct Case {
    const char* html;
    Color32 expected;
  };
  // Short forms double each digit, so F80 reads as FF 88 00. Without alpha digits the colour is
  // opaque.
  const Case cases[] = {{"#FF0000", {255, 0, 0, 255}},           {"#00ff7f", {0, 255, 127, 255}},
                        {"#12345678", {0x12, 0x34, 0x56, 0x78}}, {"#aBcDeF", {0xAB, 0xCD, 0xEF, 255}},
                        {"#F80", {255, 0x88, 0, 255}},           {"#F808", {255, 0x88, 0, 0x88}}};
  for (const Case& c : cases) {
    const std::optional<Color> parsed = Color::FromHtml(c.html);
    ASSERT_TRUE(parsed.has_value()) << c.html;
    EXPECT_EQ(Color32(*parsed), c.expected) << c.html;
  }
  EXPECT_EQ(Color::FromHtml("#FF0000"), Color::red());
}

TEST(ColorTest, FromHtmlRefusesMalformedInput) {
  // Covers wrong digit counts, a missing or doubled hash, and spaces. "#-F0000" and "#0x1234" have
  // the right length but contain a sign or prefix that general number parsers accept.
  const char* const cases[] = {"",        "#",       "FF0000",   "#FF000",   "#FF00000", "#FF0000000",
                               "#GG0000", "#FF 000", " #FF0000", "#FF0000 ", "##FF0000", "#-F0000",
                               "#0x1234", "red",     "#FF00zz",  "#12"};
  for (const char* html : cases) EXPECT_FALSE(Color::FromHtml(html).has_value()) << '"' << html << '"';
  // An embedded NUL is not the end of the string.
  EXPECT_FALSE(Color::FromHtml(std::string_view("#FF\0000", 6)).has_value());
}

TEST(ColorTest, ArithmeticLerpAndFormatting) {
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.25f), (Color{0.25f, 0.25f, 0.25f, 1.0f}));
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 4.0f), Color::white());
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), -4.0f), Color::black());
  // Twice the way from all zeros to (0.5, 0.5, 0.5, 1); alpha ends at 2, unclamped.
  EXPECT_EQ(Color::LerpUnclamped(Color::clear(), Color::gray(), 2.0f), (Color{1, 1, 1, 2}));
  EXPECT_EQ((Color::white() * Color{0.5f, 0.25f, 1.0f, 0.5f}), (Color{0.5f, 0.25f, 1.0f, 0.5f}));
  EXPECT_EQ((Color::red() + Color::green() - Color::black()), (Color{1, 1, 0, 1}));
  EXPECT_NE(Color::red(), (Color{1, 0, 0, 0.999f}));
  EXPECT_EQ(Color::red().ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
  EXPECT_EQ(Color32(Color::yellow()).ToString(), "RGBA(255, 235, 4, 255)");
  EXPECT_EQ(Color::ToHtmlStringRGB(Color{1.0f, 0.5f, 0.0f, 0.2f}), "FF8000");
  // 0.5 becomes 127.5, rounded to 128 = 80 hex; alpha 0.2 becomes 51 = 33 hex.
  EXPECT_EQ(Color::ToHtmlStringRGBA(Color{1.0f, 0.5f, 0.0f, 0.2f}), "FF800033");
}

}  // namespace
}  // namespace engine
