// The renderer's fast paths against the plain way of painting: the blend over an opaque frame, row
// blends, bands painted on worker threads, per-column sampling and what opaque images leave out below
// them must all give the very bytes a pixel-by-pixel serial paint gives.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/detail/band_workers.h"
#include "platform/engine/render/detail/image_painter.h"
#include "platform/engine/render/detail/occlusion.h"
#include "platform/engine/render/detail/raster.h"
#include "platform/engine/render/detail/screen_geometry.h"
#include "platform/engine/render/detail/texture_sampler.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/mask.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/ui_gradient.h"
#include "tests/engine/ui/render_fixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Image;
using engine::Rect;
using engine::detail::PixelBox;
using engine::detail::Raster;

// The source-over blend as it was first written, dividing by the covered alpha whatever lies below.
Color32 BlendWithDivisions(Color32 dst, Color color) {
  auto clamp = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
  auto byte = [&](float v) { return static_cast<std::uint8_t>(clamp(v) * 255.0f + 0.5f); };
  const float sa = clamp(color.a);
  // A zero alpha leaves the pixel untouched. Returning here also keeps the division below valid:
  // past this line `out_a` is at least `sa`, which is above zero even over a fully transparent
  // pixel.
  if (sa <= 0.0f) return dst;
  if (sa >= 1.0f) return {byte(color.r), byte(color.g), byte(color.b), 255};
  const float da = dst.a / 255.0f;
  // The part of the lower pixel that still shows. Over an opaque pixel with `sa` 0.5 it is 0.5 and
  // `out_a` is 1, so the division changes nothing; over alpha 0 it is 0 and `mix` gives back the
  // new colour alone.
  const float keep = da * (1.0f - sa);
  const float out_a = sa + keep;
  auto mix = [&](float s, std::uint8_t d) { return (clamp(s) * sa + (d / 255.0f) * keep) / out_a; };
  return {byte(mix(color.r, dst.r)), byte(mix(color.g, dst.g)), byte(mix(color.b, dst.b)), byte(out_a)};
}

TEST(RenderBlendTest, OverOpaqueAndTranslucentPixelsMatchesTheBlendWithDivisions) {
  // Every alpha a texel times a tint can give, every byte below, and colours between bytes.
  const float channels[] = {0.0f, 0.1234f, 0.5f, 0.73f, 1.0f, 1.2f, -0.1f};
  int checked = 0;
  // The extra round at 256 uses 0.3333333, a hair off 85/255, so that an alpha which is no exact
  // byte fraction is tried too.
  for (int a = 0; a <= 256; ++a) {
    const float sa = a == 256 ? 0.3333333f : static_cast<float>(a) / 255.0f;
    // Steps of 3 still reach both ends, since 255 is 85 times 3.
    for (int d = 0; d < 256; d += 3)
      for (std::uint8_t da : {std::uint8_t{255}, std::uint8_t{128}, std::uint8_t{0}})
        for (float s : channels) {
          // One `s` drives three channels differently. 1.2 gives a red above 1 and a green of
          // -0.2, and -0.1 gives a green of 1.1, so clamping is tried on both sides.
          const Color color{s, 1.0f - s, s * 0.5f, sa};
          const Color32 below{static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(255 - d), 7, da};
          Color32 blended = below;
          engine::detail::BlendOnto(blended, color);
          // Equality is exact, with no tolerance: a fast path that rounds one byte differently
          // fails here.
          ASSERT_EQ(blended, BlendWithDivisions(below, color))
              << "alpha " << sa << " over " << below.ToString() << " channel " << s;
          ++checked;
        }
  }
  EXPECT_GT(checked, 0);
}

