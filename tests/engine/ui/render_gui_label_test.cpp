// Immediate-mode labels in the renderer's pictures: on top of the UI, in GUI coordinates, clipped to
// their rectangle, and kept from one GUI pass to the next.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/gui.h"
#include "platform/engine/mono_behaviour.h"
#include "tests/engine/ui/render_fixture.h"

namespace {

using engine::Color32;
using render_testing::InkBox;

bool Reddish(Color32 c) {
  return c.r > 128 && c.g < 100 && c.b < 100;
}

class LabelDrawer : public engine::MonoBehaviour {
 public:
  void OnGUI() override {
    engine::GUI::Label(area, text, {.textColor = engine::Color::red(), .fontSize = 20});
  }
  engine::Rect area{10, 5, 80, 30};
  std::string text = "Hi";
};

class RenderGuiLabelTest : public render_testing::RenderTest {};

TEST_F(RenderGuiLabelTest, ALabelDrawsOnTopOfTheUIFromTheTopLeftCorner) {
  // A blue image over the whole screen: the label is drawn over it.
  MakeImage("Back", MakeCanvas("Canvas"), {0, 0, kWidth, kHeight}, engine::Color::blue());
  auto* drawer = engine::GameObject::Create("drawer")->AddComponent<LabelDrawer>();
  EXPECT_TRUE(Ink(*Render(), Reddish).empty());  // no GUI pass yet
  Step();
  const InkBox ink = Ink(*Render(), Reddish);
  ASSERT_FALSE(ink.empty());
  // GUI y 5..35 from the top of a 60-pixel screen: picture rows 25..54.
  EXPECT_GE(ink.x0, 10);
  EXPECT_LE(ink.x0, 14);
  EXPECT_LE(ink.y1, 54);
  EXPECT_GE(ink.y0, 25);
  EXPECT_GT(ink.y1, 44);  // the text hangs from the top edge
  EXPECT_TRUE(render_testing::Near(Render()->GetPixel32(50, 10), render_testing::kBlue));

  // Clipped to its rectangle.
  drawer->text = "WWWWWWWWWWWWWWWW";
  drawer->area = {10, 5, 30, 30};
  Step();
  const InkBox clipped = Ink(*Render(), Reddish);
  EXPECT_LE(clipped.x1, 39);

  // A pass without the label drops it.
  drawer->set_enabled(false);
  Step();
  EXPECT_TRUE(Ink(*Render(), Reddish).empty());
}

}  // namespace
