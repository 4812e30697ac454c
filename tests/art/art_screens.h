#pragma once
// What the screenshot suites share: writing a frame into the build's art_screens folder (printed, so a
// person can open it), and the rule that a template shows itself without a warning or error.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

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

}  // namespace art_testing