TEST(RenderBlendTest, RowBlendMatchesBlendingEachPixel) {
  // Runs of one colour, single odd pixels and translucent ones below.
  for (const Color color : {Color{1, 0, 0, 0.5f}, Color{0.2f, 0.4f, 0.6f, 1.0f}, Color{0, 0, 1, 0.0f}}) {
    Raster row(40, 1, Color{0, 0, 0, 1});
    Raster each(40, 1, Color{0, 0, 0, 1});
    for (int x = 0; x < 40; ++x) {
      // Columns 0 to 9 form a run of one red, and from there on 14, 21, 28 and 35 stand out from
      // their neighbours, so the row blend meets both long runs and sudden changes.
      const Color below{x < 10 ? 0.1f : (x % 7 == 0 ? 0.9f : 0.5f), 0.3f, 0.2f, x == 20 ? 0.5f : 1.0f};
      row.Blend(x, 0, Color{below.r, below.g, below.b, 1});
      each.Blend(x, 0, Color{below.r, below.g, below.b, 1});
      if (x == 20) {
        // A translucent pixel in the row: draws over what was there with its own alpha.
        row.Blend(x, 0, below);
        each.Blend(x, 0, below);
      }
    }
    // The end column is exclusive: 3 to 36 are blended. The untouched columns on both sides are
    // compared as well, so a row blend that starts early or runs past its end is caught.
    row.BlendRow(0, 3, 37, color);
    for (int x = 3; x < 37; ++x) each.Blend(x, 0, color);
    for (int x = 0; x < 40; ++x) ASSERT_EQ(row.At(x, 0), each.At(x, 0)) << "column " << x;
  }
}

TEST(RenderBandWorkersTest, EveryRowIsPaintedOnceInEveryCall) {
  struct Case {
    int y0, y1;
    // The amount of work told to `ForEachBand`, given apart from the row count so that the same
    // 1536 rows can count as a large job or as a tiny one.
    std::int64_t pixels;
  };
  const Case cases[] = {
      {0, 0, 1 << 20},     // nothing
      {5, 6, 1 << 20},     // one row
      {0, 3, 1 << 20},     // fewer rows than bands
      {0, 1536, 1 << 22},  // a screen
      {-7, 300, 1 << 20},  // rows below zero
      {0, 1536, 100},      // too small to split
  };
  for (int threads : {1, 2, 4}) {
    // One pool serves all the cases of its thread count, so whatever a call leaves behind in it
    // meets the next call, also when the row range changes.
    engine::detail::BandWorkers workers(threads);
    for (const Case& c : cases) {
      // Many calls in a row: each hand-over must wait for the last one's bands.
      for (int call = 0; call < 50; ++call) {
        // One fresh counter per row, atomic because bands may run on different threads. The lambda
        // holds it by reference and it is read right after the call, so `ForEachBand` may return
        // only when its last band is done.
        std::vector<std::atomic<int>> painted(static_cast<std::size_t>(std::max(0, c.y1 - c.y0)));
        workers.ForEachBand(c.y0, c.y1, c.pixels, [&](int b0, int b1) {
          // Rows are shifted to start at index 0: for [-7, 300) row -7 lands in counter 0 and row
          // 299 in counter 306, the last of 307.
          for (int y = b0; y < b1; ++y) painted[static_cast<std::size_t>(y - c.y0)].fetch_add(1);
        });
        // A count of 0 means a row fell between two bands, and 2 means that bands overlapped.
        for (std::size_t i = 0; i < painted.size(); ++i)
          ASSERT_EQ(painted[i].load(), 1) << threads << " threads, rows [" << c.y0 << ", " << c.y1 << ") row "
                                          << c.y0 + static_cast<int>(i) << " call " << call;
      }
    }
  }
}

