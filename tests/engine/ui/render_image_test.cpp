// The renderer's pictures of images, raw images, canvas groups and clipping, read at chosen pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/mask.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "tests/common/log_capture.h"
#include "tests/engine/ui/render_fixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Image;
using engine::Rect;
using engine::RectTransform;
using render_testing::kBlack;
using render_testing::kBlue;
using render_testing::kGreen;
using render_testing::kRed;
using render_testing::kWhite;
using render_testing::MakeTexture;
using render_testing::Near;

using RenderImageTest = render_testing::RenderTest;

// Builds small scenes on a 100 x 60 screen, renders them and compares single pixels with expected
// colours. One canvas unit covers one pixel and y counts up from the bottom, so a scene's
// rectangles can be read directly as pixel ranges. Most tests hand a list of these probes to
// ExpectProbes, which allows each channel to be off by one for rounding. Many then change one
// property and render again, which also shows that the renderer picks up changes between two
// pictures.
struct Probe {
  int x = 0;
  int y = 0;
  Color32 expected{};
};

// Goes on after a mismatch, so one run reports every wrong pixel. The label and the coordinates in
// the message tell which picture and which probe failed.
void ExpectProbes(const engine::Texture2D& picture, const std::vector<Probe>& probes,
                  const std::string& what) {
  for (const Probe& p : probes)
    EXPECT_TRUE(Near(picture.GetPixel32(p.x, p.y), p.expected))
        << what << " at (" << p.x << ", " << p.y << ")";
}

// Quadrants of a 4x4 texture: red bottom-left, green bottom-right, blue top-left, white top-right.
std::shared_ptr<engine::Texture2D> QuadrantTexture() {
  auto texture = MakeTexture(4, 4, [](int x, int y) {
    if (y < 2) return x < 2 ? Color::red() : Color::green();
    return x < 2 ? Color::blue() : Color::white();
  });
  // Point sampling keeps each texel's pure colour; with filtering, pixels near the quadrant
  // borders would mix two colours and miss the exact values.
  texture->filterMode = engine::FilterMode::Point;
  return texture;
}

// The sprite's rectangle is in texture pixels and covers the full texture, with the pivot in the
// middle.
std::shared_ptr<engine::Sprite> WholeSprite(const std::shared_ptr<engine::Texture2D>& texture) {
  return engine::Sprite::Create(
      texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
      {0.5f, 0.5f});
}

TEST_F(RenderImageTest, OverlappingImagesDrawInHierarchyOrderWithExactEdges) {
  GameObject* canvas = MakeCanvas("Canvas");
  // Red covers x 10 to 49 and y 10 to 39, blue x 30 to 69 and y 20 to 49. They share x 30 to 49
  // and y 20 to 39, where the probe (35, 25) shows which one was drawn last.
  Image* red = MakeImage("Red", canvas, {10, 10, 40, 30}, Color::red());
  MakeImage("Blue", canvas, {30, 20, 40, 30}, Color::blue());

  auto picture = Render();
  // ASSERT and not EXPECT: with a wrong size the probes below would read at meaningless places, so
  // the test stops here.
  ASSERT_EQ(picture->width(), kWidth);
  ASSERT_EQ(picture->height(), kHeight);
  ExpectProbes(*picture,
               {{15, 15, kRed},
                {35, 25, kBlue},
                {65, 45, kBlue},
                {80, 5, kBlack},
                // The minimum edges are inside, the maximum ones are not.
                {10, 10, kRed},
                {9, 10, kBlack},
                {10, 9, kBlack},
                {49, 15, kRed},
                {50, 15, kBlack},
                {69, 49, kBlue},
                {70, 49, kBlack},
                {69, 50, kBlack}},
               "blue last");

  // Later siblings are painted over earlier ones, so this flips the shared area to red, while (65,
  // 45), covered by blue alone, must not change.
  red->transform()->SetAsLastSibling();
  ExpectProbes(*Render(), {{35, 25, kRed}, {65, 45, kBlue}}, "red last");
}

