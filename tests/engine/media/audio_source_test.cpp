// Sources on engine time: play, end, loop, pause, pitch, the listener's pause and volume, one-shots,
// enabling, what the output is told, and sources in prefabs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/audio_mixer.h"
#include "platform/engine/media/audio_output.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/prefab.h"
#include "platform/engine/time.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"
#include "tests/engine/media/media_test_util.h"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::GameObject;

// Remembers what the engine told the output, voice by voice.
class RecordingOutput final : public engine::AudioOutput {
 public:
  // Stores a copy of the voice under its id, so the tests can inspect what was last reported after
  // the call has returned.
  void Start(const engine::AudioVoice& v) override {
    live[v.id] = v;
    ++starts;
  }
  void Change(const engine::AudioVoice& v) override {
    // Ignores ids that are not live. Otherwise a change arriving after Stop would bring the voice
    // back and hide a wrong order of calls.
    if (live.count(v.id)) live[v.id] = v;
  }
  void Stop(int id) override { live.erase(id); }
  // Voices started and not yet stopped, by id; an empty map means the output has nothing left to
  // play.
  std::map<int, engine::AudioVoice> live;
  int starts = 0;
};

// Gives each test a recording output, an enabled listener and a stopped source with a one-second
// clip, so elapsed seconds and clip position are the same number at normal pitch.
class AudioSourceTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // The base class has to set up the engine before objects can be created. The output is
    // installed before anything can play, so no voice is missed.
    EngineTest::SetUp();
    output_ = std::make_shared<RecordingOutput>();
    engine::AudioOutput::Install(output_);
    // Without an enabled listener the voices would be reported at volume 0 and the volume checks
    // would fail.
    GameObject::Create("Main Camera")->AddComponent<AudioListener>();
    clip_ = AudioClip::Create("one_second", 8000, 1, 8000);
    source_ = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    // The clip is set after the component is added, so play-on-awake has nothing to start and each
    // test begins in silence.
    source_->set_clip(clip_);
  }
  void TearDown() override {
    // These three settings are static and would carry over into the next test if left changed.
    AudioListener::set_pause(false);
    AudioListener::set_volume(1.0f);
    engine::Time::set_timeScale(1.0f);
    EngineTest::TearDown();
    // Removed after the base teardown, so the output is still installed while that runs.
    engine::AudioOutput::Install(nullptr);
  }
  float OnlyVoiceVolume() const {
    EXPECT_EQ(output_->live.size(), 1u);
    // -1 stands for no voice. It matches no expected volume and avoids reading the first entry of
    // an empty map.
    return output_->live.empty() ? -1.0f : output_->live.begin()->second.volume;
  }

  std::shared_ptr<RecordingOutput> output_;
  std::shared_ptr<AudioClip> clip_;
  AudioSource* source_ = nullptr;
};

// Three steps of 0.25 s reach 0.75 s, which is sample 6000 at 8000 Hz. The fourth lands exactly on
// the length, and that already counts as the end; the position then goes back to 0.
TEST_F(AudioSourceTest, PlaysForTheClipsLengthThenStops) {
  source_->Play();
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_FLOAT_EQ(source_->time(), 0.0f);
  StepFrames(3, 0.25);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_NEAR(source_->time(), 0.75f, 1e-4);
  EXPECT_EQ(source_->timeSamples(), 6000);
  Step(0.25);
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_FLOAT_EQ(source_->time(), 0.0f);
  EXPECT_TRUE(output_->live.empty());  // the voice ended at the output too
}

// With game time frozen, two steps of 0.5 s still play the clip to its end, so audio runs on
// unscaled time.
TEST_F(AudioSourceTest, TheGameTimeScaleDoesNotSlowAudio) {
  engine::Time::set_timeScale(0.0f);
  source_->Play();
  StepFrames(2, 0.5);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, LoopingKeepsPlayingAndWrapsTime) {
  source_->set_loop(true);
  source_->Play();
  // 2.5 s of a one-second clip is two full passes and a half, so the position reads 0.5.
  StepFrames(5, 0.5);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_NEAR(source_->time(), 0.5f, 1e-4);
  // Leaving the loop plays out the current pass.
  source_->set_loop(false);
  Step(0.25);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_NEAR(source_->time(), 0.75f, 1e-4);
  Step(0.25);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, PauseFreezesTimeAndUnPauseGoesOn) {
  source_->Play();
  Step(0.5);
  source_->Pause();
  EXPECT_FALSE(source_->isPlaying());
  StepFrames(4, 1.0);
  EXPECT_NEAR(source_->time(), 0.5f, 1e-4);
  // The voice stays live at the output and is marked as paused instead of being stopped, though
  // isPlaying() is false.
  EXPECT_TRUE(output_->live.begin()->second.paused);
  source_->UnPause();
  EXPECT_TRUE(source_->isPlaying());
  Step(0.4);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_NEAR(source_->time(), 0.9f, 1e-4);
  Step(0.1);
  EXPECT_FALSE(source_->isPlaying());
}

