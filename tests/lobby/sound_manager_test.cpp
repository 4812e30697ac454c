// The lobby's interface sounds: ids, the packaged clips, the per-frame clean-up (paused sounds survive
// it), stops, and the listener switched off by stop-all.
#include "lobby/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/SingletonManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/audio_mixer.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/transform.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using NV::GameLobby::SoundManager;

// Each test gets a new SoundManager, because the singletons are released before and after it. The
// begin and end events are recorded in order, so tests can check what was reported as well as what
// plays.
class SoundManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Released before the first Instance call below, so the handlers are attached to a manager
    // without sounds or counts from an earlier test.
    RLFramework::SingletonManager::ReleaseAllSingleton();
    listenerObject_ = engine::GameObject::Create("Ears");
    listener_ = listenerObject_->AddComponent<engine::AudioListener>();
    // The handlers capture this fixture, so the manager must not outlive it; TearDown releases it
    // for that reason too.
    sounds().OnSoundPlayBegin.Subscribe([this](const std::string& n) { events_.push_back("begin:" + n); });
    sounds().OnSoundPlayEnd.Subscribe([this](const std::string& n) { events_.push_back("end:" + n); });
  }
  void TearDown() override {
    // The manager goes while the engine is still up, since it holds audio sources that belong to
    // engine objects.
    RLFramework::SingletonManager::ReleaseAllSingleton();
    EngineTest::TearDown();
  }
  SoundManager& sounds() { return SoundManager::Instance(); }
  // A frame as the launcher runs it: the engine's, then the manager's clean-up.
  void Frame(double seconds) {
    // The engine steps first so that a sound which ends in this frame is already over when Update
    // looks for ended ones.
    Step(seconds);
    sounds().Update();
  }

  engine::GameObject* listenerObject_ = nullptr;
  engine::AudioListener* listener_ = nullptr;
  std::vector<std::string> events_;
};

TEST_F(SoundManagerTest, EveryPackagedInterfaceSoundPlays) {
  for (const char* name : {"town_home_click", "town_home_tipclose", "town_home_user", "town_start_show",
                           "town_start_click", "town_paypopshow_sound", "ui_shake"}) {
    EXPECT_GT(sounds().GetSoundLengthById(name), 0.0f) << name;
    // A failed play gives -1, so a positive id means that the clip was found and started.
    EXPECT_GT(sounds().PlaySound(name), 0) << name;
  }
  EXPECT_EQ(sounds().GetSoundLengthById("no_such_sound"), 0.0f);
}

TEST_F(SoundManagerTest, IdsCountUpAndAFailedPlayUsesNone) {
  testing_support::LogCapture log;
  const int first = sounds().PlaySound("town_home_click");
  EXPECT_EQ(sounds().PlaySound("no_such_sound"), -1);
  EXPECT_EQ(sounds().PlaySound(""), -1);
  // The third failure uses the positional form. None of the three may advance the counter, or the
  // next id would not be first + 1.
  EXPECT_EQ(sounds().PlaySound("no_such_sound", engine::Vector3{1, 2, 3}, nullptr), -1);
  const int second = sounds().PlaySound("town_home_tipclose");
  EXPECT_EQ(second, first + 1);
  // Only the positional form reports the missing clip.
  EXPECT_EQ(log.Count("not exist"), 1);
  EXPECT_TRUE(log.Contains("PlaySound : no_such_sound not exist"));
  // The failed plays left no begin event either.
  EXPECT_EQ(events_, (std::vector<std::string>{"begin:town_home_click", "begin:town_home_tipclose"}));
}

TEST_F(SoundManagerTest, SoundsHangWhereTheyAreToldWithTheirSettings) {
  const int id = sounds().PlaySound("town_home_click");
  ASSERT_EQ(sounds().Items().size(), 1u);
  engine::AudioSource* source = sounds().Items()[0].audio.get();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->gameObject()->name(), "Audio_town_home_click_" + std::to_string(id));
  // Without a given parent a sound hangs on the listener at local zero, so it is heard from the
  // listener's own place.
  EXPECT_EQ(source->transform()->parent(), listenerObject_->transform());
  EXPECT_EQ(source->transform()->localPosition(), engine::Vector3::zero());
  EXPECT_FALSE(source->loop());
  EXPECT_TRUE(source->isPlaying());

  std::string error;
  auto mixer = engine::AudioMixer::Create("Lobby", {.groups = {{.path = "Master/Effect"}}}, error);
  ASSERT_NE(mixer, nullptr);
  // The group is found by part of its path, "Effect" in "Master/Effect"; front() needs at least
  // one match.
  auto group = mixer->FindMatchingGroups("Effect").front();
  auto* bind = engine::GameObject::Create("Bind")->transform();
  sounds().PlaySound("town_home_user", bind, group);
  sounds().PlaySound("ui_shake", engine::Vector3{4, 5, 6}, nullptr);
  ASSERT_EQ(sounds().Items().size(), 3u);
  EXPECT_EQ(sounds().Items()[1].audio->transform()->parent(), bind);
  EXPECT_EQ(sounds().Items()[1].audio->outputAudioMixerGroup(), group);
  EXPECT_EQ(sounds().Items()[2].audio->transform()->position(), (engine::Vector3{4, 5, 6}));
  // The same clip measured through the playing sound's id and through its name; an id that isn't
  // known gives zero and no error.
  EXPECT_FLOAT_EQ(sounds().GetSoundLength(id), sounds().GetSoundLengthById("town_home_click"));
  EXPECT_EQ(sounds().GetSoundLength(999999), 0.0f);
}