TEST_F(RenderImageTest, ClearColourIsTheLowestDepthEnabledCamerasBackgroundMadeOpaque) {
  // A single pixel in the corner gives the canvas something to draw and leaves the probe at (50,
  // 30) showing nothing but the clear colour.
  MakeImage("Dot", MakeCanvas("Canvas"), {0, 0, 1, 1}, Color::white());
  EXPECT_TRUE(Near(Render()->GetPixel32(50, 30), kBlack)) << "no camera";

  auto make_camera = [](const char* name, float depth, Color background) {
    auto* cam = GameObject::Create(name)->AddComponent<engine::Camera>();
    cam->depth = depth;
    cam->backgroundColor = background;
    return cam;
  };
  // Front is created first and has the higher depth, so blue can win below only through its depth
  // and not by being the first camera found.
  make_camera("Front", 1, Color::green());
  auto* back = make_camera("Back", -1, Color{0, 0, 1, 0});  // a transparent background still clears opaque
  EXPECT_TRUE(Near(Render()->GetPixel32(50, 30), kBlue));
  // With the lowest camera disabled the choice falls to the next enabled one, Front.
  back->set_enabled(false);
  EXPECT_TRUE(Near(Render()->GetPixel32(50, 30), kGreen));
}

TEST_F(RenderImageTest, ColourAlphaBlendsSourceOver) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeImage("White", canvas, {0, 0, 50, 60}, Color::white());
  MakeImage("HalfRed", canvas, {25, 0, 50, 60}, Color{1, 0, 0, 0.5f});
  // Covers the whole screen and is drawn last, so any trace of an alpha of 0 would tint all three
  // probes green.
  MakeImage("Invisible", canvas, {0, 0, 100, 60}, Color{0, 1, 0, 0});

  // Each channel is source * alpha + below * (1 - alpha). Over white, green gives 0 * 0.5 + 1 *
  // 0.5, or 128, while red stays 255; over black, red gives 128. The picture itself stays opaque.
  ExpectProbes(*Render(), {{30, 30, {255, 128, 128, 255}}, {60, 30, {128, 0, 0, 255}}, {10, 30, kWhite}},
               "half red over white and over black");
}

TEST_F(RenderImageTest, CanvasGroupAlphaMultipliesDownTheTree) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* outer = MakeRect("Outer", canvas, {0, 0, 100, 60}, false);
  // This 0.5 applies to everything below Outer: Red comes out at 128, and HalfGreen, with its own
  // 0.5, at 0.25 * 255, about 64.
  outer->AddComponent<engine::CanvasGroup>()->set_alpha(0.5f);
  MakeImage("Red", outer, {0, 0, 20, 20}, Color::red());
  MakeImage("HalfGreen", outer, {20, 0, 20, 20}, Color{0, 1, 0, 0.5f});
  GameObject* inner = MakeRect("Inner", outer, {40, 0, 60, 20}, false);
  auto* inner_group = inner->AddComponent<engine::CanvasGroup>();
  // Multiplies with the outer group and does not replace it, so Blue is drawn at 0.5 * 0.5 = 0.25,
  // about 64.
  inner_group->set_alpha(0.5f);
  MakeImage("Blue", inner, {0, 0, 20, 20}, Color::blue());
  GameObject* apart = MakeRect("Apart", outer, {0, 30, 100, 30}, false);
  // Cuts the chain of factors: White stays at full strength although its ancestor Outer is at 0.5.
  apart->AddComponent<engine::CanvasGroup>()->set_ignoreParentGroups(true);
  MakeImage("White", apart, {0, 0, 20, 20}, Color::white());

  ExpectProbes(
      *Render(),
      {{10, 10, {128, 0, 0, 255}}, {30, 10, {0, 64, 0, 255}}, {50, 10, {0, 0, 64, 255}}, {10, 40, kWhite}},
      "groups at 0.5");

  // Zero hides the inner subtree alone; Red, which hangs directly from Outer, keeps its 128.
  inner_group->set_alpha(0);
  ExpectProbes(*Render(), {{50, 10, kBlack}, {10, 10, {128, 0, 0, 255}}}, "inner group at 0");
}

