// Delayed calls on game time, the pooled one-shot clip player, and the town scripts' Log face.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Audio.h"
#include "core/CoreSlots.h"
#include "core/Log.h"
#include "core/Timer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using NV::Game::Core::Audio;
using NV::Game::Core::CoreSlots;
using NV::Game::Core::Log;
using NV::Game::Core::Timer;
using testing_support::LogCapture;

class TimerTest : public testing_support::EngineTest {};

TEST_F(TimerTest, WaitCountsGameTimeNotFrames) {
  Step();  // the first frame has no delta
  std::vector<double> fired;
  // Taken before the wait is registered, so the difference checked below covers the whole delay.
  const double start = engine::Time::timeAsDouble();
  Timer::Wait(2, [&] { fired.push_back(engine::Time::timeAsDouble()); });
  Step(0.5);
  EXPECT_TRUE(fired.empty()) << "not on the next frame";
  engine::Time::set_timeScale(0.5f);
  StepFrames(5, 0.5);  // 1.25 s of game time in 2.5 s of real time
  EXPECT_TRUE(fired.empty());
  engine::Time::set_timeScale(1.0f);
  // So far 0.5 + 1.25 = 1.75 s of game time have passed. Two frames of 0.25 s bring it to 2.25 s,
  // past the wait of 2 s.
  StepFrames(2, 0.25);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_GE(fired[0] - start, 2.0);
  // Ten more seconds would show a call that repeats.
  StepFrames(10, 1.0);
  EXPECT_EQ(fired.size(), 1u) << "once";
}

TEST_F(TimerTest, PendingCallsEndWithTheScene) {
  int calls = 0;
  Timer::Call(1, [&] { ++calls; });
  // Shows that the call made its host object. Without this, the zero count further down would also
  // hold if nothing had been registered.
  ASSERT_TRUE(engine::GameObject::Find("[NV.Core.Timer]"));
  // The source answers only for "Other", and its builder adds no objects, so the new scene brings
  // no timer host of its own.
  engine::SceneManager::AddSceneSource([](const std::string& name) -> std::optional<engine::SceneBuilder> {
    if (name != "Other") return std::nullopt;
    return engine::SceneBuilder([](const std::string&) { return true; });
  });
  engine::SceneManager::LoadScene("Other");
  // Three seconds go well past the 1 s delay, so a call that outlived the scene would have been
  // counted.
  StepFrames(3, 1.0);
  EXPECT_EQ(calls, 0);
  // The next use makes the host again in the new scene.
  Timer::Call(0.5f, [&] { ++calls; });
  // The count of 1 shows two things: the new call ran, and the old one did not come back with the
  // new host.
  StepFrames(2, 0.5);
  EXPECT_EQ(calls, 1);
}

class AudioTest : public testing_support::EngineTest {
 protected:
  // At 1000 samples per second the length is easy to follow: 3 s gives 3000 samples.
  static std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds) {
    return engine::AudioClip::Create(name, static_cast<int>(seconds * 1000), 1, 1000);
  }
  // Uses the result of Find without a check, so a clip must have been played before this is
  // called.
  static std::vector<engine::AudioSource*> Sources() {
    return engine::GameObject::Find("[NV.Core.Audio]")->GetComponents<engine::AudioSource>();
  }
};

