// The timeline player: play to the end and the stopped event, wrap modes, pause and resume, time
// sources, bindings by track name, and the three track kinds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/anim/detail/anim_json.h"
#include "platform/engine/anim/playable_director.h"
#include "platform/engine/anim/timeline_asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/canvas_group.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using engine::ActivationPostPlayback;
using engine::DirectorWrapMode;
using engine::GameObject;
using engine::PlayableDirector;
using engine::PlayState;

// Plays a small timeline on a director and compares the time, the play state, the order of events
// and the effect on the bound objects. The fixture builds a panel with a canvas group and a child
// board, binds both by track name and records each event, so a test can check a whole history as
// one list. Play on awake is off, so nothing moves until a test calls Play. The timeline is built
// anew for every test, which lets some tests change its tracks. Frames are 0.125 s, so four reach
// the end.
constexpr double kFrame = 0.125;

class DirectorTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Step(0);
    panel = GameObject::Create("DismissPanel");
    group = panel->AddComponent<engine::CanvasGroup>();
    board = GameObject::Create("Board");
    board->transform()->SetParent(panel->transform());
    director = panel->AddComponent<PlayableDirector>();
    director->set_playOnAwake(false);
    director->set_playableAsset(Dismiss());
    // The binding is the object, not its canvas group; the track finds the group by the type named
    // in its curve.
    director->SetGenericBinding("Fade", panel);
    director->SetGenericBinding("Board", board);
    director->played.Subscribe([this](PlayableDirector* d) { Note("played", d); });
    director->paused.Subscribe([this](PlayableDirector* d) { Note("paused", d); });
    director->stopped.Subscribe([this](PlayableDirector* d) { Note("stopped", d); });
  }

  // Fades the panel's group from 1 to 0 over half a second and shows the board for the first quarter.
  static std::shared_ptr<engine::TimelineAsset> Dismiss() {
    auto timeline = std::make_shared<engine::TimelineAsset>("Dismiss");
    auto fade = std::make_shared<engine::PropertyTrack>("Fade");
    // Alpha is 1 - t / 0.5, so each frame takes away 0.25. This curve also gives the timeline its
    // 0.5 s, as the board's clip ends earlier.
    fade->AddCurve({"", "CanvasGroup", "alpha", engine::detail::LinearCurve({{0.0f, 1.0f}, {0.5f, 0.0f}})});
    timeline->AddTrack(fade);
    auto shown = std::make_shared<engine::ActivationTrack>("Board");
    shown->clips().push_back({.displayName = "shown", .start = 0, .duration = 0.25});
    timeline->AddTrack(shown);
    return timeline;
  }

  // Also checks that the event passes the director that raised it, then adds to the list that
  // tests compare in order.
  void Note(const std::string& what, PlayableDirector* d) {
    EXPECT_EQ(d, director);
    events.push_back(what);
  }

  GameObject* panel = nullptr;
  GameObject* board = nullptr;
  engine::CanvasGroup* group = nullptr;
  PlayableDirector* director = nullptr;
  std::vector<std::string> events;
};

TEST_F(DirectorTest, PlaysToTheEndAndRaisesStoppedOnce) {
  EXPECT_DOUBLE_EQ(director->duration(), 0.5);
  director->Play();
  EXPECT_EQ(director->state(), PlayState::Playing);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);  // the start shows at once
  EXPECT_TRUE(board->activeSelf());
  const std::vector<float> alphas = {0.75f, 0.5f, 0.25f, 0.0f};
  // The clip covers 0 to 0.25 s without its end: after the second frame the time is exactly 0.25
  // and the board is already hidden.
  const std::vector<bool> board_shown = {true, false, false, false};
  for (std::size_t i = 0; i < alphas.size(); ++i) {
    SCOPED_TRACE(i);
    // Checked before each step, so "stopped" cannot come before the fourth frame, where the time
    // reaches 0.5.
    EXPECT_TRUE(events.size() == 1);
    Step(kFrame);
    EXPECT_NEAR(group->alpha(), alphas[i], 1e-5f);
    EXPECT_EQ(board->activeSelf(), board_shown[i]);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"played", "stopped"}));
  EXPECT_EQ(director->state(), PlayState::Paused);
  // Stopping rewinds the time to 0 but does not apply the start of the timeline again, so alpha
  // stays 0 below.
  EXPECT_DOUBLE_EQ(director->time(), 0.0);
  StepFrames(4, kFrame);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);  // the last frame stays
  // Stopping a director that has already stopped raises no second event.
  director->Stop();
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(DirectorTest, AStoppedHandlerMayCloseThePanel) {
  int stops = 0;
  // The handler destroys the director's own object while the director is still raising the event,
  // so the director must not rely on itself being alive afterwards. The end comes on the fourth
  // frame and two more run without the panel. The fixture's pointers dangle from then on, so the
  // test looks the panel up by name.
  director->stopped.Subscribe([&](PlayableDirector* d) {
    ++stops;
    engine::Object::DestroyImmediate(d->gameObject());
  });
  director->Play();
  StepFrames(6, kFrame);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(engine::GameObject::Find("DismissPanel"), nullptr);
}