TEST_F(RenderImageTest, SpritesAreSampledOverTheRectangleAndTinted) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto texture = QuadrantTexture();
  MakeImage("Plain", canvas, {0, 0, 40, 40}, Color::white())->set_sprite(WholeSprite(texture));
  // The tint multiplies the sampled texel channel by channel, so red becomes (128, 0, 0) and white
  // becomes mid grey.
  MakeImage("Tinted", canvas, {50, 0, 40, 40}, Color{0.5f, 0.5f, 0.5f, 1})->set_sprite(WholeSprite(texture));
  // Mirrored by a negative scale about its own left edge: it spans x 10..49 of the screen.
  Image* mirrored = MakeImage("Mirrored", canvas, {50, 40, 40, 20}, Color::white());
  mirrored->set_sprite(WholeSprite(texture));
  // After the flip screen x = 20 lies 30 units from the fixed edge at 50, in the texture's right
  // half, and so shows green. x = 40 lies 10 units from it and shows red.
  mirrored->transform()->set_localScale({-1, 1, 1});

  ExpectProbes(*Render(),
               {{10, 10, kRed},
                {30, 10, kGreen},
                {10, 30, kBlue},
                {30, 30, kWhite},
                {60, 10, {128, 0, 0, 255}},
                {80, 30, {128, 128, 128, 255}},
                {20, 45, kGreen},
                {40, 45, kRed}},
               "quadrants");
}

TEST_F(RenderImageTest, ASpriteOfAnAtlasNeverBleedsItsNeighboursIn) {
  // Left half red, right half green; the sprite is the green half, drawn with bilinear filtering.
  auto atlas = MakeTexture(8, 4, [](int x, int) { return x < 4 ? Color::red() : Color::green(); });
  // Bilinear filtering is what makes bleeding possible. Screen pixel 0 samples at texel position 4
  // + 0.5 / 10 = 4.05, between the centres 3.5 (red) and 4.5 (green), so unless reads stay inside
  // the sprite's rectangle almost half the colour would be red.
  atlas->filterMode = engine::FilterMode::Bilinear;
  Image* image = MakeImage("Leaf", MakeCanvas("Canvas"), {0, 0, 40, 40}, Color::white());
  image->set_sprite(engine::Sprite::Create(atlas, {4, 0, 4, 4}, {0.5f, 0.5f}));

  ExpectProbes(*Render(), {{0, 0, kGreen}, {0, 39, kGreen}, {39, 20, kGreen}, {20, 20, kGreen}}, "edges");
}

TEST_F(RenderImageTest, PreserveAspectDrawsTheCentredPartWithTheSpritesShape) {
  auto texture = MakeTexture(2, 1, [](int, int) { return Color::white(); });
  Image* image = MakeImage("Wide", MakeCanvas("Canvas"), {0, 0, 40, 40}, Color::white());
  image->set_sprite(WholeSprite(texture));
  // A 2:1 shape in a 40 x 40 square is drawn 40 x 20 and centred, so it covers y 10 to 29. The
  // probes at y 5 and 35 fall into the empty bands, and the one at x = 0 shows that the full width
  // is used.
  image->set_preserveAspect(true);

  ExpectProbes(*Render(), {{20, 20, kWhite}, {20, 5, kBlack}, {20, 35, kBlack}, {0, 20, kWhite}},
               "2:1 in a square");
}

// One row of the fill table. The meaning of the origin depends on the method: 0 is the left for
// Horizontal, the bottom for Vertical and Radial360 and the bottom-left corner for Radial90, while
// 2 is the top for Radial360.
struct FillCase {
  const char* name;
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  // The screen points of a 40 x 40 image at the origin expected filled; the others listed must not be.
  std::vector<std::pair<int, int>> filled;
  std::vector<std::pair<int, int>> empty;
};

