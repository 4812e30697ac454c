// Screenshots: the PNG the renderer writes decodes back to the picture it drew.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/media/texture2d.h"
#include "tests/common/log_capture.h"
#include "tests/engine/ui/render_fixture.h"

namespace {

using engine::Color;
using render_testing::kBlack;
using render_testing::kBlue;
using render_testing::kRed;

using RenderScreenshotTest = render_testing::RenderTest;

// Saves a drawn scene through the renderer and loads the file back into a texture, so encoding,
// writing and decoding are checked together against a fresh render. The byte reader feeds the
// decoder, and gives it an empty vector if the file cannot be opened. A second test covers folder
// creation and a save that must fail.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(RenderScreenshotTest, TheSavedPngDecodesToTheRenderedPicture) {
  engine::GameObject* canvas = MakeCanvas("Canvas");
  MakeImage("BottomLeft", canvas, {0, 0, 10, 10}, Color::red());
  MakeImage("TopRight", canvas, {90, 50, 10, 10}, Color{0, 0, 1, 1});
  MakeImage("Veil", canvas, {40, 20, 20, 20}, Color{1, 1, 1, 0.25f});
  const auto path = tempDir() / "shots" / "lobby.png";
  // The stream below does not create folders, so this comes first; the text it writes makes the
  // save replace an existing file.
  std::filesystem::create_directories(path.parent_path());
  { std::ofstream(path) << "an older file"; }

  ASSERT_TRUE(renderer_.SaveScreenshot(path.string()));
  // Starts at 1 by 1, so the sizes checked below can only come from the decoded file.
  engine::Texture2D decoded(1, 1);
  std::string error;
  ASSERT_TRUE(decoded.LoadImage(ReadBytes(path), false, &error)) << error;
  ASSERT_EQ(decoded.width(), kWidth);
  ASSERT_EQ(decoded.height(), kHeight);
  // Rows keep their orientation through the file: the red corner is still at the bottom left.
  EXPECT_EQ(decoded.GetPixel32(5, 5), kRed);
  EXPECT_EQ(decoded.GetPixel32(95, 55), kBlue);
  EXPECT_EQ(decoded.GetPixel32(20, 30), kBlack);
  // Covers the translucent veil too, which the samples above miss: (20, 30) lies left of its x
  // range, 40 to 59.
  EXPECT_EQ(decoded.GetPixels32(), Render()->GetPixels32());
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
}

TEST_F(RenderScreenshotTest, MissingFoldersAreMadeAndAnUnwritablePathIsAnError) {
  MakeImage("Dot", MakeCanvas("Canvas"), {0, 0, 10, 10}, Color::red());
  EXPECT_TRUE(renderer_.SaveScreenshot((tempDir() / "a" / "b" / "shot.png").string()));
  EXPECT_TRUE(std::filesystem::exists(tempDir() / "a" / "b" / "shot.png"));

  testing_support::LogCapture log;
  { std::ofstream(tempDir() / "file") << "not a folder"; }
  // A regular file stands where the folder would have to be, so the folder cannot be made.
  EXPECT_FALSE(renderer_.SaveScreenshot((tempDir() / "file" / "shot.png").string()));
  EXPECT_EQ(log.Count("UiRenderer: screenshot"), 1);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

}  // namespace