// A new pitch applies from the current position on: 0.25 + 0.25 * 2 = 0.75. Applying it to all the
// elapsed time would give 1.0 and end the clip a step early. A negative pitch is clamped to 0.
TEST_F(AudioSourceTest, PitchChangesSpeedFromWhereItIs) {
  source_->Play();
  Step(0.25);
  source_->set_pitch(2.0f);
  Step(0.25);
  EXPECT_NEAR(source_->time(), 0.75f, 1e-4);
  Step(0.125);
  EXPECT_FALSE(source_->isPlaying());
  source_->set_pitch(-1.0f);
  EXPECT_FLOAT_EQ(source_->pitch(), 0.0f);
}

// While the listener is paused the first source stays at 0.25 and the other goes on to 0.75. The
// last 0.25 s brings them to 0.5 and to the end.
TEST_F(AudioSourceTest, ListenerPauseFreezesSourcesThatDoNotIgnoreIt) {
  auto* other = GameObject::Create("Ui")->AddComponent<AudioSource>();
  other->set_clip(clip_);
  other->set_ignoreListenerPause(true);
  source_->Play();
  other->Play();
  Step(0.25);
  AudioListener::set_pause(true);
  Step(0.5);
  EXPECT_NEAR(source_->time(), 0.25f, 1e-4);
  EXPECT_NEAR(other->time(), 0.75f, 1e-4);
  AudioListener::set_pause(false);
  Step(0.25);
  EXPECT_NEAR(source_->time(), 0.5f, 1e-4);
  EXPECT_FALSE(other->isPlaying());
}

TEST_F(AudioSourceTest, StartTimeSetWhileStoppedIsWherePlayBegins) {
  source_->set_time(0.6f);
  source_->Play();
  Step(0.3);
  EXPECT_NEAR(source_->time(), 0.9f, 1e-4);
  // Moving a playing source to its end does not stop it by itself here; the next step does.
  source_->set_time(5.0f);  // clamped to the length: ends at once
  Step(0.01);
  EXPECT_FALSE(source_->isPlaying());
}

// A one-shot gets its own voice and leaves the source's clip alone. Its volume scale multiplies
// the source's volume of 1, giving 0.5. Stop() ends the clip and the one-shots together.
TEST_F(AudioSourceTest, OneShotsPlayBesideTheClipAndCountAsPlaying) {
  auto blip = AudioClip::Create("blip", 800, 1, 8000);  // 0.1 s
  source_->PlayOneShot(blip, 0.5f);
  EXPECT_EQ(source_->clip(), clip_);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_FLOAT_EQ(OnlyVoiceVolume(), 0.5f);
  Step(0.2);
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_TRUE(output_->live.empty());

  source_->Play();
  source_->PlayOneShot(blip);
  EXPECT_EQ(output_->live.size(), 2u);
  source_->Stop();
  EXPECT_TRUE(output_->live.empty());

  testing_support::LogCapture log;
  source_->PlayOneShot(nullptr);
  EXPECT_TRUE(log.Contains("PlayOneShot was called with a null AudioClip"));
}

