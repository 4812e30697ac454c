#pragma once
// What the screenshot suites share: writing a frame into the build's art_screens folder (printed, so a
// person can open it), the rule that a template shows itself without a warning or error, and the images
// of an art recipe painted as the content build paints them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/art/painter.h"
#include "app/art/recipe.h"
#include "platform/engine/log.h"
#include "platform/engine/render/ui_renderer.h"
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

}  // namespace art_testing
