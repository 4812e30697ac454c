// Tweens of engine objects: each maker drives its property, names the object as its target and dies with
// it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/control.h"
#include "platform/tween/engine_tweens.h"
#include "tests/tween/tween_fixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using tween::Ease;

class EngineTweensTest : public tween_testing::TweenTest {
 protected:
  // The object is created with a RectTransform as its transform, which is what makes the
  // static_casts in the table below valid. Rows that only need a plain transform work on it too.
  GameObject* Ui(const std::string& name) {
    return GameObject::Create(name, std::make_unique<engine::RectTransform>());
  }
};

TEST_F(EngineTweensTest, MakersDriveTheirPropertyHalfwayAndToTheEnd) {
  struct Row {
    const char* name;
    // Sets the start, makes the tween over 1 s, and reads the property as four numbers.
    std::function<tween::Tweener(GameObject*)> make;
    // Runs after the tween has been stepped, so it looks the component up again on the object
    // instead of sharing a pointer with make.
    std::function<std::vector<float>(GameObject*)> read;
    // Expected after 0.5 s and 1 s. Both lists need as many numbers as read returns: the size is
    // asserted for half, while end is indexed without a check of its own.
    std::vector<float> half;
    std::vector<float> end;
  };
  const auto xyz = [](Vector3 v) { return std::vector<float>{v.x, v.y, v.z}; };
  // Rows that set no start value rely on a new object's defaults: position 0, scale 1, no rotation
  // and alpha 1. ScaleTo 3 therefore passes 2 halfway.
  const std::vector<Row> rows = {
      {"MoveTo",
       [](GameObject* go) {
         return tween::MoveTo(go->transform(), {4, 8, 0}, 1.0f);
       },
       [&](GameObject* go) { return xyz(go->transform()->position()); },
       {2, 4, 0},
       {4, 8, 0}},
      {"ScaleTo",
       [](GameObject* go) { return tween::ScaleTo(go->transform(), 3.0f, 1.0f); },
       [&](GameObject* go) { return xyz(go->transform()->localScale()); },
       {2, 2, 2},
       {3, 3, 3}},
      {"LocalRotateTo",
       [](GameObject* go) {
         // Only z is read back, and 0 to 90 degrees stays clear of the wrap at 360, so the halfway
         // angle is simply 45.
         return tween::LocalRotateTo(go->transform(), {0, 0, 90}, 1.0f);
       },
       [&](GameObject* go) { return std::vector<float>{go->transform()->localEulerAngles().z}; },
       {45},
       {90}},
      {"AnchorPosTo",
       [](GameObject* go) {
         return tween::AnchorPosTo(static_cast<engine::RectTransform*>(go->transform()), {10, -20}, 1.0f);
       },
       [](GameObject* go) {
         const Vector2 p = static_cast<engine::RectTransform*>(go->transform())->anchoredPosition();
         return std::vector<float>{p.x, p.y};
       },
       {5, -10},
       {10, -20}},
      {"AnchorPosYTo",
       [](GameObject* go) {
         auto* rt = static_cast<engine::RectTransform*>(go->transform());
         // The x of 7 is there to be left alone: a maker that tweened the whole vector would
         // disturb it. Only y moves, from -100 through -50 to 0.
         rt->set_anchoredPosition({7, -100});
         return tween::AnchorPosYTo(rt, 0.0f, 1.0f);
       },
       [](GameObject* go) {
         const Vector2 p = static_cast<engine::RectTransform*>(go->transform())->anchoredPosition();
         return std::vector<float>{p.x, p.y};
       },
       {7, -50},
       {7, 0}},
      {"FadeTo canvas group",
       [](GameObject* go) { return tween::FadeTo(go->AddComponent<engine::CanvasGroup>(), 0.0f, 1.0f); },
       [](GameObject* go) { return std::vector<float>{go->GetComponent<engine::CanvasGroup>()->alpha()}; },
       {0.5f},
       {0.0f}},
      {"ColorTo",
       [](GameObject* go) {
         auto* image = go->AddComponent<engine::Image>();
         // A white start makes the halfway value 0.8 on each colour channel, and alpha stays at 1
         // because both ends have it.
         image->set_color({1, 1, 1, 1});
         return tween::ColorTo(image, {0.6f, 0.6f, 0.6f, 1}, 1.0f);
       },
       [](GameObject* go) {
         const Color c = go->GetComponent<engine::Image>()->color();
         return std::vector<float>{c.r, c.g, c.b, c.a};
       },
       {0.8f, 0.8f, 0.8f, 1},
       {0.6f, 0.6f, 0.6f, 1}},
      {"FadeTo graphic",
       [](GameObject* go) {
         auto* image = go->AddComponent<engine::Image>();
         // Three different channel values show that the fade changes alpha alone and neither
         // resets nor mixes the colour.
         image->set_color({0.2f, 0.4f, 0.6f, 1});
         return tween::FadeTo(image, 0.0f, 1.0f);
       },
       [](GameObject* go) {
         const Color c = go->GetComponent<engine::Image>()->color();
         return std::vector<float>{c.r, c.g, c.b, c.a};
       },
       {0.2f, 0.4f, 0.6f, 0.5f},
       {0.2f, 0.4f, 0.6f, 0}},
      {"FadeTo audio source",
       [](GameObject* go) {
         auto* source = go->AddComponent<engine::AudioSource>();
         // The start is set to silence so that fading to 1 has a distance to cover and passes 0.5
         // halfway.
         source->set_volume(0.0f);
         return tween::FadeTo(source, 1.0f, 1.0f);
       },
       [](GameObject* go) { return std::vector<float>{go->GetComponent<engine::AudioSource>()->volume()}; },
       {0.5f},
       {1.0f}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    GameObject* go = Ui(r.name);
    tween::Tweener t = r.make(go);
    // Stops the test if the maker returned an empty handle, since the later checks would then only
    // report an unmoved property.
    ASSERT_TRUE(t.IsActive());
    // The expected halves are plain midpoints, so the ease is forced to Linear before the first
    // frame whatever the default is.
    t.SetEase(Ease::Linear);
    Step(0.5);
    const auto half = r.read(go);
    // An assertion, not an expectation, because the loop below indexes r.half by the size of the
    // list that was read.
    ASSERT_EQ(half.size(), r.half.size());
    for (std::size_t i = 0; i < half.size(); ++i) EXPECT_NEAR(half[i], r.half[i], 1e-4f) << i;
    Step(0.5);
    const auto end = r.read(go);
    for (std::size_t i = 0; i < end.size(); ++i) EXPECT_NEAR(end[i], r.end[i], 1e-4f) << i;
    // The two steps of 0.5 s reach the duration exactly, and a finished tween is killed by
    // default. No row therefore leaves a tween running into the next one.
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(EngineTweensTest, TheTweenedComponentIsTheTarget) {
  GameObject* go = Ui("panel");
  auto* group = go->AddComponent<engine::CanvasGroup>();
  auto* image = go->AddComponent<engine::Image>();
  // The returned handles are dropped on purpose: from here on the tweens can be reached only
  // through their targets.
  tween::FadeTo(group, 0.0f, 1.0f);
  tween::ColorTo(image, Color::black(), 1.0f);
  Step(0.25);
  // Completing the image's tweens leaves the group's running.
  EXPECT_EQ(tween::Complete(image), 1);
  EXPECT_EQ(image->color(), Color::black());
  // The target is the component passed to the maker, not the object that owns it, so asking for
  // the GameObject finds nothing even while its group is fading.
  EXPECT_TRUE(tween::IsTweening(group));
  EXPECT_FALSE(tween::IsTweening(go));
  // A destroyed component takes its tween with it.
  engine::Object::DestroyImmediate(group);
  // The frame after the destruction is when the group's tween must be dropped. The image's tween
  // was already killed by completing, which brings the total to 0.
  Step(0.25);
  EXPECT_EQ(tween::TotalActiveTweens(), 0);
}

}  // namespace