TEST_F(RenderImageTest, FilledImagesShowTheirFillAmountAlongTheirMethod) {
  using M = Image::FillMethod;
  // Points 12 pixels from the centre (20, 20) along one axis. A half turn started at the bottom or
  // the top has its border on the vertical centre line, so those cases probe left and right, well
  // away from it.
  const std::pair<int, int> left{8, 20}, right{32, 20}, bottom{20, 8}, top{20, 32};
  // The middles of the four quadrants, for fills whose border runs along an axis or a diagonal.
  // Half of a Radial90 fill from the bottom-left ends on the diagonal y = x, which separates (10,
  // 30) from (30, 10).
  const std::pair<int, int> bottom_left{10, 10}, top_left{10, 30}, top_right{30, 30}, bottom_right{30, 10};
  const FillCase cases[] = {
      {"horizontal from the left", M::Horizontal, 0, true, 0.5f, {left}, {right}},
      {"horizontal from the right", M::Horizontal, 1, true, 0.5f, {right}, {left}},
      {"vertical from the bottom", M::Vertical, 0, true, 0.5f, {bottom}, {top}},
      {"vertical from the top", M::Vertical, 1, true, 0.5f, {top}, {bottom}},
      {"radial 360 from the bottom, clockwise", M::Radial360, 0, true, 0.5f, {left}, {right}},
      {"radial 360 from the bottom, counter-clockwise", M::Radial360, 0, false, 0.5f, {right}, {left}},
      {"radial 360 from the top, clockwise", M::Radial360, 2, true, 0.5f, {right}, {left}},
      {"radial 360 quarter",
       M::Radial360,
       0,
       true,
       0.25f,
       {bottom_left},
       {top_left, top_right, bottom_right}},
      {"radial 180 from the bottom, clockwise", M::Radial180, 0, true, 0.5f, {top_left}, {top_right}},
      {"radial 90 from the bottom-left, clockwise", M::Radial90, 0, true, 0.5f, {top_left}, {bottom_right}},
      {"radial 90 from the bottom-left, counter-clockwise",
       M::Radial90,
       0,
       false,
       0.5f,
       {bottom_right},
       {top_left}},
      {"nothing at 0", M::Radial360, 0, true, 0.0f, {}, {left, right, top, bottom}},
      {"everything at 1", M::Horizontal, 0, true, 1.0f, {left, right, top, bottom}, {}},
  };
  Image* image = MakeImage("Fill", MakeCanvas("Canvas"), {0, 0, 40, 40}, Color::white());
  image->set_type(Image::Type::Filled);
  for (const FillCase& c : cases) {
    // One image serves the whole table, so each case sets all four properties; one left out would
    // carry over from the case before.
    image->set_fillMethod(c.method);
    image->set_fillOrigin(c.origin);
    image->set_fillClockwise(c.clockwise);
    image->set_fillAmount(c.amount);
    auto picture = Render();
    for (auto [x, y] : c.filled)
      EXPECT_TRUE(Near(picture->GetPixel32(x, y), kWhite)) << c.name << " " << x << "," << y;
    for (auto [x, y] : c.empty)
      EXPECT_TRUE(Near(picture->GetPixel32(x, y), kBlack)) << c.name << " " << x << "," << y;
  }
}

TEST_F(RenderImageTest, AFilledSpriteIsCroppedNotSqueezed) {
  Image* image = MakeImage("Bar", MakeCanvas("Canvas"), {0, 0, 40, 40}, Color::white());
  image->set_sprite(WholeSprite(QuadrantTexture()));
  image->set_type(Image::Type::Filled);
  // The origin is not set, so the probes also depend on the default fill starting at the left.
  image->set_fillMethod(Image::FillMethod::Horizontal);
  // Half the amount keeps screen x 0 to 19. Cropping leaves the texture's scale alone, so x = 15
  // reads 15 / 40 of the way across, which is still in the left half.
  image->set_fillAmount(0.5f);
  // A squeezed picture would show its green quarter at x = 15.
  ExpectProbes(*Render(), {{15, 10, kRed}, {15, 30, kBlue}, {25, 10, kBlack}}, "half a bar");
}

