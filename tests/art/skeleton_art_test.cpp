// Skeleton regions find the art their path names: in the packaged resources for a packaged skeleton, in
// the loaded bundles for one from a bundle; a path that names nothing draws a plain quad with one
// warning, not one a frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/art/painter.h"
#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/bundle_packer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/resources.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/skeleton_data_asset.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "platform/skeleton/skeleton_types.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;

// Runs the engine with a log capture, so the tests can count the warnings as well as look at the
// art that was found.
class SkeletonArtTest : public testing_support::EngineTest {
 protected:
  // The screen is as large as the 100 x 100 badge below, so a badge in the middle covers the pixel
  // that is read back.
  void Configure(engine::EngineSettings& s) override {
    s.screen_width = 100;
    s.screen_height = 100;
  }
  void SetUp() override {
    // The engine starts first, then the skeleton types are registered, and the capture begins
    // last, so lines logged during the start don't count towards a test's warnings.
    EngineTest::SetUp();
    skeleton::RegisterSkeletonTypes();
    log_.emplace();
  }
  void TearDown() override {
    // The capture ends before the engine shuts down, the reverse of the order in SetUp.
    log_.reset();
    EngineTest::TearDown();
  }
  // Picks out one kind of line and keeps the order in which they were logged.
  std::vector<std::string> Lines(engine::LogType type) const {
    std::vector<std::string> out;
    for (const auto& line : log_->lines())
      if (line.type == type) out.push_back(line.text);
    return out;
  }
  std::vector<std::string> Warnings() const { return Lines(engine::LogType::Warning); }
  std::vector<std::string> Errors() const { return Lines(engine::LogType::Error); }
  // Optional so that it can begin and end inside SetUp and TearDown; it is empty outside them.
  std::optional<testing_support::LogCapture> log_;
};

TEST_F(SkeletonArtTest, APackagedSkeletonFindsItsArtInThePackagedResources) {
  auto asset = engine::Resources::Load<skeleton::SkeletonDataAsset>("Skeletons/launcher_play");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->artSource(), skeleton::ArtSource::Resources);
  auto art = asset->FindArt("Skeletons/launcher_play/disc");
  ASSERT_TRUE(art && art->texture);
  EXPECT_EQ(art->texture->width(), 460);
  // A width of 1 means the region uses the full width of its texture.
  EXPECT_FLOAT_EQ(art->uvs.width, 1.0f);
  EXPECT_TRUE(Warnings().empty());
}

// PATH is a marker that Badge replaces. The rest is the smallest skeleton these tests need: one
// slot with one attachment.
constexpr const char* kBadge = R"({"format": "lobby-skeleton", "version": 1,
  "slots": [{"name": "badge", "attachment": "badge"}],
  "skins": [{"name": "default", "attachments": [
    {"slot": "badge", "name": "badge", "size": [100, 100], "position": [0, 0], "path": "PATH"}]}]})";

std::string Badge(const std::string& path) {
  std::string text = kBadge;
  // The search is case-sensitive, so it passes over the "path" key and finds the marker. The 4 is
  // the marker's length, and a template without it would make replace throw.
  text.replace(text.find("PATH"), 4, path);
  return text;
}

TEST_F(SkeletonArtTest, ASkeletonFromABundleFindsItsArtInTheLoadedBundlesOnly) {
  const fs::path src = tempDir() / "bundle_src";
  fs::create_directories(src / "Skeletons/badge");
  std::ofstream(src / "Skeletons/badge.skeleton.json") << Badge("Assets/Town/Skeletons/badge/face");
  std::ofstream(src / "Skeletons/other.skeleton.json") << Badge("Skeletons/launcher_play/disc");
  // Four by four pixels of four bytes are 64 bytes, all 255: opaque white.
  art::Pixels px{.width = 4, .height = 4, .rgba = std::vector<std::uint8_t>(64, 255)};
  const auto png = art::EncodePng(px);
  std::ofstream(src / "Skeletons/badge/face.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // The prefix goes in front of the paths inside the folder: Skeletons/badge/face.png is known in
  // the bundle as Assets/Town/Skeletons/badge/face.png, and the badge's path is written to match.
  engine::PackOptions pack{.source = src, .output = tempDir() / "town.bundle", .prefix = "Assets/Town"};
  engine::PackReport report;
  std::string error;
  ASSERT_TRUE(engine::PackFolder(pack, &report, &error)) << error;
  auto bundle = engine::AssetBundle::LoadFromFile((tempDir() / "town.bundle").string());
  ASSERT_TRUE(bundle);
  auto asset = bundle->LoadAsset<skeleton::SkeletonDataAsset>("Assets/Town/Skeletons/badge.skeleton.json");
  ASSERT_TRUE(asset) << testing::PrintToString(Errors())
                     << "assets: " << testing::PrintToString(report.assets);
  EXPECT_EQ(asset->artSource(), skeleton::ArtSource::Bundles);
  auto art = asset->FindArt("Assets/Town/Skeletons/badge/face");
  EXPECT_TRUE(asset->FindArt("Assets/Town/Skeletons/badge/face.png")) << "with its extension too";
  ASSERT_TRUE(art && art->texture);
  // Four is the width of the picture made above; the packaged disc is 460 wide, so the two can't
  // be confused.
  EXPECT_EQ(art->texture->width(), 4);
  // A packaged path is not looked up for a bundle's skeleton.
  EXPECT_FALSE(asset->FindArt("Skeletons/launcher_play/disc"));
  // The disc does exist in the packaged resources, as the first test shows, so the miss comes from
  // where the skeleton looks. A count of exactly one also proves that the successful lookups
  // before it logged no warning.
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("no art 'Skeletons/launcher_play/disc' in the loaded asset bundles"),
            std::string::npos)
      << Warnings()[0];
  // Comes last, because the skeleton and its art were loaded from the bundle.
  bundle->Unload(true);
}

TEST_F(SkeletonArtTest, AMissingPathDrawsAPlainQuadWithOneWarning) {
  std::string error;
  auto asset = skeleton::SkeletonDataAsset::FromJson(Badge("Skeletons/nothing/here"), "badge", error);
  ASSERT_TRUE(asset) << error;
  // Built from text, the skeleton came from neither place, so the test says where it should look.
  // It must be set before the first lookup.
  asset->set_artSource(skeleton::ArtSource::Resources);
  auto* canvas = engine::GameObject::Create("canvas", std::make_unique<engine::RectTransform>());
  canvas->AddComponent<engine::Canvas>();
  auto* go = engine::GameObject::Create("badge", std::make_unique<engine::RectTransform>());
  static_cast<engine::RectTransform*>(go->transform())->SetParent(canvas->transform(), false);
  auto* graphic = go->AddComponent<skeleton::SkeletonGraphic>();
  graphic->skeletonDataAsset = asset;
  // The asset has to be in place before the graphic is initialised from it.
  graphic->Initialize(true);
  engine::UiRenderer renderer;
  // Three frames, because a single one couldn't tell one warning in all from one a frame.
  for (int frame = 0; frame < 3; ++frame) {
    Step();
    auto picture = renderer.Render();
    ASSERT_TRUE(picture);
    // The badge is 100 x 100 at position (0, 0), so the middle of the screen lies inside its quad.
    EXPECT_EQ(picture->GetPixel32(50, 50), (engine::Color32{255, 255, 255, 255})) << "a plain white quad";
  }
  EXPECT_EQ(Warnings().size(), 1u) << testing::PrintToString(Warnings());
  // Missing art counts as a warning and not an error, since the skeleton is still drawn.
  EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

}  // namespace
