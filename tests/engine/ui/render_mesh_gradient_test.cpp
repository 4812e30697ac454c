// The renderer's quads of mesh graphics (textured or placeholder, rotation kept) and the vertical
// gradient effect, read at chosen pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/math/gradient.h"
#include "platform/engine/render/ui_mesh.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_gradient.h"
#include "tests/engine/ui/render_fixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Rect;
using engine::Vector2;
using render_testing::kBlack;
using render_testing::kBlue;
using render_testing::kGreen;
using render_testing::kRed;
using render_testing::Near;

// A graphic drawn from the quads the test gives it.
class QuadGraphic : public engine::Graphic {
 public:
  std::string_view TypeName() const override { return "TestQuadGraphic"; }
  std::vector<engine::UiMeshQuad> quads;
};

class RenderMeshTest : public render_testing::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    engine::SetUiMeshReader("TestQuadGraphic",
                            [](const engine::Graphic& g, std::vector<engine::UiMeshQuad>& out) {
                              const auto& q = static_cast<const QuadGraphic&>(g).quads;
                              out.insert(out.end(), q.begin(), q.end());
                            });
    canvas_ = MakeCanvas("canvas");
  }
  void TearDown() override {
    engine::SetUiMeshReader("TestQuadGraphic", nullptr);
    RenderTest::TearDown();
  }
  // A 40 x 40 mesh graphic centred at (50, 30); its local space has the origin at its
  // lower-left corner.
  QuadGraphic* MakeMesh() {
    auto* go = MakeRect("mesh", canvas_, Rect{30, 10, 40, 40}, false);
    return go->AddComponent<QuadGraphic>();
  }
  static engine::UiMeshQuad Quad(std::array<Vector2, 4> corners, Color color) {
    engine::UiMeshQuad q;
    q.positions = corners;
    q.uvs = {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}};
    q.color = color;
    return q;
  }
  engine::GameObject* canvas_ = nullptr;
};

TEST_F(RenderMeshTest, QuadsAreDrawnWithTheirRotationInsteadOfTheRectangle) {
  QuadGraphic* mesh = MakeMesh();
  // A diamond inside the graphic's square: its corners stay empty.
  mesh->quads.push_back(
      Quad({Vector2{0, 20}, Vector2{20, 40}, Vector2{40, 20}, Vector2{20, 0}}, Color::red()));
  auto picture = Render();
  EXPECT_TRUE(Near(picture->GetPixel32(50, 30), kRed));
  EXPECT_TRUE(Near(picture->GetPixel32(50, 48), kRed));
  EXPECT_TRUE(Near(picture->GetPixel32(33, 13), kBlack)) << "the rectangle's corner is not filled";
  EXPECT_TRUE(Near(picture->GetPixel32(67, 47), kBlack));
  // Nothing at all without quads (an empty skeleton draws nothing rather than a box).
  mesh->quads.clear();
  EXPECT_TRUE(Near(Render()->GetPixel32(50, 30), kBlack));
}

TEST_F(RenderMeshTest, TexturedQuadsSampleTheirTextureAndPlaceholdersTheirColour) {
  QuadGraphic* mesh = MakeMesh();
  auto left = Quad({Vector2{0, 0}, Vector2{0, 40}, Vector2{20, 40}, Vector2{20, 0}}, Color::white());
  left.texture =
      render_testing::MakeTexture(2, 1, [](int x, int) { return x == 0 ? Color::green() : Color::blue(); });
  std::const_pointer_cast<engine::Texture2D>(left.texture)->filterMode = engine::FilterMode::Point;
  // Back to front: the second quad overlaps the first one's right edge.
  auto right = Quad({Vector2{15, 0}, Vector2{15, 40}, Vector2{40, 40}, Vector2{40, 0}}, Color{1, 0, 0, 1});
  mesh->quads = {left, right};
  auto picture = Render();
  EXPECT_TRUE(Near(picture->GetPixel32(32, 30), kGreen));
  EXPECT_TRUE(Near(picture->GetPixel32(42, 30), kBlue));
  EXPECT_TRUE(Near(picture->GetPixel32(47, 30), kRed)) << "drawn over the first";
  EXPECT_TRUE(Near(picture->GetPixel32(68, 30), kRed));
  EXPECT_TRUE(Near(picture->GetPixel32(72, 30), kBlack));
  // Half-transparent quads blend over what is below.
  mesh->quads = {
      Quad({Vector2{0, 0}, Vector2{0, 40}, Vector2{40, 40}, Vector2{40, 0}}, Color{0, 0, 1, 0.5f})};
  EXPECT_TRUE(Near(Render()->GetPixel32(50, 30), Color32{0, 0, 128, 255}, 2));
}

engine::Gradient RedToBlue() {
  engine::Gradient g;
  g.set_colorKeys({{Color::red(), 0.0f}, {Color::blue(), 1.0f}});
  return g;
}

TEST_F(RenderMeshTest, GradientPaintsTheGraphicFromBottomToTop) {
  auto* image = MakeImage("sky", canvas_, Rect{0, 0, 100, 60}, Color::white());
  auto* gradient = image->gameObject()->AddComponent<engine::UIGradient>();
  gradient->set_gradient(RedToBlue());

  auto picture = Render();
  EXPECT_TRUE(Near(picture->GetPixel32(10, 0), Color32{253, 0, 2, 255}, 3)) << "bottom row";
  EXPECT_TRUE(Near(picture->GetPixel32(90, 59), Color32{2, 0, 253, 255}, 3)) << "top row";
  EXPECT_TRUE(Near(picture->GetPixel32(50, 30), Color32{125, 0, 130, 255}, 4)) << "middle";

  // The image's own colour still multiplies; the other direction turns the gradient over.
  image->set_color(Color{0.5f, 1, 1, 1});
  gradient->set_direction(engine::GradientDirection::TopToBottom);
  picture = Render();
  EXPECT_TRUE(Near(picture->GetPixel32(10, 0), Color32{1, 0, 253, 255}, 3));
  EXPECT_TRUE(Near(picture->GetPixel32(10, 59), Color32{126, 0, 2, 255}, 3));

  gradient->set_enabled(false);
  EXPECT_TRUE(Near(Render()->GetPixel32(10, 0), Color32{128, 255, 255, 255}));
}

TEST_F(RenderMeshTest, GradientAppliesToMeshGraphicsToo) {
  QuadGraphic* mesh = MakeMesh();
  mesh->quads.push_back(
      Quad({Vector2{0, 0}, Vector2{0, 40}, Vector2{40, 40}, Vector2{40, 0}}, Color::white()));
  mesh->gameObject()->AddComponent<engine::UIGradient>()->set_gradient(RedToBlue());
  auto picture = Render();
  EXPECT_TRUE(Near(picture->GetPixel32(50, 10), Color32{250, 0, 5, 255}, 4));
  EXPECT_TRUE(Near(picture->GetPixel32(50, 49), Color32{5, 0, 250, 255}, 4));
}

}  // namespace