TEST_F(RenderImageTest, SlicedImagesKeepTheirBordersAndTiledOnesRepeat) {
  // 30 x 30: a red frame 10 wide around a green centre; at 100 pixels per unit on a canvas of 100
  // reference pixels per unit, one sprite pixel is one canvas unit.
  auto framed = MakeTexture(30, 30, [](int x, int y) {
    return x >= 10 && x < 20 && y >= 10 && y < 20 ? Color::green() : Color::red();
  });
  framed->filterMode = engine::FilterMode::Point;
  // The last argument gives the borders, 10 pixels on each side to match the painted frame.
  // Slicing keeps these at their size and stretches only what lies between them.
  auto sprite = engine::Sprite::Create(framed, {0, 0, 30, 30}, {0.5f, 0.5f}, 100, {10, 10, 10, 10});
  GameObject* canvas = MakeCanvas("Canvas");
  // As tall as the sprite but three times as wide, so the green centre grows from 10 to 70 units,
  // x 10 to 79. Scaled as a whole, x = 20 would read texel 20 / 3, about 6, inside the red frame.
  Image* sliced = MakeImage("Sliced", canvas, {0, 0, 90, 30}, Color::white());
  sliced->set_sprite(sprite);
  sliced->set_type(Image::Type::Sliced);
  // Exactly one tile high and five tiles wide, so the probes at y = 41 stay in the red and green
  // lower half of each tile.
  Image* tiled = MakeImage("Tiled", canvas, {0, 40, 20, 4}, Color::white());
  tiled->set_sprite(WholeSprite(QuadrantTexture()));
  tiled->set_type(Image::Type::Tiled);

  ExpectProbes(*Render(),
               {{5, 15, kRed},
                {85, 15, kRed},
                {45, 5, kRed},
                {45, 25, kRed},
                // Stretched whole, x = 20 would still be in the frame.
                {20, 15, kGreen},
                {45, 15, kGreen},
                // Tiles of 4 x 4 units: red, green, red, green along the bottom row.
                {1, 41, kRed},
                {3, 41, kGreen},
                {5, 41, kRed},
                {7, 41, kGreen}},
               "sliced and tiled");

  // Drops just the middle patch and leaves a hole in which the black background shows; the frame
  // is still drawn.
  sliced->set_fillCenter(false);
  ExpectProbes(*Render(), {{45, 15, kBlack}, {5, 15, kRed}}, "without the centre");
}

TEST_F(RenderImageTest, RawImagesShowTheirTextureThroughTheUvRect) {
  auto texture = MakeTexture(2, 1, [](int x, int) { return x == 0 ? Color::red() : Color::green(); });
  texture->filterMode = engine::FilterMode::Point;
  // Needed for the case whose uv width is 2. Past u = 1 the texture must start again: screen x =
  // 25 is at u of about 1.27, which wraps to 0.27 and gives red, where clamping would hold the
  // last texel, green.
  texture->wrapMode = engine::TextureWrapMode::Repeat;
  GameObject* go = MakeRect("Photo", MakeCanvas("Canvas"), {0, 0, 40, 20}, false);
  auto* raw = go->AddComponent<engine::RawImage>();

  // The uv rectangle is in fractions of the texture, so {0.5, 0, 0.5, 1} is its right half spread
  // over the full 40 units.
  struct Case {
    const char* name;
    Rect uv;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"whole", {0, 0, 1, 1}, {{10, 10, kRed}, {30, 10, kGreen}}},
      {"right half", {0.5f, 0, 0.5f, 1}, {{2, 10, kGreen}, {38, 10, kGreen}}},
      {"repeated twice", {0, 0, 2, 1}, {{5, 10, kRed}, {15, 10, kGreen}, {25, 10, kRed}, {35, 10, kGreen}}},
  };
  raw->set_texture(texture);
  for (const Case& c : cases) {
    raw->set_uvRect(c.uv);
    ExpectProbes(*Render(), c.probes, c.name);
  }

  // Without a texture the rectangle is filled with the plain colour, whatever uv rectangle the
  // last case left behind.
  raw->set_texture(nullptr);
  raw->set_color(Color::blue());
  ExpectProbes(*Render(), {{10, 10, kBlue}, {50, 10, kBlack}}, "no texture: the colour");
}

