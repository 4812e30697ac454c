// Textures (pixels, wrap modes, PNG/JPG decode and encode, hostile images) and sprites over them, and
// both as packaged assets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/media/detail/image_codec.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/resources.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"
#include "tests/engine/media/media_test_util.h"

namespace {

using engine::Color32;
using engine::Rect;
using engine::Sprite;
using engine::Texture2D;
using engine::TextureFormat;
using engine::TextureWrapMode;
using engine::Vector2;
using media_test::Bytes;

// A 3x2 texture whose pixels are all different, with partial alpha:
//   y=1: (0,1) red   (1,1) green  (2,1) blue
//   y=0: (0,0) white (1,0) black  (2,0) half-transparent grey
std::shared_ptr<Texture2D> Sample() {
  auto t = std::make_shared<Texture2D>(3, 2);
  // Pixels are listed row by row from the bottom, so (x, y) sits at index y * 3 + x: index 2 is
  // the grey (2,0) and index 3 is the red (0,1).
  const std::vector<Color32> pixels = {{255, 255, 255, 255}, {0, 0, 0, 255},   {128, 128, 128, 100},
                                       {255, 0, 0, 255},     {0, 255, 0, 255}, {0, 0, 255, 255}};
  EXPECT_TRUE(t->SetPixels32(pixels));
  return t;
}

TEST(Texture2DTest, PngRoundTripKeepsEveryPixelAndTheFileIsTopRowFirst) {
  auto original = Sample();
  const auto png = original->EncodeToPNG();
  ASSERT_FALSE(png.empty());

  // It starts at 1x1 so that the size checks below prove that LoadImage resizes the texture to fit
  // the file.
  Texture2D decoded(1, 1);
  std::string error;
  ASSERT_TRUE(decoded.LoadImage(png, false, &error)) << error;
  EXPECT_EQ(decoded.width(), 3);
  EXPECT_EQ(decoded.height(), 2);
  EXPECT_EQ(decoded.format(), TextureFormat::RGBA32);
  // PNG is lossless, so the comparison is exact. The grey pixel with alpha 100 would differ if
  // colours were multiplied by alpha on the way.
  EXPECT_EQ(decoded.GetPixels32(), original->GetPixels32());

  // Viewers read files from the top row: the texture's top row (y = 1, red first) comes first.
  engine::detail::DecodedImage raw;
  // The round trip alone cannot prove the row order: an encoder and a loader that both forgot to
  // flip the rows would still agree. The raw decoder shows the rows as the file holds them.
  ASSERT_TRUE(engine::detail::DecodeImage(png, raw, error));
  // 3 x 2 pixels at 4 bytes each make 24 bytes. This has to hold before the first four are read.
  ASSERT_EQ(raw.rgba.size(), 24u);
  EXPECT_EQ((std::vector<std::uint8_t>(raw.rgba.begin(), raw.rgba.begin() + 4)),
            (std::vector<std::uint8_t>{255, 0, 0, 255}));
}

TEST(Texture2DTest, JpgRoundTripIsCloseAndOpaque) {
  Texture2D t(16, 16);
  // The left half, x = 0 to 7, is red at half alpha and the right half is opaque blue, so a single
  // image checks both the colours and the loss of alpha.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      t.SetPixel(x, y, x < 8 ? engine::Color{1, 0, 0, 0.5f} : engine::Color{0, 0, 1, 1});
  const auto jpg = t.EncodeToJPG(95);
  ASSERT_GT(jpg.size(), 2u);
  // FF D8 is the marker that starts a JPEG stream.
  EXPECT_EQ(jpg[0], 0xFF);
  EXPECT_EQ(jpg[1], 0xD8);

  Texture2D back(1, 1);
  ASSERT_TRUE(back.LoadImage(jpg));
  EXPECT_EQ(back.format(), TextureFormat::RGB24);
  // Both samples lie well away from the colour edge between x = 7 and x = 8, where lossy
  // compression blurs red into blue. The limits of 230 and 30 leave room for small errors in the
  // flat areas.
  const Color32 left = back.GetPixel32(2, 8);
  const Color32 right = back.GetPixel32(13, 8);
  EXPECT_GT(left.r, 230);
  EXPECT_LT(left.b, 30);
  EXPECT_GT(right.b, 230);
  EXPECT_LT(right.r, 30);
  EXPECT_EQ(left.a, 255);  // JPG has no alpha
}

TEST(Texture2DTest, RgbTexturesEncodeWithoutAlpha) {
  Texture2D t(2, 2, TextureFormat::RGB24);
  t.Fill(engine::Color{0, 1, 0, 1});
  Texture2D back(1, 1);
  ASSERT_TRUE(back.LoadImage(t.EncodeToPNG()));
  // The file decides the format: a PNG without alpha turns the texture into RGB24, while the one
  // from Sample loads as RGBA32.
  EXPECT_EQ(back.format(), TextureFormat::RGB24);
  EXPECT_EQ(back.GetPixel32(1, 1), (Color32{0, 255, 0, 255}));
}

// A PNG header whose IHDR claims the given size (the CRC is not checked before the size).
Bytes PngClaiming(std::uint32_t w, std::uint32_t h) {
  // The 8-byte PNG signature comes first, then the IHDR chunk's big-endian length of 13 and its
  // type.
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG numbers are big-endian, so the top byte goes first: 100000 is written as 00 01 86 A0.
  for (std::uint32_t v : {w, h})
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  // Bit depth 8, colour type 6 (RGBA) and zero for compression, filter and interlace complete the
  // 13 bytes. The last four zeros fill the place of the CRC, and no image data follows.
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

TEST(Texture2DTest, BadImagesAreRefusedAndLeaveTheTextureAsItWas) {
  const auto png = Sample()->EncodeToPNG();
  Texture2D jpg_source(8, 8);
  const auto jpg = jpg_source.EncodeToJPG();
  const std::string text = "<html>not found</html>";
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The cases run from no bytes at all, through real files cut short, to headers with impossible
  // sizes. A cut JPG counts as a failure, not as a partly filled picture. 16384 x 16384 is
  // 268,435,456 pixels, or 1 GiB as RGBA, so a limit on the pixel count is needed besides any
  // limit on each side.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"text", Bytes(text.begin(), text.end())},
      {"png signature only", Bytes(png.begin(), png.begin() + 8)},
      {"png cut in half", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
      {"jpg cut in half", Bytes(jpg.begin(), jpg.begin() + static_cast<long>(jpg.size() / 2))},
      {"png of 100000 x 100000", PngClaiming(100000, 100000)},
      {"png of 0 x 10", PngClaiming(0, 10)},
      {"png of 16384 x 16384 (too many pixels)", PngClaiming(16384, 16384)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh texture, so damage done by one cannot show up in the next.
    auto t = Sample();
    const auto before = t->GetPixels32();
    std::string error;
    EXPECT_FALSE(t->LoadImage(c.bytes, false, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(t->width(), 3);
    // The size alone is not enough: a loader that wrote some rows before it failed would keep 3x2
    // but change the pixels.
    EXPECT_EQ(t->GetPixels32(), before);
  }
}

TEST(Texture2DTest, ReadsOutsideFollowTheWrapModeAndWritesOutsideAreIgnored) {
  auto t = Sample();  // 3 wide: x = -1 and x = 3 are just outside
  struct Case {
    TextureWrapMode mode;
    int x, expect_x;
  };
  // With a width of 3, Repeat counts modulo 3, so -1 reads column 2. Mirror runs 0 1 2 2 1 0 and
  // starts over, so 3 reads 2 and 6 reads 0. MirrorOnce reflects once and then clamps, so -1 reads
  // 0 but -9 stays at the far column 2.
  const std::vector<Case> cases = {
      {TextureWrapMode::Repeat, 3, 0},      {TextureWrapMode::Repeat, -1, 2},
      {TextureWrapMode::Clamp, 7, 2},       {TextureWrapMode::Clamp, -5, 0},
      {TextureWrapMode::Mirror, 3, 2},      {TextureWrapMode::Mirror, -1, 0},
      {TextureWrapMode::Mirror, 6, 0},      {TextureWrapMode::MirrorOnce, -1, 0},
      {TextureWrapMode::MirrorOnce, -9, 2},
  };
  for (const auto& c : cases) {
    // The trace number combines mode and x, so a failure names its case.
    SCOPED_TRACE(static_cast<int>(c.mode) * 100 + c.x);
    t->wrapMode = c.mode;
    // Row 1 is red, green and blue, so equal colours mean the same column was read.
    EXPECT_EQ(t->GetPixel32(c.x, 1), t->GetPixel32(c.expect_x, 1));
  }
  // The last case leaves the mode at MirrorOnce. If writes were wrapped like reads, x = -1 would
  // turn the white pixel at (0,0) red.
  const auto before = t->GetPixels32();
  t->SetPixel(3, 0, engine::Color::red());
  t->SetPixel(-1, 0, engine::Color::red());
  EXPECT_EQ(t->GetPixels32(), before);
}

TEST(Texture2DTest, SetPixelsOfTheWrongSizeIsRefused) {
  auto t = Sample();
  testing_support::LogCapture log;
  // Six pixels are needed. A short array is refused as a whole, so even the first pixel keeps its
  // white.
  EXPECT_FALSE(t->SetPixels32(std::vector<Color32>(5)));
  EXPECT_TRUE(log.Contains("SetPixels got 5 pixels for a 3x2 texture"));
  EXPECT_EQ(t->GetPixel32(0, 0), (Color32{255, 255, 255, 255}));
}

TEST(Texture2DTest, ApplyCountsUpdatesAndCanDropThePixels) {
  auto t = Sample();
  t->set_name("icon");
  t->Apply();
  EXPECT_EQ(t->updateCount(), 1u);
  // The second argument gives up the readable pixels, yet the call still counts as an update.
  t->Apply(false, true);
  EXPECT_FALSE(t->isReadable());
  EXPECT_EQ(t->updateCount(), 2u);
  testing_support::LogCapture log;
  EXPECT_EQ(t->GetPixel32(0, 0), Color32{});
  EXPECT_TRUE(t->EncodeToPNG().empty());
  // The pixel read and the encode each log once, and they return a default colour and an empty
  // result instead of failing hard.
  EXPECT_EQ(log.Count("Texture 'icon' is not readable"), 2);
}

TEST(SpriteTest, CreateKeepsRectPivotAndGivesBoundsAroundThePivot) {
  auto texture = std::make_shared<Texture2D>(256, 128);
  // 56 + 200 = 256 and 28 + 100 = 128, so the rect ends exactly on the texture's edges, which is
  // allowed.
  auto sprite = Sprite::Create(texture, Rect{56, 28, 200, 100}, Vector2{0.25f, 0.5f}, 100.0f);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture(), texture);
  EXPECT_EQ(sprite->rect(), (Rect{56, 28, 200, 100}));
  // The pivot is given as a fraction of the rect and kept relative to the rect's corner: 0.25 *
  // 200 = 50 and 0.5 * 100 = 50, without the origin of 56 and 28.
  EXPECT_EQ(sprite->pivot(), (Vector2{50, 50}));  // in pixels
  const auto b = sprite->bounds();
  // 200 pixels at 100 pixels per unit are 2 units. With the pivot at zero the box spans -0.5 to
  // 1.5 in x, which puts its centre at 0.5.
  EXPECT_FLOAT_EQ(b.size().x, 2.0f);
  EXPECT_FLOAT_EQ(b.size().y, 1.0f);
  EXPECT_FLOAT_EQ(b.center.x, 0.5f);  // the pivot a quarter in: the box extends 1.5 units right
  EXPECT_FLOAT_EQ(b.center.y, 0.0f);
}

TEST(SpriteTest, BadArgumentsGiveNullWithAnError) {
  auto texture = std::make_shared<Texture2D>(64, 64);
  struct Case {
    const char* name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;
    float ppu;
    engine::Vector4 border;
  };
  // Each row breaks one rule and keeps the other arguments valid. For example, 60 + 8 = 68 passes
  // the width of 64, and borders of 5 + 5 = 10 do not fit into 8.
  const std::vector<Case> cases = {
      {"no texture", nullptr, {0, 0, 8, 8}, 100, {}},
      {"empty rect", texture, {0, 0, 0, 8}, 100, {}},
      {"past the right edge", texture, {60, 0, 8, 8}, 100, {}},
      {"negative origin", texture, {-1, 0, 8, 8}, 100, {}},
      {"zero pixels per unit", texture, {0, 0, 8, 8}, 0, {}},
      {"borders wider than the rect", texture, {0, 0, 8, 8}, 100, {5, 0, 5, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::LogCapture log;
    EXPECT_FALSE(Sprite::Create(c.texture, c.rect, {0.5f, 0.5f}, c.ppu, c.border));
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
  }
}

class ImageAssetTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineSettings& settings) override {
    // Resources are looked up below this folder, which WriteAll creates when the test writes its
    // images there.
    settings.packaged_path = (tempDir() / "res").string();
  }
};

TEST_F(ImageAssetTest, PackagedImagesLoadAsTexturesAndSpritesAndBadOnesAreErrors) {
  media_test::WriteAll(tempDir() / "res/UI/icon.png", Sample()->EncodeToPNG());
  media_test::WriteAll(tempDir() / "res/UI/broken.png", Bytes{0x89, 'P', 'N', 'G'});

  // The load path leaves out the folder root and the extension, and the asset takes its name from
  // the last part of the path.
  auto texture = engine::Resources::Load<Texture2D>("UI/icon");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->name(), "icon");
  EXPECT_EQ(texture->GetPixel32(2, 1), (Color32{0, 0, 255, 255}));

  // The same file also loads as a sprite, with a rect over the whole texture and the pivot in its
  // centre.
  auto sprite = engine::Resources::Load<Sprite>("UI/icon");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect(), (Rect{0, 0, 3, 2}));
  EXPECT_EQ(sprite->normalizedPivot(), (Vector2{0.5f, 0.5f}));

  testing_support::LogCapture log;
  std::string error;
  // This overload takes the type at run time and hands back the reason. The file holds just the
  // first half of the PNG signature.
  EXPECT_FALSE(engine::Resources::Load("UI/broken", typeid(Texture2D), &error));
  EXPECT_FALSE(error.empty());
}

TEST(ImageAssetTypeTest, BundlesDecodeImagesThroughTheRegistryByName) {
  const auto png = Sample()->EncodeToPNG();
  for (const char* name : {"Texture2D", "Sprite"}) {
    SCOPED_TRACE(name);
    // The type is found by its string name, so the caller needs no C++ type to decode an asset.
    const engine::AssetType* type = engine::Resources::FindAssetType(name);
    ASSERT_TRUE(type);
    ASSERT_TRUE(type->decode);
    std::string error;
    auto asset = type->decode(png, "icon", error);
    ASSERT_TRUE(asset) << error;
    EXPECT_EQ(asset->name(), "icon");
    EXPECT_FALSE(type->decode(Bytes{1, 2, 3}, "junk", error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