// Deactivating the object ends the voice at once, without waiting for a step, and Play() on it is
// refused with a log message.
TEST_F(AudioSourceTest, DisabledSourcesDoNotPlayAndDisablingStops) {
  source_->Play();
  source_->gameObject()->SetActive(false);
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_TRUE(output_->live.empty());
  {
    testing_support::LogCapture log;
    source_->Play();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_TRUE(log.Contains("can not play a disabled audio source"));
  }
  // Play on awake: becoming active again plays the clip from the start.
  source_->gameObject()->SetActive(true);
  EXPECT_TRUE(source_->isPlaying());
  source_->set_playOnAwake(false);
  // Disabling just the component stops playback too; with play-on-awake off, enabling it again
  // stays silent.
  source_->set_enabled(false);
  source_->set_enabled(true);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, TheOutputHearsVolumeThroughGroupsListenerAndMute) {
  std::string error;
  auto mixer = engine::AudioMixer::FromJson(
      R"({"groups": ["Master/Effect"], "exposed": [{"name": "EffectVolume", "group": "Master/Effect"}]})",
      "Main", error);
  ASSERT_TRUE(mixer) << error;
  source_->set_outputAudioMixerGroup(mixer->FindMatchingGroups("Effect")[0]);
  source_->set_volume(0.8f);
  // Looping keeps the voice alive through all the steps below, so OnlyVoiceVolume() always has one
  // to read.
  source_->set_loop(true);
  source_->Play();
  EXPECT_FLOAT_EQ(OnlyVoiceVolume(), 0.8f);

  mixer->SetFloat("EffectVolume", -80.0f);
  // A frame has to pass after the mixer or listener changes before the output's copy of the volume
  // is compared.
  Step();
  EXPECT_FLOAT_EQ(source_->effectiveVolume(), 0.0f);
  EXPECT_FLOAT_EQ(OnlyVoiceVolume(), 0.0f);
  EXPECT_TRUE(source_->isPlaying());  // muted by its group, still playing

  mixer->ClearFloat("EffectVolume");
  AudioListener::set_volume(0.5f);
  Step();
  // The factors multiply: source 0.8, group 1 and listener 0.5 give 0.4.
  EXPECT_FLOAT_EQ(OnlyVoiceVolume(), 0.4f);

  source_->set_mute(true);
  Step();
  EXPECT_FLOAT_EQ(OnlyVoiceVolume(), 0.0f);
  source_->set_mute(false);

  // No enabled listener: nothing is heard.
  engine::Engine::FindObjectOfType<AudioListener>()->set_enabled(false);
  Step();
  EXPECT_FLOAT_EQ(OnlyVoiceVolume(), 0.0f);
}

// Keeps the listener, output and source of the base fixture and adds a folder for packaged assets.
class AudioPrefabTest : public AudioSourceTest {
 protected:
  void Configure(engine::EngineSettings& settings) override {
    settings.packaged_path = (tempDir() / "res").string();
  }
};

TEST_F(AudioPrefabTest, PrefabsHoldSourcesWithTheirClipAndSettings) {
  media_test::WriteAll(tempDir() / "res/Audios/town_start_show.wav",
                       media_test::MakeWav({.rate = 8000, .frames = 16000}));
  // A prefab names its components by text, so both types have to be registered before it can be
  // built.
  ASSERT_TRUE(engine::ComponentRegistry::Contains("AudioSource"));
  ASSERT_TRUE(engine::ComponentRegistry::Contains("AudioListener"));
  auto prefab = engine::Prefab::FromText(R"({"objects": [{"name": "Jingle", "components": [
      {"type": "AudioSource", "fields": {"clip": {"$asset": "Audios/town_start_show", "type": "AudioClip"},
                                         "volume": 0.25, "loop": true, "playOnAwake": true, "pitch": 9}}]}]})",
                                         "Jingle");
  ASSERT_TRUE(prefab);
  // Awakening happens during the call: the source is already playing below without a step. Its
  // clip was therefore loaded and assigned before play-on-awake looked for it.
  GameObject* go = engine::Instantiate(*prefab);
  ASSERT_TRUE(go);
  auto* source = go->GetComponent<AudioSource>();
  ASSERT_TRUE(source);
  ASSERT_TRUE(source->clip());
  EXPECT_FLOAT_EQ(source->clip()->length(), 2.0f);
  EXPECT_FLOAT_EQ(source->volume(), 0.25f);
  EXPECT_FLOAT_EQ(source->pitch(), 3.0f);  // clamped
  EXPECT_TRUE(source->loop());
  EXPECT_TRUE(source->isPlaying());  // played on awake

  // A copy of the live object carries the same settings.
  GameObject* copy = engine::Instantiate(go);
  ASSERT_TRUE(copy);
  auto* copied = copy->GetComponent<AudioSource>();
  ASSERT_TRUE(copied);
  // The pointers are equal, so both sources share one clip and the audio data is not duplicated.
  EXPECT_EQ(copied->clip(), source->clip());
  EXPECT_FLOAT_EQ(copied->volume(), 0.25f);
}

}  // namespace