TEST_F(DirectorTest, PlayWhilePlayingChangesNothingAndPauseHoldsTime) {
  director->Play();
  Step(kFrame);
  // A second Play neither restarts the time nor raises "played" again, and a second Pause is just
  // as silent. Resume does raise "played", which is why it appears twice in the list.
  director->Play();
  director->Pause();
  director->Pause();
  StepFrames(3, kFrame);
  EXPECT_DOUBLE_EQ(director->time(), 0.125);
  EXPECT_EQ(director->state(), PlayState::Paused);
  director->Resume();
  Step(kFrame);
  EXPECT_DOUBLE_EQ(director->time(), 0.25);
  EXPECT_EQ(events, (std::vector<std::string>{"played", "paused", "played"}));
}

TEST_F(DirectorTest, WrapModes) {
  struct Row {
    DirectorWrapMode mode;
    int frames;
    double time;
    PlayState state;
    float alpha;
    std::vector<std::string> events;
  };
  // None runs 0.625 s, stops and rewinds. Hold runs 1.125 s but stays at 0.5 and goes on playing
  // without a "stopped". Loop runs 0.75 s, which wraps to 0.25 s, where alpha is 0.5.
  const std::vector<Row> rows = {
      {DirectorWrapMode::None, 5, 0.0, PlayState::Paused, 0.0f, {"played", "stopped"}},
      {DirectorWrapMode::Hold, 9, 0.5, PlayState::Playing, 0.0f, {"played"}},
      {DirectorWrapMode::Loop, 6, 0.25, PlayState::Playing, 0.5f, {"played"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.mode));
    // The Hold row leaves the director playing, so this Stop raises an event. The list is
    // therefore cleared after it, not before.
    director->Stop();
    events.clear();
    director->set_extrapolationMode(r.mode);
    director->Play();
    StepFrames(r.frames, kFrame);
    EXPECT_DOUBLE_EQ(director->time(), r.time);
    EXPECT_EQ(director->state(), r.state);
    EXPECT_NEAR(group->alpha(), r.alpha, 1e-5f);
    EXPECT_EQ(events, r.events);
  }
}

TEST_F(DirectorTest, TimeSources) {
  // By default the director follows scaled time, so at scale 0 it plays without moving.
  engine::Time::set_timeScale(0.0f);
  director->Play();
  StepFrames(2, kFrame);
  EXPECT_DOUBLE_EQ(director->time(), 0.0);
  // The source may change during play: two unscaled frames add 0.25 s, and Manual then keeps that
  // time however many frames pass.
  director->set_timeUpdateMode(engine::DirectorUpdateMode::UnscaledGameTime);
  StepFrames(2, kFrame);
  EXPECT_DOUBLE_EQ(director->time(), 0.25);
  director->set_timeUpdateMode(engine::DirectorUpdateMode::Manual);
  StepFrames(2, kFrame);
  EXPECT_DOUBLE_EQ(director->time(), 0.25);
  // By hand: set the time and evaluate.
  director->set_time(0.375);
  // Setting the time does not pass through a frame in manual mode, so Evaluate applies it: 1 -
  // 0.375 / 0.5 = 0.25.
  director->Evaluate();
  EXPECT_NEAR(group->alpha(), 0.25f, 1e-5f);
}

