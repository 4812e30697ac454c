// Images, raw images and text: fill amount, native sizes, aspect, and the rich-text reading behind
// text measurement.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rich_text.h"
#include "platform/engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

using GraphicsTest = ui_testing::UiTest;

// The cast is unchecked, so the object must own a RectTransform, as the MakeRect objects passed in
// here do.
RectTransform* RectOf(GameObject* go) {
  return static_cast<RectTransform*>(go->transform());
}

// Setting the fill amount clamps it to the range 0 to 1, and changing the fill method resets the
// origin.
TEST_F(GraphicsTest, FillAmountIsClamped) {
  GameObject* go = MakeRect("Bar", MakeCanvas("Canvas"), {0, 0, 100, 10});
  auto* image = go->GetComponent<Image>();
  EXPECT_FLOAT_EQ(image->fillAmount(), 1);
  // Each pair is the value set and the value read back: -0.5 comes back as 0 and 1.5 as 1, while
  // the bounds themselves pass unchanged.
  const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-0.5f, 0}, {1.5f, 1}, {0, 0}, {1, 1}};
  for (auto [in, out] : cases) {
    image->set_fillAmount(in);
    EXPECT_FLOAT_EQ(image->fillAmount(), out) << in;
  }
  // The non-zero origin has to be set before the method, otherwise the 0 read below would not show
  // that the change of method reset it.
  image->set_fillOrigin(2);
  image->set_fillMethod(Image::FillMethod::Horizontal);
  EXPECT_EQ(image->fillOrigin(), 0);  // origins mean other things for another method
}

// Native size is the sprite's pixels times the canvas's reference pixels per unit, divided by the
// sprite's own pixels per unit, which is 100 here.
TEST_F(GraphicsTest, NativeSizeFollowsTheSpriteAndTheCanvasUnits) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeRect("Icon", canvas, {0, 0, 10, 10});
  auto* rt = RectOf(go);
  rt->set_anchorMax({1, 1});  // stretched: native size collapses the anchors
  auto* image = go->GetComponent<Image>();
  image->SetNativeSize();  // no sprite: nothing to size by
  EXPECT_EQ(rt->anchorMax(), (Vector2{1, 1}));

  auto texture = std::make_shared<engine::Texture2D>(256, 128);
  // The sprite covers only 200 by 100 of the 256 by 128 texture, so the expected size tells the
  // sprite's rectangle from the whole texture.
  image->set_sprite(engine::Sprite::Create(texture, {0, 0, 200, 100}, {0.5f, 0.5f}, 100));
  image->SetNativeSize();
  EXPECT_EQ(rt->anchorMax(), rt->anchorMin());
  EXPECT_EQ(rt->rect().size(), (Vector2{200, 100}));
  // At 50 reference pixels per unit, the width becomes 200 * 50 / 100 = 100 and the height 100 *
  // 50 / 100 = 50. The size is not refreshed by this setter in the test; SetNativeSize is called
  // again.
  canvas->GetComponent<engine::Canvas>()->set_referencePixelsPerUnit(50);
  image->SetNativeSize();
  EXPECT_EQ(rt->rect().size(), (Vector2{100, 50}));  // two sprite pixels per canvas unit

  // Keeping the aspect draws a centred 2:1 part of a square rectangle.
  rt->set_sizeDelta({100, 100});
  image->set_preserveAspect(true);
  // The width limits the fit: 100 wide at 2:1 gives a height of 50, leaving 25 units free above
  // and below.
  const Rect drawn = image->drawingRect();
  EXPECT_EQ(drawn.size(), (Vector2{100, 50}));
  EXPECT_EQ(drawn.center(), rt->rect().center());

  auto* raw = MakeRect("Photo", canvas, {0, 0, 1, 1}, false)->AddComponent<engine::RawImage>();
  raw->set_texture(texture);
  // Half of the 256 pixel width is 128, and the full height is 128. The canvas still has 50
  // reference pixels per unit, so the result also shows that a raw image's native size does not
  // scale by it.
  raw->set_uvRect({0, 0, 0.5f, 1});
  raw->SetNativeSize();
  EXPECT_EQ(RectOf(raw->gameObject())->rect().size(), (Vector2{128, 128}));
}