TEST_F(AudioTest, TheLastReturnedSourceIsReusedFirst) {
  Step();  // the first frame has no delta
  std::vector<std::string> ended;
  Audio::Play(Clip("long", 3), [&] { ended.push_back("long"); });
  Audio::Play(Clip("short", 1), [&] { ended.push_back("short"); });
  ASSERT_EQ(Sources().size(), 2u);
  // Sources are told apart by pointer, because the clip each one holds changes as it is reused.
  engine::AudioSource* long_source = Sources()[0];
  engine::AudioSource* short_source = Sources()[1];
  EXPECT_TRUE(long_source->isPlaying());
  EXPECT_EQ(long_source->clip()->name(), "long");

  // 1.5 s end the 1 s clip but not the 3 s one. The four frames after that bring the total to 3.5
  // s and end the long one too.
  StepFrames(3, 0.5);
  EXPECT_EQ(ended, std::vector<std::string>{"short"});
  StepFrames(4, 0.5);
  EXPECT_EQ(ended, (std::vector<std::string>{"short", "long"}));
  Audio* audio = Audio::_GetInstance();
  ASSERT_EQ(audio->_audioSourcePool.size(), 2u);
  // Sources join the pool at the back as their clips end, so it now holds the short one, then the
  // long one.
  EXPECT_EQ(audio->_audioSourcePool.back().get(), long_source);

  // The source returned last plays the next clip; no new source is made.
  Audio::Play(Clip("next", 1));
  // The pool is used from the back: "next" takes the long source, "again" the short one, and
  // "third" finds the pool empty and needs a new source. No frame runs in between, so nothing
  // returns to the pool meanwhile.
  EXPECT_EQ(long_source->clip()->name(), "next");
  EXPECT_EQ(Sources().size(), 2u);
  Audio::Play(Clip("again", 1));
  EXPECT_EQ(short_source->clip()->name(), "again");
  Audio::Play(Clip("third", 1));
  EXPECT_EQ(Sources().size(), 3u);
}

TEST_F(AudioTest, ANullClipIsAnErrorAndNothingElse) {
  LogCapture log;
  bool called = false;
  Audio::Play(nullptr, [&] { called = true; });
  // Gives a delayed callback time to show up; the end callback must not run for a clip that was
  // not played.
  StepFrames(5, 1.0);
  EXPECT_FALSE(called);
  ASSERT_EQ(log.Count(engine::LogType::Error), 1);
  EXPECT_TRUE(log.Contains("[Audio.Play] clip == null"));
}

class LogActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stands in for the host and flattens the three arguments into one line, so a row can state
    // the whole call as one string.
    CoreSlots::callNative = [this](const std::string& message, const std::string& params,
                                   const std::string& block) {
      sent.push_back(message + " " + params + " [" + block + "]");
      return std::string(R"({"value": null})");
    };
  }
  // The slot holds a lambda that captures this fixture, so it has to be emptied before the fixture
  // is destroyed.
  void TearDown() override { CoreSlots::Clear(); }
  std::vector<std::string> sent;
};

TEST_F(LogActionTest, SendsTheEventAndItsAttributesAsTheHostExpects) {
  // An empty `sent` means that the event is dropped. Empty data becomes {}, while given attributes
  // keep their key order and lose only their spaces. An empty name or data that does not parse
  // sends nothing.
  const struct {
    const char* what;
    std::string id;
    std::string data;
    std::vector<std::string> sent;
  } cases[] = {
      {"no attributes", "town_x", "", {R"(log_action ["town_x",{}] [])"}},
      {"attributes in their order",
       "town_y",
       R"({"game_id": "a", "b": 2, "a": [1]})",
       {R"(log_action ["town_y",{"game_id":"a","b":2,"a":[1]}] [])"}},
      {"attributes that are not an object", "town_z", "[1,2]", {R"(log_action ["town_z",[1,2]] [])"}},
      {"a name that needs escaping", "town \"q\"\n", "", {R"(log_action ["town \"q\"\n",{}] [])"}},
      {"no name", "", R"({"game_id": "a"})", {}},
      {"no name, no attributes", "", "", {}},
      {"attributes that are not JSON", "town_w", "{game_id: a", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The list belongs to the fixture and would otherwise carry calls over from the previous row.
    sent.clear();
    LogCapture log;
    Log::Action(c.id, c.data);
    EXPECT_EQ(sent, c.sent);
  }
}

TEST_F(LogActionTest, TheTextLevelsWriteNothing) {
  LogCapture log;
  Log::Debug("d");
  Log::Warning("w");
  Log::Error("e");
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(sent.empty());
}

TEST(LogActionWithoutHost, DropsTheEventWithAWarning) {
  // This test has no fixture to set the slots, so it empties them itself and does not depend on
  // what ran earlier in the process.
  CoreSlots::Clear();
  LogCapture log;
  Log::Action("town_x", "");
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
}

}  // namespace