TEST_F(SoundManagerTest, AnEndedSoundLeavesTheFrameAfterItEnded) {
  const int id = sounds().PlaySound("town_home_click");  // 0.08 s
  // Taken before the frames run, because the manager drops its item when the sound ends and the
  // object could not be reached through Items any more.
  engine::Ref<engine::GameObject> object(sounds().Items()[0].audio->gameObject());
  Frame(0.05);
  EXPECT_TRUE(sounds().IsPlaying(id));
  // The clip is 0.08 s long: at 0.05 s it still plays, at 0.10 s it is over and the same frame's
  // clean-up removes it.
  Frame(0.05);
  EXPECT_FALSE(sounds().IsPlaying(id));
  EXPECT_EQ(events_.back(), "end:town_home_click");
  // The end event came in the frame before; the object itself is checked only after one more
  // engine step.
  Step(0.01);
  EXPECT_FALSE(object);
}

TEST_F(SoundManagerTest, APausedSoundSurvivesTheCleanUpAndResumes) {
  const int id = sounds().PlaySound("town_start_show");  // 0.3 s
  sounds().PauseAllSound(true);
  // One second passes, over three times the clip's length, so only the pause can have kept the
  // sound.
  for (int i = 0; i < 10; ++i) Frame(0.1);
  EXPECT_TRUE(sounds().IsPlaying(id));
  EXPECT_TRUE(sounds().Items()[0].pause);
  sounds().PauseAllSound(false);
  // After resuming, 0.1 s of the 0.3 s has played; the four frames below bring it to 0.5 s, past
  // the end.
  Frame(0.1);
  EXPECT_TRUE(sounds().IsPlaying(id));
  for (int i = 0; i < 4; ++i) Frame(0.1);
  EXPECT_FALSE(sounds().IsPlaying(id));
}

TEST_F(SoundManagerTest, StopsByNameAndById) {
  const int a = sounds().PlaySound("town_start_show");
  const int b = sounds().PlaySound("town_start_show");
  const int c = sounds().PlaySound("ui_shake");
  // The guid is the number PlaySound returned and stops one sound; StopSoundById takes the clip's
  // name and stops both sounds that share it.
  sounds().StopSoundByGuid(c);
  EXPECT_FALSE(sounds().IsPlaying(c));
  EXPECT_TRUE(sounds().IsPlaying(a));
  sounds().StopSoundById("town_start_show");
  EXPECT_FALSE(sounds().IsPlaying(a));
  EXPECT_FALSE(sounds().IsPlaying(b));
  // Unknown names and ids do nothing.
  sounds().StopSoundById("town_start_show");
  sounds().StopSoundByGuid(424242);
  // Two sounds, two end events: the repeated stop by name reported nothing more.
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "end:town_start_show"), 2);
}

TEST_F(SoundManagerTest, StopAllSilencesEverythingAndTheListener) {
  const int a = sounds().PlaySound("town_start_show");
  sounds().PauseAllSound(true);
  // Started after the pause, so stop-all meets one paused and one running sound and must end both.
  const int b = sounds().PlaySound("ui_shake");
  sounds().StopAllSound();
  EXPECT_FALSE(sounds().IsPlaying(a));
  EXPECT_FALSE(sounds().IsPlaying(b));
  // The list is empty at once, without waiting for a frame's clean-up.
  EXPECT_TRUE(sounds().Items().empty());
  EXPECT_FALSE(listener_->enabled());
  // Until someone switches it on again.
  sounds().EnableLisnter(true);
  EXPECT_TRUE(listener_->enabled());
}

TEST_F(SoundManagerTest, ASoundWhoseObjectWentAwayIsCleanedUp) {
  const int id = sounds().PlaySound("town_start_show");
  // Destroyed behind the manager's back. Update must notice the dead source and still send the end
  // event, so that listeners to begin and end stay balanced.
  engine::Object::DestroyImmediate(sounds().Items()[0].audio->gameObject());
  sounds().Update();
  EXPECT_FALSE(sounds().IsPlaying(id));
  EXPECT_EQ(events_.back(), "end:town_start_show");
}

TEST_F(SoundManagerTest, TheListenerIsFoundAgainAfterItWentAway) {
  EXPECT_EQ(sounds().AudioListener(), listenerObject_->transform());
  // Destroyed at once and before the second listener exists, so the next lookup can find only the
  // new one and would fail if the manager kept the old transform.
  engine::Object::DestroyImmediate(listenerObject_);
  auto* other = engine::GameObject::Create("OtherEars");
  other->AddComponent<engine::AudioListener>();
  EXPECT_EQ(sounds().AudioListener(), other->transform());
}

}  // namespace
