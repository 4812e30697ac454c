// The lobby's day and night looks: tints, sky gradient and music after each switch, tween by tween.
#include "lobby/LobbyDayNightManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/math/color.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_gradient.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "platform/tween/control.h"
#include "tests/common/engine_fixture.h"

namespace {

using engine::Color;
using NV::GameLobby::LobbyDayNightManager;

// Turns 0 to 255 channels into 0 to 1 with full opacity; 51 becomes 0.2, for example.
constexpr Color Rgb(int r, int g, int b) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}
const Color kNightGraphic{0.6f, 0.6f, 0.6f, 1.0f};
// Clouds stay white at night and fade to 30 % opacity, unlike the graphics, which are darkened to
// 60 % and stay opaque.
const Color kNightCloud{1, 1, 1, 0.3f};
const Color kNightMountain = Rgb(62, 24, 119);
const Color kDayTop = Rgb(166, 244, 248);
const Color kDayBottom = Rgb(189, 246, 237);
const Color kNightTop = Rgb(51, 24, 95);
const Color kNightBottom = Rgb(74, 37, 130);

// Compares channel by channel, alpha included, with an absolute tolerance. A failure prints both
// colours, which a plain bool would not do.
testing::AssertionResult Same(Color actual, Color expected, float tolerance = 1e-4f) {
  const bool ok =
      std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
  if (ok) return testing::AssertionSuccess();
  return testing::AssertionFailure() << actual.ToString() << " is not " << expected.ToString();
}

// Holds a manager together with one of each part it drives. Wire hands the parts over, UpdateNight
// starts the tweens, Step or Settle moves time on, and ExpectLook checks the outcome.
class DayNightTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Step();  // the first frame has no length
  }
  template <typename T>
  static T* Ui(const std::string& name) {
    // The RectTransform is passed at creation, since a UI component needs it in place of a plain
    // transform.
    return engine::GameObject::Create(name, std::make_unique<engine::RectTransform>())->AddComponent<T>();
  }
  // Every part handed over, the way the town list view does.
  void Wire() {
    back_ = Ui<engine::Image>("back");
    hill_ = Ui<engine::Image>("hill");
    cloud_ = Ui<skeleton::SkeletonGraphic>("cloud");
    band_ = Ui<engine::Image>("band");
    mountain_ = Ui<engine::Image>("mountain");
    // The gradient sits on the same object as the sky's image, whose colours it supplies.
    sky_ = Ui<engine::Image>("sky")->gameObject()->AddComponent<engine::UIGradient>();
    day_ = engine::GameObject::Create("day")->AddComponent<engine::AudioSource>();
    night_ = engine::GameObject::Create("night")->AddComponent<engine::AudioSource>();
    // Starts at a volume that belongs to neither look, so reaching 0 by day proves that the
    // manager faded it.
    night_->set_volume(0.5f);
    manager_.SetBgmAudioSources(day_, night_);
    manager_.SetSkyGradient(sky_);
    manager_.SetCloud(cloud_);
    manager_.SetMountainLayerCloud(band_);
    manager_.SetMountainLayerMountain(mountain_);
    manager_.AddGraphic(back_);
    manager_.AddGraphic(hill_);
  }
  // 20 frames of 1/60 s make about 0.33 s. The tweens are over within 0.21 s, as the test that
  // switches back midway shows, so afterwards nothing is moving.
  void Settle() { StepFrames(20, 1.0 / 60); }
  // 0 is the bottom of the sky and 1 the top.
  Color SkyAt(float t) const { return sky_->gradient().Evaluate(t); }

  // Checks the complete look of one time of day: graphics, clouds, mountain, both ends of the sky,
  // progress and music. It holds only once the tweens have ended, so Settle comes first.
  void ExpectLook(bool night, const std::string& when) {
    for (engine::Image* g : {back_, hill_})
      EXPECT_TRUE(Same(g->color(), night ? kNightGraphic : Color::white())) << when;
    EXPECT_TRUE(Same(cloud_->color(), night ? kNightCloud : Color::white())) << when;
    EXPECT_TRUE(Same(band_->color(), night ? kNightCloud : Color::white())) << when;
    EXPECT_TRUE(Same(mountain_->color(), night ? kNightMountain : Color::white())) << when;
    EXPECT_TRUE(Same(SkyAt(0), night ? kNightBottom : kDayBottom)) << when;
    EXPECT_TRUE(Same(SkyAt(1), night ? kNightTop : kDayTop)) << when;
    EXPECT_FLOAT_EQ(manager_.nightProgress(), night ? 1.0f : 0.0f) << when;
    // The two tracks cross over: day music is at 1 while night music is at 0, and the reverse at
    // night.
    EXPECT_FLOAT_EQ(day_->volume(), night ? 0.0f : 1.0f) << when;
    EXPECT_FLOAT_EQ(night_->volume(), night ? 1.0f : 0.0f) << when;
  }

  LobbyDayNightManager manager_;
  engine::Image* back_ = nullptr;
  engine::Image* hill_ = nullptr;
  skeleton::SkeletonGraphic* cloud_ = nullptr;
  engine::Image* band_ = nullptr;
  engine::Image* mountain_ = nullptr;
  engine::UIGradient* sky_ = nullptr;
  engine::AudioSource* day_ = nullptr;
  engine::AudioSource* night_ = nullptr;
};