TEST_F(RenderImageTest, RectMasksClipTheirContentToTheIntersection) {
  GameObject* canvas = MakeCanvas("Canvas");
  // Visible through this view are x 20 to 59 and y 10 to 39. The probes take its first and last
  // pixel and one point beyond each side.
  GameObject* view = MakeRect("View", canvas, {20, 10, 40, 30}, false);
  auto* mask = view->AddComponent<engine::RectMask2D>();
  // Content far larger than the view, as a scrolled list is.
  MakeImage("Content", view, {-50, -50, 200, 200}, Color::white());

  ExpectProbes(*Render(),
               {{20, 10, kWhite},
                {59, 39, kWhite},
                {19, 20, kBlack},
                {60, 20, kBlack},
                {30, 40, kBlack},
                {30, 9, kBlack}},
               "one mask");

  // The first component moves the left edge inwards, from 20 to 25, so 22 is cut off and 25 is the
  // first column kept.
  mask->set_padding({5, 0, 0, 0});
  ExpectProbes(*Render(), {{22, 20, kBlack}, {25, 20, kWhite}}, "left padding");
  // Back to no padding, so that the nested case below starts from the full view again.
  mask->set_padding({});

  // A second mask inside the first: only where both overlap.
  GameObject* inner = MakeRect("Inner", view, {30, 20, 40, 40}, false);
  inner->AddComponent<engine::RectMask2D>();
  MakeImage("Deep", inner, {-100, -100, 300, 300}, Color::red());
  ExpectProbes(*Render(), {{55, 35, kRed}, {45, 35, kWhite}, {65, 45, kBlack}}, "nested masks");

  // Only the outer clip goes: Content now reaches (10, 5), and Deep fills the inner mask's own
  // area, including (65, 45).
  mask->set_enabled(false);
  ExpectProbes(*Render(), {{10, 5, kWhite}, {65, 45, kRed}}, "outer mask disabled");
}

TEST_F(RenderImageTest, AMaskClipsItsChildrenAndMayHideItsOwnGraphic) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* shape = MakeImage("Shape", canvas, {20, 10, 40, 30}, Color::red());
  auto* mask = shape->gameObject()->AddComponent<engine::Mask>();
  // Relative to Shape, so it starts at (50, 30) on the screen and overlaps the shape in x 50 to 59
  // and y 30 to 39. (70, 35) is inside the child but outside the shape and must be cut away.
  MakeImage("Child", shape->gameObject(), {30, 20, 40, 30}, Color::green());

  ExpectProbes(*Render(), {{55, 35, kGreen}, {70, 35, kBlack}, {25, 15, kRed}}, "shown");
  // Hides the red shape but not its effect: the child is still clipped to the same area.
  mask->set_showMaskGraphic(false);
  ExpectProbes(*Render(), {{55, 35, kGreen}, {70, 35, kBlack}, {25, 15, kBlack}}, "hidden");
}

TEST_F(RenderImageTest, ATextureWithoutPixelsIsSkippedWithOneWarning) {
  // Created before any rendering, so that it records the warning of the first picture.
  testing_support::LogCapture log;
  GameObject* canvas = MakeCanvas("Canvas");
  auto texture = QuadrantTexture();
  // The second argument drops the pixels that the renderer would read.
  texture->Apply(false, /*makeNoLongerReadable=*/true);
  MakeImage("Gone", canvas, {0, 0, 40, 40}, Color::white())->set_sprite(WholeSprite(texture));
  MakeImage("Kept", canvas, {50, 0, 40, 40}, Color::blue());

  auto picture = Render();
  // The second render of the same scene is there for its log alone: the count of 1 below fails if
  // the warning comes with each picture.
  Render();
  ExpectProbes(*picture, {{10, 10, kBlack}, {60, 10, kBlue}}, "");
  EXPECT_EQ(log.Count("not readable"), 1);
  // Counts warnings of any wording, so a second complaint about the same texture under another
  // text would fail too.
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
}

}  // namespace