TEST(RenderOcclusionTest, UncoveredCutsOnlyWholeRowsAndColumnsFromTheEdges) {
  struct Case {
    const char* what;
    PixelBox clip;
    std::vector<PixelBox> later;
    PixelBox expected;
  };
  // Boxes are half-open: a later {0, 0, 100, 20} covers rows 0 to 19 and leaves 20 to 49. The
  // answer is a single box, so a hole in the middle cannot be cut out, nor can 20 rows that lack
  // only column 0. In the side by side case the boxes trim the right edge from 90 to 60, then 30,
  // then nothing.
  const Case cases[] = {
      {"nothing later", {0, 0, 100, 50}, {}, {0, 0, 100, 50}},
      {"covered whole", {10, 10, 20, 20}, {{0, 0, 100, 100}}, {10, 10, 10, 10}},
      {"the bottom rows", {0, 0, 100, 50}, {{0, 0, 100, 20}}, {0, 20, 100, 50}},
      {"the top rows", {0, 0, 100, 50}, {{-5, 30, 105, 60}}, {0, 0, 100, 30}},
      {"the left columns", {0, 0, 100, 50}, {{0, 0, 40, 50}}, {40, 0, 100, 50}},
      {"the right columns", {0, 0, 100, 50}, {{60, -1, 100, 51}}, {0, 0, 60, 50}},
      {"a hole in the middle", {0, 0, 100, 50}, {{10, 10, 90, 40}}, {0, 0, 100, 50}},
      {"not quite the width", {0, 0, 100, 50}, {{1, 0, 100, 20}}, {0, 0, 100, 50}},
      {"side by side, in any order", {0, 0, 90, 50}, {{60, 0, 90, 50}, {30, 0, 60, 50}, {0, 0, 30, 50}}, {}},
      {"an empty box", {0, 0, 100, 50}, {{0, 0, 0, 0}, {0, 0, 100, 0}}, {0, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    const PixelBox got = engine::detail::Uncovered(c.clip, c.later);
    // Any empty box will do, whatever its coordinates, because {10, 10, 10, 10} and {} both mean
    // that nothing is left to paint.
    if (c.expected.empty()) {
      EXPECT_TRUE(got.empty()) << c.what;
    } else {
      EXPECT_TRUE(got.x0 == c.expected.x0 && got.y0 == c.expected.y0 && got.x1 == c.expected.x1 &&
                  got.y1 == c.expected.y1)
          << c.what << ": " << got.x0 << "," << got.y0 << " - " << got.x1 << "," << got.y1;
    }
  }
}

// A screen large enough that images split into bands.
class RenderFastPathsTest : public render_testing::RenderTest {
 protected:
  static constexpr int kBigWidth = 640;
  static constexpr int kBigHeight = 400;

  // Replaces the smaller screen of the base fixture. The serial painter and the index arithmetic
  // below use the same two constants, so the settings must agree with them.
  void Configure(engine::EngineSettings& s) override {
    s.screen_width = kBigWidth;
    s.screen_height = kBigHeight;
  }

  void SetUp() override {
    render_testing::RenderTest::SetUp();
    canvas_ = MakeCanvas("Canvas");
  }

  // Colours and alphas that change from texel to texel, with fully transparent texels among them.
  static std::shared_ptr<engine::Texture2D> Noise(int w, int h, engine::FilterMode filter) {
    // Texel (1, 0) has n = 73 and alpha 511 % 256 = 255, so it is opaque; (0, 1) has n = 151 and
    // alpha 33; (0, 0) lies on a diagonal where x + y divides by 5 and is transparent.
    auto texture = render_testing::MakeTexture(w, h, [](int x, int y) {
      const int n = (x * 73 + y * 151) % 256;
      const float a = (x + y) % 5 == 0 ? 0.0f : static_cast<float>((n * 7) % 256) / 255.0f;
      return Color{static_cast<float>(n) / 255.0f, static_cast<float>(x * 9 % 256) / 255.0f,
                   static_cast<float>(y * 13 % 256) / 255.0f, a};
    });
    texture->filterMode = filter;
    return texture;
  }

  static std::shared_ptr<engine::Texture2D> Solid(int w, int h, Color color) {
    return render_testing::MakeTexture(w, h, [color](int, int) { return color; });
  }

  static std::shared_ptr<engine::Sprite> Whole(const std::shared_ptr<engine::Texture2D>& texture,
                                               engine::Vector4 border = {}) {
    return engine::Sprite::Create(
        texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        {0.5f, 0.5f}, 100.0f, border);
  }

  // The picture painting `images` in order, one pixel at a time on this thread, with nothing left out:
  // black below, and a gradient's graphic one row at a time in that row's colour.
  static std::vector<Color32> PaintedSerially(const std::vector<const Image*>& images) {
    Raster raster(kBigWidth, kBigHeight, Color::black());
    const PixelBox screen = raster.bounds();
    for (const Image* image : images) {
      const Color color = image->drawColor();
      const auto* gradient = image->gameObject()->GetComponent<engine::UIGradient>();
      if (gradient == nullptr || !gradient->isActiveAndEnabled()) {
        engine::detail::PaintImage(raster, screen, *image, nullptr, color);
        continue;
      }
      // The quad spans the graphic's whole rectangle, and `FractionY` places each screen row on
      // it, which picks the gradient colour for that row.
      const engine::detail::ScreenQuad quad =
          engine::detail::ToScreen(*image->rectTransform(), image->rectTransform()->rect(), nullptr);
      // A clip one row high lets `PaintImage` use one flat colour per call. Rows outside the image
      // cost a call but paint nothing.
      for (int y = 0; y < kBigHeight; ++y)
        engine::detail::PaintImage(raster, {0, y, kBigWidth, y + 1}, *image, nullptr,
                                   color * gradient->ColorAtHeight(quad.FractionY(y)));
    }
    return {raster.pixels().begin(), raster.pixels().end()};
  }

  // The rendered picture is the serial one, byte for byte.
  void ExpectSameAsSerial(const std::vector<const Image*>& images, const std::string& what) {
    const std::vector<Color32> expected = PaintedSerially(images);
    const std::vector<Color32> got = Render()->GetPixels32();
    // Must hold before the loop indexes both pictures. Being an ASSERT in a helper, it leaves only
    // this function, and the calling test goes on.
    ASSERT_EQ(got.size(), expected.size()) << what;
    int wrong = 0;
    // Gives up after five wrong pixels, so that a broken path does not print a quarter of a
    // million failures.
    for (std::size_t i = 0; i < got.size() && wrong < 5; ++i)
      if (got[i] != expected[i]) {
        ++wrong;
        // Pixels lie row by row: index 1283 is column 3 of row 2 on a screen 640 wide.
        ADD_FAILURE() << what << ": pixel (" << i % kBigWidth << ", " << i / kBigWidth << ") is "
                      << got[i].ToString() << ", not " << expected[i].ToString();
      }
  }

  GameObject* canvas_ = nullptr;
};

TEST_F(RenderFastPathsTest, SimpleImagesSampleEachPixelAsThePlainSamplerDoes) {
  // Scaled up and down, mirrored, in both filters, over a texture with transparent texels.
  struct Case {
    const char* what;
    Rect area;
    engine::Vector3 scale;
    engine::FilterMode filter;
  };
  const Case cases[] = {
      {"bilinear, enlarged", {20, 10, 600, 380}, {1, 1, 1}, engine::FilterMode::Bilinear},
      {"point, enlarged", {20, 10, 600, 380}, {1, 1, 1}, engine::FilterMode::Point},
      {"bilinear, mirrored both ways", {20, 10, 600, 380}, {-1, -1, 1}, engine::FilterMode::Bilinear},
      {"bilinear, shrunk", {0, 0, 23, 17}, {1, 1, 1}, engine::FilterMode::Bilinear},
  };
  for (const Case& c : cases) {
    // The size matters below, where 37 and 23 turn fractions into texels. At 600 pixels wide a
    // texel spans about 16 columns; at 23 pixels each column steps over about 1.6 texels.
    auto texture = Noise(37, 23, c.filter);
    Image* image = MakeImage(c.what, canvas_, c.area, Color{0.9f, 1.0f, 0.8f, 0.95f});
    image->set_sprite(Whole(texture));
    image->rectTransform()->set_localScale(c.scale);
    // Mirrored about its lower-left corner: moved so that it covers the same pixels.
    if (c.scale.x < 0) image->rectTransform()->set_anchoredPosition({c.area.xMax(), c.area.yMax()});

    const std::shared_ptr<engine::Texture2D> picture = Render();
    const engine::detail::ScreenQuad quad =
        engine::detail::ToScreen(*image->rectTransform(), image->drawingRect(), nullptr);
    const PixelBox box = quad.pixels().Intersect({0, 0, kBigWidth, kBigHeight});
    const engine::detail::TextureSampler sampler(*texture, image->activeSprite()->rect());
    int wrong = 0;
    for (int y = box.y0; y < box.y1 && wrong < 5; ++y)
      for (int x = box.x0; x < box.x1 && wrong < 5; ++x) {
        // Starts from the opaque black background, which is right only while this is the sole
        // active image.
        Color32 expected{0, 0, 0, 255};
        // Samples afresh for each pixel: a fraction of 0.5 both ways reads the texture at (18.5,
        // 11.5). The tint is applied to the sample before the blend, and its alpha of 0.95 keeps
        // even opaque texels blending.
        engine::detail::BlendOnto(
            expected,
            sampler.Sample(quad.FractionX(x) * 37.0f, quad.FractionY(y) * 23.0f) * image->drawColor());
        if (picture->GetPixel32(x, y) != expected) {
          ++wrong;
          ADD_FAILURE() << c.what << " at (" << x << ", " << y
                        << "): " << picture->GetPixel32(x, y).ToString() << ", not " << expected.ToString();
        }
      }
    // Hidden so that the next case again lies on plain black.
    image->gameObject()->SetActive(false);
  }
}

TEST_F(RenderFastPathsTest, EveryImageKindPaintsInBandsAsOnOneThread) {
  struct Case {
    const char* what;
    std::function<void(Image&)> set_up;
  };
  const Case cases[] = {
      {"sliced, no centre",
       [](Image& i) {
         i.set_sprite(Whole(Noise(30, 30, engine::FilterMode::Bilinear), {8, 6, 10, 7}));
         i.set_type(Image::Type::Sliced);
         // Without the centre, `back` must show through the middle of the picture.
         i.set_fillCenter(false);
       }},
      {"tiled",
       [](Image& i) {
         i.set_sprite(Whole(Noise(19, 11, engine::FilterMode::Bilinear)));
         i.set_type(Image::Type::Tiled);
       }},
      {"radial fill",
       [](Image& i) {
         i.set_sprite(Whole(Noise(19, 11, engine::FilterMode::Point)));
         i.set_type(Image::Type::Filled);
         i.set_fillMethod(Image::FillMethod::Radial360);
         i.set_fillAmount(0.61f);
       }},
      {"vertical fill, plain colour",
       [](Image& i) {
         i.set_type(Image::Type::Filled);
         i.set_fillMethod(Image::FillMethod::Vertical);
         // 0.37 of 383 rows is 141.71, so the edge of the fill falls inside a row rather than
         // between two.
         i.set_fillAmount(0.37f);
       }},
      {"a gradient over a sprite",
       [](Image& i) {
         i.set_sprite(Whole(Noise(19, 11, engine::FilterMode::Bilinear)));
         engine::Gradient g;
         g.set_colorKeys({{Color::red(), 0.0f}, {Color{0.2f, 0.9f, 1, 1}, 1.0f}});
         i.gameObject()->AddComponent<engine::UIGradient>()->set_gradient(g);
       }},
  };
  Image* back = MakeImage("Back", canvas_, {0, 0, 640, 400}, Color{0.2f, 0.3f, 0.4f, 1.0f});
  for (const Case& c : cases) {
    // Covers columns 13 to 623 and rows 7 to 389, leaving a margin of `back` on all sides where
    // stray painting would show. The alpha of 0.9 makes the result depend on what was painted
    // below.
    Image* image = MakeImage(c.what, canvas_, {13, 7, 611, 383}, Color{1, 0.9f, 0.8f, 0.9f});
    c.set_up(*image);
    ExpectSameAsSerial({back, image}, c.what);
    image->gameObject()->SetActive(false);
  }
}

TEST_F(RenderFastPathsTest, WhatAnOpaqueImageHidesIsLeftOutOnlyWhereNothingShowsThrough) {
  // A picture below, then in front an image that covers it opaquely or, in every other case, lets some
  // of it show: each picture must be the one painting everything gives.
  struct Case {
    const char* what;
    std::function<void(Image&)> set_up;
  };
  const Case cases[] = {
      {"opaque sprite",
       [](Image& i) {
         i.set_sprite(Whole(Solid(8, 8, Color{0.1f, 0.6f, 0.2f, 1})));
       }},
      {"plain opaque colour", [](Image&) {}},
      {"one translucent texel",
       [](Image& i) {
         auto texture = Solid(8, 8, Color{0.1f, 0.6f, 0.2f, 1});
         // The highest alpha a byte can hold short of opaque, in one texel of 64. Treating the
         // sprite as opaque because nearly all of it is would lose the little that shows through.
         texture->SetPixel(3, 4, Color{0.1f, 0.6f, 0.2f, 254.0f / 255.0f});
         texture->Apply();
         i.set_sprite(Whole(texture));
       }},
      {"translucent colour",
       [](Image& i) {
         i.set_color(Color{1, 1, 1, 0.99f});
       }},
      {"sliced without its centre",
       [](Image& i) {
         // A border of 2 on each side of 8 texels leaves a 4 by 4 centre that is not drawn, so
         // opaque texels alone do not make the image cover its rectangle.
         i.set_sprite(Whole(Solid(8, 8, Color::white()), {2, 2, 2, 2}));
         i.set_type(Image::Type::Sliced);
         i.set_fillCenter(false);
       }},
      {"half filled",
       [](Image& i) {
         i.set_type(Image::Type::Filled);
         i.set_fillMethod(Image::FillMethod::Horizontal);
         i.set_fillAmount(0.5f);
       }},
      {"aspect kept inside a wider rectangle",
       [](Image& i) {
         i.set_sprite(Whole(Solid(8, 8, Color::white())));
         // A square sprite in a 640 by 300 rectangle is drawn 300 by 300, and the image below
         // shows in the remaining 340 columns.
         i.set_preserveAspect(true);
       }},
      {"a translucent gradient",
       [](Image& i) {
         engine::Gradient g;
         // Alpha runs from 1 at one end to 0.2 at the other, so the white image without a sprite
         // is translucent through its gradient alone.
         g.SetKeys({{Color::white(), 0.0f}, {Color::white(), 1.0f}}, {{1.0f, 0.0f}, {0.2f, 1.0f}});
         i.gameObject()->AddComponent<engine::UIGradient>()->set_gradient(g);
       }},
  };
  Image* below = MakeImage("Below", canvas_, {0, 0, 640, 400}, Color::white());
  below->set_sprite(Whole(Noise(41, 29, engine::FilterMode::Bilinear)));
  for (const Case& c : cases) {
    // Covers only rows 0 to 299. The image below must still be painted in rows 300 to 399, even
    // when the front one is opaque.
    Image* front = MakeImage(c.what, canvas_, {0, 0, 640, 300}, Color::white());
    c.set_up(*front);
    ExpectSameAsSerial({below, front}, c.what);
    front->gameObject()->SetActive(false);
  }
}

TEST_F(RenderFastPathsTest, AMaskThatHidesItsGraphicHidesNothingBelowIt) {
  Image* below = MakeImage("Below", canvas_, {0, 0, 640, 400}, Color::white());
  below->set_sprite(Whole(Noise(41, 29, engine::FilterMode::Bilinear)));
  Image* mask = MakeImage("Mask", canvas_, {0, 0, 640, 400}, Color::white());
  // The mask's own image is white, opaque and as large as the screen, yet it is not drawn, so it
  // must not count as covering `below`. It is left off the serial list for the same reason.
  mask->gameObject()->AddComponent<engine::Mask>()->set_showMaskGraphic(false);
  ExpectSameAsSerial({below}, "under a hidden mask graphic");
}

TEST_F(RenderFastPathsTest, ATextureMadeTranslucentAndAppliedShowsWhatIsBelowAgain) {
  Image* below = MakeImage("Below", canvas_, {0, 0, 640, 400}, Color::red());
  auto texture = Solid(4, 4, Color::blue());
  // Point filtering keeps texel edges hard. Each of the 4 by 4 texels covers 160 by 100 pixels, so
  // (10, 10) reads only texel (0, 0) and (630, 390) only texel (3, 3).
  texture->filterMode = engine::FilterMode::Point;
  Image* front = MakeImage("Front", canvas_, {0, 0, 640, 400}, Color::white());
  front->set_sprite(Whole(texture));
  // Rendering once while the texture is opaque matters: an opacity remembered from this frame must
  // not outlive the change below.
  EXPECT_EQ(Render()->GetPixel32(10, 10), render_testing::kBlue);

  texture->SetPixel(0, 0, Color::clear());
  texture->Apply();
  const std::shared_ptr<engine::Texture2D> picture = Render();
  EXPECT_EQ(picture->GetPixel32(10, 10), render_testing::kRed) << "the cleared texel shows the image below";
  EXPECT_EQ(picture->GetPixel32(630, 390), render_testing::kBlue);
  ExpectSameAsSerial({below, front}, "after the change");
}

TEST_F(RenderFastPathsTest, EachFrameStartsFromTheBackgroundAtTheScreensSize) {
  // Frames reuse the last one's memory: nothing of it may show in the next.
  Image* image = MakeImage("Image", canvas_, {0, 0, 640, 400}, Color::green());
  EXPECT_EQ(Render()->GetPixel32(320, 200), render_testing::kGreen);
  image->gameObject()->SetActive(false);
  EXPECT_EQ(Render()->GetPixel32(320, 200), render_testing::kBlack);

  image->gameObject()->SetActive(true);
  // Fills the frame with green at the full size again, so the smaller frame that follows has old
  // pixels it could wrongly show.
  Render();
  engine::Screen::SetResolution(100, 50);
  image->gameObject()->SetActive(false);
  const std::shared_ptr<engine::Texture2D> small = Render();
  // Leftover memory from the 640 by 400 frame must not decide the size of the new picture.
  ASSERT_EQ(small->width(), 100);
  ASSERT_EQ(small->height(), 50);
  for (const Color32 c : small->GetPixels32()) ASSERT_EQ(c, render_testing::kBlack);
}

}  // namespace
