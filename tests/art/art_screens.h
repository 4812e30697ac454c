#pragma once
// What the screenshot suites share: writing a frame into the build's art_screens folder (printed, so a
// person can open it), the rule that a template shows itself without a warning or error, the images of
// an art recipe painted as the content build paints them, and a fixture that shows the app's templates
// on a tablet-sized screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/art/painter.h"
#include "app/art/recipe.h"
#include "extensions/ExtensionTypes.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/engine/prefab.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/skeleton_types.h"
#include "shell/ShellTypes.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace art_testing {

// Renders the screen into LOBBY_ART_SCREENS/<name>.png.
inline void SaveScreen(engine::UiRenderer& renderer, const std::string& name) {
  const std::filesystem::path dir = LOBBY_ART_SCREENS;
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / (name + ".png");
  ASSERT_TRUE(renderer.SaveScreenshot(file.string()));
  std::cout << "screenshot: " << file.string() << "\n";
}

// Every line above a plain log line is a problem of the templates; the capture is emptied for the next look.
inline void ExpectNoProblems(testing_support::LogCapture& log) {
  for (const auto& line : log.lines())
    if (line.type != engine::LogType::Log) ADD_FAILURE() << line.text;
  log.Clear();
}

// The images of the recipe in `file` as PNG bytes, each with its file name, in the recipe's order; with
// `only`, just the image of that name (the others are not painted). A recipe that does not read, an image
// that does not paint, and a missing `only` image fail the test.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> PaintRecipe(
    const std::filesystem::path& file, std::string_view only = {}) {
  std::ifstream in(file);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  auto recipe = art::ReadRecipe(text, error);
  EXPECT_TRUE(recipe) << file << ": " << error;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
  if (!recipe) return out;
  for (const art::ImageRecipe& image : recipe->images) {
    if (!only.empty() && image.file != only) continue;
    art::Pixels px;
    art::Painter painter;
    EXPECT_TRUE(painter.Paint(image, px, error)) << error;
    out.emplace_back(image.file, art::EncodePng(px));
    if (!only.empty()) return out;
  }
  if (!only.empty()) ADD_FAILURE() << file << " has no " << only;
  return out;
}

// The app's templates on a 2494x1536 screen under a "UIRoot" canvas made after the first frame, with the
// engine log captured from that frame on.
class ScreenTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineSettings& s) override {
    s.screen_width = 2494;
    s.screen_height = 1536;
  }
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTypes();
    log_.emplace();
    Step();
    root_ = engine::GameObject::Create("UIRoot", std::make_unique<engine::RectTransform>());
    root_->AddComponent<engine::Canvas>();
  }
  void TearDown() override {
    log_.reset();
    EngineTest::TearDown();
  }
  // On the fresh engine, before the log is captured: the types the templates name (the skeleton's, the
  // extensions' and the shell's).
  virtual void RegisterTypes() {
    skeleton::RegisterSkeletonTypes();
    NV::Third::Extension::RegisterExtensionTypes();
    NV::GameLobby::RegisterShellTypes();
  }

  // The template at `path` under `parent` (the root when null), after one frame; null, and a failure, when
  // it does not load.
  engine::GameObject* Load(const std::string& path, engine::Transform* parent = nullptr) {
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    EXPECT_TRUE(prefab) << path;
    if (!prefab) return nullptr;
    engine::GameObject* go = engine::Instantiate(*prefab, parent ? parent : root_->transform());
    Step();
    return go;
  }
  static engine::GameObject* Find(engine::GameObject* go, const std::string& path) {
    engine::Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  void Shoot(const std::string& name) { SaveScreen(renderer_, name); }
  void ExpectNoProblems() { art_testing::ExpectNoProblems(*log_); }

  engine::GameObject* root_ = nullptr;
  engine::UiRenderer renderer_;
  std::optional<testing_support::LogCapture> log_;
};

}  // namespace art_testing