TEST_F(DayNightTest, SwitchesEndExactlyOnTheLookOfTheOtherTime) {
  Wire();
  // Set up by day: the sky shows the day colours at once, everything else tweens to its day colour.
  EXPECT_TRUE(Same(SkyAt(0), kDayBottom));
  Settle();
  ExpectLook(false, "start");

  manager_.UpdateNight(true);
  EXPECT_TRUE(manager_.isNight());
  // About halfway through the tween, so the progress must lie strictly between 0 and 1 and the red
  // channel between 1.0 and 0.6.
  Step(0.1);
  EXPECT_GT(manager_.nightProgress(), 0.0f);
  EXPECT_LT(manager_.nightProgress(), 1.0f);
  EXPECT_LT(back_->color().r, 1.0f);
  EXPECT_GT(back_->color().r, 0.6f);
  Settle();
  ExpectLook(true, "night");

  manager_.UpdateNight(false);
  Settle();
  ExpectLook(false, "day again");
}

TEST_F(DayNightTest, TheSameLookAgainStartsNothing) {
  // A manager without any parts starts out as day, so asking for day must neither start a tween
  // nor trip over the parts it lacks.
  LobbyDayNightManager bare;
  bare.UpdateNight(false);
  EXPECT_EQ(tween::TotalActiveTweens(), 0);
  Wire();
  // Handing the parts over starts tweens of its own; they must finish before the count can tell
  // whether UpdateNight added one.
  Settle();
  manager_.UpdateNight(false);
  EXPECT_EQ(tween::TotalActiveTweens(), 0);
  manager_.UpdateNight(true);
  Settle();
  manager_.UpdateNight(true);
  EXPECT_EQ(tween::TotalActiveTweens(), 0);
}

TEST_F(DayNightTest, SwitchingBackMidwayFirstJumpsToTheFullNightSky) {
  Wire();
  Settle();
  manager_.UpdateNight(true);
  Step(0.05);
  manager_.UpdateNight(false);
  // No time has passed since the switch. The night tween was 0.05 s old and has been completed,
  // not dropped, so the way back to day begins at a progress of exactly 1.
  EXPECT_FLOAT_EQ(manager_.nightProgress(), 1.0f);
  EXPECT_TRUE(Same(manager_.skyTopColor(), kNightTop));
  EXPECT_TRUE(Same(SkyAt(0), kNightBottom));
  Step(0.1);
  EXPECT_GT(manager_.nightProgress(), 0.0f);
  EXPECT_LT(manager_.nightProgress(), 1.0f);
  // 0.1 and 0.11 make 0.21 s since the switch back, just past the length of the tween.
  Step(0.11);
  EXPECT_TRUE(Same(SkyAt(1), kDayTop));
  EXPECT_FLOAT_EQ(manager_.nightProgress(), 0.0f);
}

TEST_F(DayNightTest, AGraphicAddedAtNightIsTintedOverTheTweenLength) {
  manager_.UpdateNight(true);
  auto* late = Ui<engine::Image>("late");
  manager_.AddGraphic(late);
  Step(0.1);
  // From white to 0.6 the midpoint is 0.8. The tolerance of 0.1 accepts 0.7 to 0.9, so the check
  // does not depend on the exact easing.
  EXPECT_TRUE(Same(late->color(), Color{0.8f, 0.8f, 0.8f, 1}, 0.1f));
  EXPECT_LT(late->color().r, 0.95f);
  Step(0.11);
  EXPECT_TRUE(Same(late->color(), kNightGraphic));
}

TEST_F(DayNightTest, OnlyTheSourcesThatExistAreFaded) {
  auto* night = engine::GameObject::Create("night")->AddComponent<engine::AudioSource>();
  // There is no day source here; the null must be skipped while the night source is still faded.
  manager_.SetBgmAudioSources(nullptr, night);
  Settle();
  EXPECT_FLOAT_EQ(night->volume(), 0.0f);
  manager_.UpdateNight(true);
  Settle();
  EXPECT_FLOAT_EQ(night->volume(), 1.0f);
  manager_.UpdateNight(false);
  EXPECT_EQ(tween::TotalActiveTweens(), 2);  // the night music and the sky, nothing else
  Settle();
  EXPECT_FLOAT_EQ(night->volume(), 0.0f);
}

TEST_F(DayNightTest, RemovedDestroyedAndClearedGraphicsAreLeftAlone) {
  Wire();
  Settle();
  manager_.UpdateNight(true);
  Step(0.05);
  // Removal completes the running tween: at 0.05 s the hill would still be between the two
  // colours, yet it reads as fully night.
  manager_.RemoveGraphic(hill_);
  EXPECT_TRUE(Same(hill_->color(), kNightGraphic)) << "completed at once";
  // Destroyed while it is still registered and its tween is running, which the next switch has to
  // cope with.
  engine::Object::DestroyImmediate(back_->gameObject());
  manager_.UpdateNight(false);  // the destroyed one is skipped, the removed one not tinted
  Settle();
  // The hill keeps its night tint by day, because the manager no longer knows it.
  EXPECT_TRUE(Same(hill_->color(), kNightGraphic));

  auto* kept = Ui<engine::Image>("kept");
  manager_.AddGraphic(kept);
  manager_.UpdateNight(true);
  Step(0.05);
  // Like removal, Clear takes running tweens to their end instead of stopping them midway, so
  // graphic, sky and music all show full night only 0.05 s after the switch.
  manager_.Clear();
  EXPECT_EQ(tween::TotalActiveTweens(), 0);
  EXPECT_TRUE(Same(kept->color(), kNightGraphic));
  EXPECT_TRUE(Same(SkyAt(1), kNightTop));
  EXPECT_FLOAT_EQ(day_->volume(), 0.0f);
  manager_.UpdateNight(false);
  Settle();
  EXPECT_TRUE(Same(kept->color(), kNightGraphic)) << "forgotten by Clear";
  // Clear forgets the graphics but not the sky, which still follows the next switch.
  EXPECT_TRUE(Same(SkyAt(1), kDayTop));
}

}  // namespace
