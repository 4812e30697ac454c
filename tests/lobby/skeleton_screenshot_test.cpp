// A screen with a skeleton graphic moved by an animator, as the renderer draws it: each slot's current
// attachment as its own quad (in the attachment's colour while its art is known by name only, in its
// picture when it carries one), following the animation's attachment keys and the animator's motion.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/anim/animation_clip.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/animator_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math/animation_curve.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/image_regions.h"
#include "platform/skeleton/skeleton_data_asset.h"
#include "platform/skeleton/skeleton_drawing.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "tests/common/engine_fixture.h"

namespace {

using engine::Color32;
using engine::Vector2;

// A red 20 x 20 body at (20, 20), a green 10 x 10 eye on a bone turned by 45 degrees at (20, 45) that
// "blink" shows for its first half, and an empty "icon" slot at (60, 20).
constexpr const char* kFace = R"({
  "format": "lobby-skeleton", "version": 1,
  "bones": [{"name": "root"},
            {"name": "head", "parent": "root", "position": [20, 45], "rotation": 45}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "eye", "bone": "head", "attachment": "eye"},
            {"name": "icon", "bone": "root"}],
  "skins": [{"name": "default", "attachments": [
      {"slot": "body", "name": "body", "size": [20, 20], "position": [20, 20], "color": [1, 0, 0, 1],
       "path": "face/body"},
      {"slot": "eye", "name": "eye", "size": [10, 10], "color": "#00FF00", "path": "face/eye"}]}],
  "animations": [{"name": "blink", "duration": 1.0,
                  "attachmentKeys": [{"slot": "eye", "time": 0, "attachment": "eye"},
                                     {"slot": "eye", "time": 0.5, "attachment": null}]}]
})";

class SkeletonScreenshotTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineSettings& s) override {
    s.screen_width = 100;
    s.screen_height = 60;
  }
  void SetUp() override {
    EngineTest::SetUp();
    skeleton::RegisterSkeletonDrawing();
    Step();
    auto* canvas = engine::GameObject::Create("canvas", std::make_unique<engine::RectTransform>());
    canvas->AddComponent<engine::Canvas>();
    face_ = engine::GameObject::Create("face", std::make_unique<engine::RectTransform>());
    auto* rt = static_cast<engine::RectTransform*>(face_->transform());
    rt->SetParent(canvas->transform(), false);
    rt->set_anchorMin(Vector2::zero());
    rt->set_anchorMax(Vector2::zero());
    rt->set_pivot(Vector2::zero());
    rt->set_sizeDelta({100, 60});
    rt->set_anchoredPosition({0, 0});
    std::string error;
    auto asset = skeleton::SkeletonDataAsset::FromJson(kFace, "face", error);
    ASSERT_TRUE(asset) << error;
    graphic_ = face_->AddComponent<skeleton::SkeletonGraphic>();
    graphic_->skeletonDataAsset = asset;
    graphic_->startingAnimation = "blink";
    graphic_->startingLoop = true;
    graphic_->Initialize(true);
  }
  Color32 At(int x, int y) { return picture_->GetPixel32(x, y); }
  void Shoot() { picture_ = renderer_.Render(); }

  engine::GameObject* face_ = nullptr;
  skeleton::SkeletonGraphic* graphic_ = nullptr;
  engine::UiRenderer renderer_;
  std::shared_ptr<engine::Texture2D> picture_;
};

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

TEST_F(SkeletonScreenshotTest, SlotsAreDrawnAsTheirAttachmentsAndFollowTheAnimation) {
  Step(0.25);
  Shoot();
  EXPECT_EQ(At(20, 20), kRed) << "the body's centre";
  EXPECT_EQ(At(12, 12), kRed);
  EXPECT_EQ(At(32, 20), kBlack) << "right of the body: nothing, not a box around the skeleton";
  EXPECT_EQ(At(80, 50), kBlack);
  EXPECT_EQ(At(20, 45), kGreen) << "the eye's centre";
  // The eye is turned by 45 degrees: its axis-aligned corner stays empty, its tip reaches further up.
  EXPECT_EQ(At(15, 40), kBlack);
  EXPECT_EQ(At(20, 51), kGreen);

  Step(0.5);  // 0.75 s into "blink": the eye is hidden
  Shoot();
  EXPECT_EQ(At(20, 45), kBlack);
  EXPECT_EQ(At(20, 20), kRed);
  Step(0.5);  // looped: shown again
  Shoot();
  EXPECT_EQ(At(20, 45), kGreen);
}

TEST_F(SkeletonScreenshotTest, AnAnimatorMovesTheSkeletonAndAPictureShowsInItsSlot) {
  auto clip = std::make_shared<engine::AnimationClip>("slide");
  // Local x: -50 is where the layout put the face (the canvas's origin is the screen's centre).
  clip->SetCurve("", "Transform", "position.x", engine::AnimationCurve::Linear(0, -50, 1, -10));
  auto controller = std::make_shared<engine::AnimatorController>("face");
  controller->AddLayer(
      {.name = "Base Layer", .defaultState = "slide", .states = {{.name = "slide", .motion = clip}}});
  face_->AddComponent<engine::Animator>()->set_runtimeAnimatorController(controller);

  auto texture = std::make_shared<engine::Texture2D>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) texture->SetPixel(x, y, engine::Color::blue());
  texture->Apply();
  graphic_->skeleton()->FindSlot("icon")->set_attachment(
      skeleton::ToRegionAttachment(texture, {.name = "icon", .scale = 1.0f, .offset = {60, 20}}));

  Step(0.5);
  Shoot();
  // Moved 20 to the right with its object: the body now covers x 30..50.
  EXPECT_EQ(At(40, 20), kRed);
  EXPECT_EQ(At(25, 20), kBlack);
  EXPECT_EQ(At(80, 20), kBlue) << "the picture, moved with the skeleton";
  EXPECT_EQ(At(86, 20), kBlack);

  // Tinted with the graphic's colour.
  graphic_->set_color(engine::Color{0.5f, 1, 1, 1});
  Step(0.1);
  Shoot();
  EXPECT_NEAR(At(45, 20).r, 128, 1);
}

}  // namespace