// Each case gives the runs expected from ParseRichText with a default size of 20 and white as the
// base colour. A new run starts where the style changes, not at every tag.
TEST_F(GraphicsTest, RichTextTags) {
  const Color base = Color::white();
  struct Case {
    const char* text;
    std::vector<engine::TextRun> runs;
  };
  const Color red{1, 0, 0, 1};
  // The alpha byte 80 in hex is 128, hence 128 / 255.
  const Color half_green{0, 1, 0, 128.0f / 255};
  // An unclosed tag holds to the end of the text. A tag with a bad value stays as text together
  // with its closing tag. A closing tag that does not match the innermost open one is text too, so
  // </b> inside <i> is kept in bold italic. The quad and material tags vanish without splitting
  // the run, and empty text gives no runs.
  const Case cases[] = {
      {"plain", {{"plain", 20, false, false, base}}},
      {"a<b>b</b>c",
       {{"a", 20, false, false, base}, {"b", 20, true, false, base}, {"c", 20, false, false, base}}},
      {"<size=40>big <i>tilt</i></size>",
       {{"big ", 40, false, false, base}, {"tilt", 40, false, true, base}}},
      {"<color=red>r</color><color=#00FF0080>g</color>",
       {{"r", 20, false, false, red}, {"g", 20, false, false, half_green}}},
      {"<b>open", {{"open", 20, true, false, base}}},
      {"1 < 2 <size=x>no</size>", {{"1 < 2 <size=x>no</size>", 20, false, false, base}}},
      {"<b>crossed<i></b></i>", {{"crossed", 20, true, false, base}, {"</b>", 20, true, true, base}}},
      {"<quad size=10 /> x<material=2>y</material>", {{" xy", 20, false, false, base}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto runs = engine::ParseRichText(c.text, 20, base);
    // This must stop the case on a mismatch, because the loop below indexes both lists by the same
    // i.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text);
      EXPECT_EQ(runs[i].size, c.runs[i].size);
      EXPECT_EQ(runs[i].bold, c.runs[i].bold);
      EXPECT_EQ(runs[i].italic, c.runs[i].italic);
      EXPECT_EQ(runs[i].color, c.runs[i].color);
    }
  }
}

TEST_F(GraphicsTest, TextMeasuresItsLinesWithTheirSizes) {
  auto* text =
      MakeRect("Caption", MakeCanvas("Canvas"), {0, 0, 100, 20}, false)->AddComponent<engine::Text>();
  text->set_fontSize(20);
  text->set_text("abcd");
  // Later widths are compared with this one, so the test does not depend on the exact advance of
  // the Latin letters.
  const float four = text->preferredWidth();
  EXPECT_GT(four, 0);
  text->set_text("<size=40>abcd</size>");
  EXPECT_FLOAT_EQ(text->preferredWidth(), 2 * four);  // tags do not count, sizes do
  EXPECT_EQ(text->plainText(), "abcd");
  text->set_supportRichText(false);
  EXPECT_GT(text->preferredWidth(), 2 * four);  // the tags are text now

  text->set_supportRichText(true);
  // The width is the maximum over the lines and the height is the sum of their sizes, so the short
  // line at size 30 adds to the height but not to the width.
  text->set_text("ab\nabcd\n<size=30>a</size>");
  EXPECT_FLOAT_EQ(text->preferredWidth(), four);  // the widest line
  EXPECT_FLOAT_EQ(text->preferredHeight(), 20 + 20 + 30);
  // The font size is still 20, so two characters of one em each give 40.
  text->set_text("日本");
  EXPECT_FLOAT_EQ(text->preferredWidth(), 40);  // full-width characters take a whole em
}

}  // namespace
