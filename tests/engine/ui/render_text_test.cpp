// Text in the renderer's pictures: placement, size, markup, wrapping, and a missing font.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/text.h"
#include "tests/common/log_capture.h"
#include "tests/engine/ui/render_fixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Text;
using engine::TextAnchor;
using render_testing::InkBox;
using render_testing::kBlue;
using render_testing::Near;

bool Reddish(Color32 c) {
  return c.r > 128 && c.g < 100 && c.b < 100;
}
bool Greenish(Color32 c) {
  return c.g > 128 && c.r < 100 && c.b < 100;
}

class RenderTextTest : public render_testing::RenderTest {
 protected:
  // A red label of `size` in `area` of a fresh overlay canvas.
  Text* MakeLabel(const std::string& content, engine::Rect area, int size = 20,
                  TextAnchor alignment = TextAnchor::UpperLeft) {
    if (!canvas_) canvas_ = MakeCanvas("Canvas");
    auto* text = MakeRect("Label", canvas_, area, false)->AddComponent<Text>();
    text->set_text(content);
    text->set_fontSize(size);
    text->set_color(Color::red());
    text->set_alignment(alignment);
    return text;
  }
  InkBox RedInk(int from_x = 0, int to_x = kWidth) { return Ink(*Render(), Reddish, from_x, to_x); }

  GameObject* canvas_ = nullptr;
};

TEST_F(RenderTextTest, ALabelDrawsInItsColourInsideItsRectangle) {
  MakeLabel("Hello", {10, 10, 80, 40}, 20);
  const InkBox ink = RedInk();
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.x0, 10);
  EXPECT_LE(ink.x1, 89);
  EXPECT_GE(ink.y0, 10);
  EXPECT_LE(ink.y1, 49);
  // Five letters at size 20 are far wider than tall; the capital H stands about 15 pixels high.
  EXPECT_GT(ink.width(), 40);
  EXPECT_NEAR(ink.height(), 15, 3);
}

TEST_F(RenderTextTest, AlignmentPlacesTheTextInItsRectangle) {
  struct Case {
    TextAnchor anchor;
    // Expected centre of the ink, screen pixels, for an "H" in a box x 10..89, y 10..49.
    float x;
    float y;
    float tolerance;
  };
  // The line box (ascent + descent, 23 pixels at size 20) sits at the top, the middle or the bottom;
  // the capital, 15 pixels high, rides on the baseline, 5 pixels above the bottom of the line box.
  const Case cases[] = {
      {TextAnchor::UpperLeft, 17, 38, 3},    {TextAnchor::UpperCenter, 50, 38, 3},
      {TextAnchor::UpperRight, 83, 38, 3},   {TextAnchor::MiddleLeft, 17, 30, 3},
      {TextAnchor::MiddleCenter, 50, 30, 3}, {TextAnchor::LowerRight, 83, 22, 3},
  };
  Text* text = MakeLabel("H", {10, 10, 80, 40});
  for (const Case& c : cases) {
    text->set_alignment(c.anchor);
    const InkBox ink = RedInk();
    ASSERT_FALSE(ink.empty()) << static_cast<int>(c.anchor);
    EXPECT_NEAR((ink.x0 + ink.x1) / 2.0f, c.x, c.tolerance) << static_cast<int>(c.anchor);
    EXPECT_NEAR((ink.y0 + ink.y1) / 2.0f, c.y, c.tolerance) << static_cast<int>(c.anchor);
  }
}

TEST_F(RenderTextTest, FontSizeScalesWithTheCanvasScaleFactor) {
  Text* text = MakeLabel("H", {5, 5, 40, 25}, 10);
  const int small = RedInk().height();
  canvas_->GetComponent<engine::Canvas>()->set_scaleFactor(2);
  const int scaled = RedInk().height();
  text->set_fontSize(20);
  canvas_->GetComponent<engine::Canvas>()->set_scaleFactor(1);
  const int large = RedInk().height();

  EXPECT_NEAR(scaled, 2 * small, 2);
  EXPECT_NEAR(scaled, large, 1);
}

