#pragma once
// A small screen for renderer tests, and readers of the rendered picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/math/color.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/ui/image.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
inline void PrintTo(const Color32& c, std::ostream* os) {
  *os << c.ToString();
}
}  // namespace engine

namespace render_testing {

// Pixel boxes of ink, inclusive; empty when nothing matched.
struct InkBox {
  int x0 = 0;
  int y0 = 0;
  int x1 = -1;
  int y1 = -1;
  bool empty() const { return x1 < x0; }
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};

class RenderTest : public ui_testing::UiTest {
 protected:
  static constexpr int kWidth = 100;
  static constexpr int kHeight = 60;

  void Configure(engine::EngineSettings& s) override {
    s.screen_width = kWidth;
    s.screen_height = kHeight;
  }

  // A rectangle (from the parent's lower-left corner) with an Image of `color`.
  engine::Image* MakeImage(const std::string& name, engine::GameObject* parent, engine::Rect area,
                           engine::Color color) {
    auto* image = MakeRect(name, parent, area)->GetComponent<engine::Image>();
    image->set_color(color);
    return image;
  }

  std::shared_ptr<engine::Texture2D> Render() { return renderer_.Render(); }

  // The box of the pixels in columns [from_x, to_x) that satisfy `ink`.
  static InkBox Ink(const engine::Texture2D& picture, const std::function<bool(engine::Color32)>& ink,
                    int from_x = 0, int to_x = INT_MAX) {
    InkBox box{picture.width(), picture.height(), -1, -1};
    for (int y = 0; y < picture.height(); ++y)
      for (int x = std::max(0, from_x); x < std::min(picture.width(), to_x); ++x) {
        if (!ink(picture.GetPixel32(x, y))) continue;
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
      }
    if (box.x1 < 0) return InkBox{};
    return box;
  }

  engine::UiRenderer renderer_;
};

constexpr engine::Color32 kBlack{0, 0, 0, 255};
constexpr engine::Color32 kWhite{255, 255, 255, 255};
constexpr engine::Color32 kRed{255, 0, 0, 255};
constexpr engine::Color32 kGreen{0, 255, 0, 255};
constexpr engine::Color32 kBlue{0, 0, 255, 255};

// Each channel within `tolerance` of the expected byte (blending rounds).
inline testing::AssertionResult Near(engine::Color32 actual, engine::Color32 expected, int tolerance = 1) {
  const int d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                          std::abs(actual.b - expected.b), std::abs(actual.a - expected.a)});
  if (d <= tolerance) return testing::AssertionSuccess();
  return testing::AssertionFailure() << actual.ToString() << " is not " << expected.ToString();
}

// A readable texture whose pixel (x, y) is `paint(x, y)`.
inline std::shared_ptr<engine::Texture2D> MakeTexture(int width, int height,
                                                      const std::function<engine::Color(int, int)>& paint) {
  auto texture = std::make_shared<engine::Texture2D>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) texture->SetPixel(x, y, paint(x, y));
  texture->Apply();
  return texture;
}

}  // namespace render_testing