TEST_F(DirectorTest, BindingsByTrackName) {
  EXPECT_EQ(director->GetGenericBinding("Fade"), panel);
  // A binding can be asked for by the track itself as well as by its name.
  EXPECT_EQ(director->GetGenericBinding(director->playableAsset()->FindTrack("Board")), board);
  EXPECT_EQ(director->GetGenericBinding("Nothing"), nullptr);
  // Rebound to another object's group; the panel's own group is left alone.
  GameObject* other = GameObject::Create("Other");
  auto* other_group = other->AddComponent<engine::CanvasGroup>();
  // This binds the component directly, where the fixture bound an object; the track accepts both.
  director->SetGenericBinding("Fade", other_group);
  director->ClearGenericBinding("Board");
  director->Play();
  StepFrames(2, kFrame);
  EXPECT_NEAR(other_group->alpha(), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  // After 0.25 s the clip would have hidden the board, so seeing it active shows that the unbound
  // track leaves it alone.
  EXPECT_TRUE(board->activeSelf());
  // A destroyed binding reads as none.
  engine::Object::DestroyImmediate(other);
  EXPECT_EQ(director->GetGenericBinding("Fade"), nullptr);
  // At 0.375 s the timeline has not ended. A track whose target is gone is passed over and does
  // not stop the rest.
  Step(kFrame);
  EXPECT_EQ(director->state(), PlayState::Playing);
}

TEST_F(DirectorTest, DisablingWhilePlayingStopsOnce) {
  director->Play();
  Step(kFrame);
  director->set_enabled(false);
  EXPECT_EQ(events, (std::vector<std::string>{"played", "stopped"}));
  // Enabling again does not take up the play that was cut off: no new event comes and the time
  // stays at 0.
  director->set_enabled(true);
  StepFrames(2, kFrame);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_DOUBLE_EQ(director->time(), 0.0);
}

TEST_F(DirectorTest, ActivationTrackLeavesItsObjectAsItSays) {
  // The cast is unchecked and relies on "Board" being an activation track, as the fixture builds
  // it.
  auto* track = static_cast<engine::ActivationTrack*>(director->playableAsset()->FindTrack("Board"));
  struct Row {
    ActivationPostPlayback post;
    bool before;
    bool after;
  };
  // Revert restores what was there before Play, while Active and Inactive force their own state.
  // LeaveAsIs keeps what the track last set: the clip ended at 0.25 s and hid the board, so it
  // ends false although it began true.
  for (const Row& r :
       {Row{ActivationPostPlayback::Revert, false, false}, Row{ActivationPostPlayback::Active, false, true},
        Row{ActivationPostPlayback::Inactive, true, false},
        Row{ActivationPostPlayback::LeaveAsIs, true, false}}) {
    SCOPED_TRACE(static_cast<int>(r.post));
    track->set_postPlaybackState(r.post);
    // This must come before Play, since Revert goes back to the state found there.
    board->SetActive(r.before);
    director->Play();
    EXPECT_TRUE(board->activeSelf());
    StepFrames(5, kFrame);
    EXPECT_EQ(director->state(), PlayState::Paused);
    EXPECT_EQ(board->activeSelf(), r.after);
  }
}

TEST_F(DirectorTest, AudioTrackPlaysItsClipsOnTheBoundSource) {
  auto* source = panel->AddComponent<engine::AudioSource>();
  source->set_playOnAwake(false);
  auto sound = std::make_shared<engine::AudioTrack>("Sound");
  auto asset = std::make_shared<engine::AudioPlayableAsset>();
  asset->set_clip(engine::AudioClip::Create("pop", 44100, 1, 44100));
  // The clip runs from 0.125 to 0.375 s, so the source is silent at the start and sounds after the
  // first frame.
  sound->clips().push_back({.displayName = "pop", .start = 0.125, .duration = 0.25, .asset = asset});
  director->playableAsset()->AddTrack(sound);
  director->SetGenericBinding("Sound", panel);
  director->Play();
  EXPECT_FALSE(source->isPlaying());
  Step(kFrame);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip(), asset->clip());
  // Pausing the director silences the source too. The time stays at 0.125, so the frame after
  // Resume lands at 0.25, still inside the clip.
  director->Pause();
  Step(kFrame);
  EXPECT_FALSE(source->isPlaying());
  director->Resume();
  Step(kFrame);
  EXPECT_TRUE(source->isPlaying());
  StepFrames(2, kFrame);  // past the clip's end
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(DirectorTest, PlayWithoutATimelineWarns) {
  testing_support::LogCapture log;
  auto* bare = GameObject::Create("bare")->AddComponent<PlayableDirector>();
  // With no timeline there is nothing to start, so the call logs a warning and the state stays
  // Paused.
  bare->Play();
  EXPECT_EQ(bare->state(), PlayState::Paused);
  EXPECT_TRUE(log.Contains("no timeline to play"));
}

}  // namespace