TEST_F(RenderTextTest, RichTextSizeAndColourTagsAreHonoured) {
  Text* text = MakeLabel("<size=30>H</size>H", {0, 0, 100, 60}, 10);
  const InkBox all = RedInk();
  ASSERT_FALSE(all.empty());
  // The big H stands near 22 pixels; the small one, at the right end, near 7.
  EXPECT_NEAR(all.height(), 22, 3);
  EXPECT_NEAR(RedInk(all.x1 - 2, all.x1 + 1).height(), 7, 2);

  text->set_supportRichText(false);
  EXPECT_GT(RedInk().width(), 3 * all.width()) << "markup drawn as it stands";

  text->set_supportRichText(true);
  text->set_text("<color=#00FF00>H</color>H");
  auto picture = Render();
  const InkBox green = Ink(*picture, Greenish);
  const InkBox red = Ink(*picture, Reddish);
  ASSERT_FALSE(green.empty());
  ASSERT_FALSE(red.empty());
  EXPECT_LT(green.x1, red.x0);
}

TEST_F(RenderTextTest, LinesWrapWithinTheRectangleUnlessTheyOverflow) {
  struct Case {
    const char* name;
    const char* content;
    engine::HorizontalWrapMode wrap;
    int lines;
  };
  const Case cases[] = {
      {"words wrap", "HHH HHH", engine::HorizontalWrapMode::Wrap, 2},
      {"a long word breaks", "HHHHHHHHHH", engine::HorizontalWrapMode::Wrap, 3},
      {"explicit newline", "H\nH", engine::HorizontalWrapMode::Overflow, 2},
      {"overflow keeps one line", "HHH HHH", engine::HorizontalWrapMode::Overflow, 1},
  };
  // 40 wide, 58 tall; at size 12 "HHH" is about 27 wide and a line about 14 tall.
  Text* text = MakeLabel("", {10, 1, 40, 58}, 12);
  for (const Case& c : cases) {
    text->set_text(c.content);
    text->set_horizontalOverflow(c.wrap);
    const InkBox ink = RedInk();
    ASSERT_FALSE(ink.empty()) << c.name;
    const int expected_height = 9 + 14 * (c.lines - 1);
    EXPECT_NEAR(ink.height(), expected_height, 3) << c.name;
    if (c.wrap == engine::HorizontalWrapMode::Wrap) {
      EXPECT_LE(ink.x1, 49) << c.name;
    }
  }
  EXPECT_GT(RedInk().x1, 49) << "overflowing past the right edge";
}

TEST_F(RenderTextTest, LinesThatDoNotFitTheHeightAreTruncatedUnlessBestFitShrinksThem) {
  Text* text = MakeLabel("H", {10, 10, 80, 12}, 20);
  EXPECT_TRUE(RedInk().empty()) << "a 23-pixel line in a 12-pixel box";

  text->set_verticalOverflow(engine::VerticalWrapMode::Overflow);
  EXPECT_FALSE(RedInk().empty());

  text->set_verticalOverflow(engine::VerticalWrapMode::Truncate);
  text->set_resizeTextForBestFit(true);
  text->set_resizeTextMinSize(4);
  text->set_resizeTextMaxSize(60);
  const InkBox ink = RedInk();
  ASSERT_FALSE(ink.empty());
  // The largest size whose line fits 12 pixels is 10: a capital about 7 high.
  EXPECT_NEAR(ink.height(), 7, 2);
  EXPECT_GE(ink.y0, 10);
  EXPECT_LE(ink.y1, 21);
}

TEST_F(RenderTextTest, CanvasGroupAlphaFadesText) {
  Text* text = MakeLabel("HHHH", {10, 10, 80, 40}, 20);
  text->gameObject()->AddComponent<engine::CanvasGroup>()->set_alpha(0.5f);
  auto picture = Render();
  int brightest = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) brightest = std::max<int>(brightest, picture->GetPixel32(x, y).r);
  EXPECT_NEAR(brightest, 128, 1);
}

TEST_F(RenderTextTest, WithoutAFontTextIsSkippedAfterOneError) {
  testing_support::LogCapture log;
  engine::UiRenderer renderer(
      engine::UiRendererSettings{.font_path = (tempDir() / "no-such-font.ttf").string()});
  MakeLabel("Hello", {10, 10, 80, 40});
  MakeImage("Box", canvas_, {0, 0, 5, 5}, Color::blue());

  auto picture = renderer.Render();
  renderer.Render();
  EXPECT_TRUE(Ink(*picture, Reddish).empty());
  EXPECT_TRUE(Near(picture->GetPixel32(2, 2), kBlue));
  EXPECT_EQ(log.Count("UiRenderer: no font"), 1);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

}  // namespace
