// Sounds on scene objects: ids, one download per URL and object, pause and stop while downloading, replay
// after the end, failures that log once and complete, the format taken from the bytes, and local files
// confined to the app's folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "extensions/GameObjectAudioExtension.h"
#include "extensions/GameObjectAudioPlayer.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/local_http_server.h"
#include "tests/common/log_capture.h"
#include "tests/engine/media/media_test_util.h"
#include "tests/engine/web/web_test_util.h"

namespace {

namespace fs = std::filesystem;
using NV::Third::Extension::GameObjectAudioExtension;
using NV::Third::Extension::GameObjectAudioPlayer;
using State = GameObjectAudioPlayer::PlayerState;
using testing_support::HttpResponse;

// Response bodies are strings while the media helpers build byte vectors. Copying by iterator
// range keeps zero bytes, so a sound arrives at the player byte for byte.
std::string Text(const media_test::Bytes& b) {
  return std::string(b.begin(), b.end());
}

// Half a second of 8 kHz mono silence.
media_test::Bytes HalfSecondWav() {
  // 4000 frames at 8000 frames a second give the 0.5 s that the length checks below expect.
  return media_test::MakeWav({.frames = 4000});
}

// Decoding happens up front, so tests that use this clip involve no download. The error text stays
// local, and a caller has only the returned pointer to go by.
std::shared_ptr<engine::AudioClip> HalfSecondClip() {
  std::string error;
  return engine::AudioClip::Decode(HalfSecondWav(), engine::AudioType::Wav, "clip", error);
}

// GoogleTest builds a new fixture for each test, so the object, the server's request counts and
// the recorded states start fresh. Within one test they carry over, which is why the looping tests
// clear the states themselves.
class AudioPlayerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    obj_ = engine::GameObject::Create("Speaker");
    // Extension and content type both claim MP3 while the body is WAV. The next route is the
    // reverse, MP3 bytes behind a WAV name, so a player that trusted the name would decode both
    // wrongly.
    server_.Route("/sound.mp3", HttpResponse{.body = Text(HalfSecondWav()), .content_type = "audio/mpeg"});
    server_.Route("/sound.WAV", HttpResponse{.body = Text(media_test::SilentMp3(20))});
    server_.Route("/page.wav",
                  HttpResponse{.body = "<html><body>Moved</body></html>", .content_type = "text/html"});
    server_.Route("/missing.wav", HttpResponse{.status = 404, .body = "no"});
  }

  // A delegate that records every state it hears.
  GameObjectAudioPlayer::AudioPlayerDelegate Recorder() {
    // The lambda holds the fixture's address, so it may be called only while the test is running.
    // States are stored in the order they are reported.
    return [this](GameObjectAudioPlayer*, int state) { states_.push_back(state); };
  }
  // The delegate reports plain ints, so the enum value is converted before comparing.
  int Heard(State s) const {
    return static_cast<int>(std::count(states_.begin(), states_.end(), static_cast<int>(s)));
  }
  // Runs frames with the clock still until the condition holds (bounded in real time).
  bool Until(const std::function<bool()>& condition) { return web_test::StepUntil(condition); }
  // Gives null once the player is gone, which the tests use to see whether a finished player
  // removed itself.
  GameObjectAudioPlayer* Player(std::int32_t id) { return GameObjectAudioExtension::Find(obj_.get(), id); }

  engine::Ref<engine::GameObject> obj_;
  testing_support::LocalHttpServer server_;
  std::vector<int> states_;
};

TEST_F(AudioPlayerTest, IdsStartAtOneAndGrowByOneAcrossObjects) {
  auto clip = HalfSecondClip();
  ASSERT_TRUE(clip);
  engine::Ref<engine::GameObject> other = engine::GameObject::Create("Other");
  const std::int32_t a = GameObjectAudioExtension::play_audio(obj_.get(), clip);
  const std::int32_t b = GameObjectAudioExtension::play_audio(other.get(), clip);
  const std::int32_t c = GameObjectAudioExtension::play_audio(obj_.get(), clip);
  // Only the lower bound and the differences are checked, because the counter is shared between
  // objects and its value at the start of this test is not fixed.
  EXPECT_GE(a, 1);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, a + 2);
  EXPECT_TRUE(GameObjectAudioExtension::is_audio_playing(obj_.get(), a));
  EXPECT_FALSE(GameObjectAudioExtension::is_audio_playing(obj_.get(), b));  // b is the other object's

  engine::Ref<engine::GameObject> asleep = engine::GameObject::Create("Asleep");
  // An inactive object and a null object both get 0. Real ids begin at 1, so 0 can mean that no
  // player was made.
  asleep->SetActive(false);
  EXPECT_EQ(GameObjectAudioExtension::play_audio(asleep.get(), clip), 0);
  EXPECT_EQ(GameObjectAudioExtension::play_audio(nullptr, clip), 0);
}

TEST_F(AudioPlayerTest, OneUrlTwiceIsOneDownloadAndOneId) {
  const std::string url = server_.Url("/sound.mp3");
  const std::int32_t first = GameObjectAudioExtension::play_audio_with_url(obj_.get(), url, Recorder());
  // Asked again in the same frame, before the first download can have been handled. It must join
  // the existing player and hand back its id, not add a second component.
  const std::int32_t second = GameObjectAudioExtension::play_audio_with_url(obj_.get(), url);
  EXPECT_EQ(first, second);
  ASSERT_TRUE(Until([&] { return GameObjectAudioExtension::is_audio_playing(obj_.get(), first); }));
  EXPECT_EQ(server_.RequestCount("/sound.mp3"), 1);
  EXPECT_EQ(obj_->GetComponents<GameObjectAudioPlayer>().size(), 1u);
  // The second ask joins a download already under way, so Downloading is not reported again.
  EXPECT_EQ(Heard(State::Downloading), 1);
  // WAV bytes behind a ".mp3" URL: the format came from the bytes.
  EXPECT_NEAR(GameObjectAudioExtension::get_audio_length(obj_.get(), first), 0.5f, 1e-3f);
}

TEST_F(AudioPlayerTest, TheFormatComesFromTheBytesAndABodyThatIsNoSoundFails) {
  struct Case {
    const char* path;
    bool plays;
  };
  for (const Case c : {Case{"/sound.mp3", true}, Case{"/sound.WAV", true}, Case{"/page.wav", false}}) {
    SCOPED_TRACE(c.path);
    // A new capture for each case keeps the error count to that case alone.
    testing_support::LogCapture log;
    // Without this, a Playing left over from the previous case would end the wait below at once.
    states_.clear();
    const std::int32_t id =
        GameObjectAudioExtension::play_audio_with_url(obj_.get(), server_.Url(c.path), Recorder());
    // Waiting for either outcome lets a wrong result fail in the checks below instead of running
    // into the time limit.
    ASSERT_TRUE(Until([&] { return Heard(State::Playing) > 0 || Heard(State::Complete) > 0; }));
    if (c.plays) {
      EXPECT_TRUE(GameObjectAudioExtension::is_audio_playing(obj_.get(), id));
      // Ends the sound so that it is not still playing on the shared object when the next case
      // starts.
      GameObjectAudioExtension::stop_audio(obj_.get(), id);
    } else {
      EXPECT_EQ(Heard(State::Complete), 1);
      EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    }
    Step();
  }
}

TEST_F(AudioPlayerTest, AFailedDownloadLogsOnceAndCompletes) {
  testing_support::LogCapture log;
  const std::int32_t id =
      GameObjectAudioExtension::play_audio_with_url(obj_.get(), server_.Url("/missing.wav"), Recorder());
  ASSERT_TRUE(Until([&] { return Heard(State::Complete) > 0; }));
  // Three more frames after the first Complete give a repeated report or a second log line the
  // chance to show up in the counts.
  StepFrames(3);
  EXPECT_EQ(Heard(State::Complete), 1);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1);
  EXPECT_TRUE(log.Contains("404"));
  EXPECT_EQ(Player(id), nullptr);  // autoDie removed it
}

TEST_F(AudioPlayerTest, APlayerPausedOrStoppedDuringItsDownloadDoesNotStartWhenItArrives) {
  // The response is held until Release, so the pause or stop surely comes before the sound has
  // arrived.
  server_.RouteStalled("/slow.wav", HttpResponse{.body = Text(HalfSecondWav())});
  for (const bool stopInstead : {false, true}) {
    SCOPED_TRACE(stopInstead ? "stopped" : "paused");
    const std::int32_t id =
        GameObjectAudioExtension::play_audio_with_url(obj_.get(), server_.Url("/slow.wav"));
    GameObjectAudioPlayer* player = Player(id);
    ASSERT_NE(player, nullptr);
    // Keeps the player after a stop. Its state is read through this pointer below, and the arrived
    // clip's length is read by id.
    player->auto_destroy(false);
    // The count runs on across the two rounds: the paused round makes request 1 and the stopped
    // round request 2. Waiting for it proves the download has really begun before it is
    // interrupted.
    ASSERT_TRUE(server_.WaitForRequests("/slow.wav", stopInstead ? 2 : 1));
    if (stopInstead)
      GameObjectAudioExtension::stop_audio(obj_.get(), id);
    else
      GameObjectAudioExtension::pause_audio(obj_.get(), id);
    server_.Release("/slow.wav");
    // A length above zero is the sign that the clip has arrived, since neither round reports
    // Playing at this point.
    ASSERT_TRUE(Until([&] { return GameObjectAudioExtension::get_audio_length(obj_.get(), id) > 0.0f; }));
    // Spare frames in which a player that wrongly started on arrival would be caught.
    StepFrames(3);
    EXPECT_FALSE(GameObjectAudioExtension::is_audio_playing(obj_.get(), id));
    EXPECT_EQ(player->get_state(), stopInstead ? State::Complete : State::Pause);
    // Only the paused player has something to resume; the stopped one already counts as Complete.
    if (!stopInstead) {
      // Resuming begins the sound that arrived while paused; the report says Playing.
      player->SetDelegate(Recorder());
      GameObjectAudioExtension::resume_audio(obj_.get(), id);
      EXPECT_TRUE(GameObjectAudioExtension::is_audio_playing(obj_.get(), id));
      // Must be fatal, because front() on an empty vector is undefined.
      ASSERT_FALSE(states_.empty());
      EXPECT_EQ(states_.front(), static_cast<int>(State::Playing));
    }
    GameObjectAudioExtension::stop_audio(obj_.get(), id);
    // With auto-destroy off the player stays until it is destroyed here. If it were left, the next
    // round's ask for the same URL could be answered by the old player without a second request.
    engine::Object::Destroy(player);
    Step();
  }
}

TEST_F(AudioPlayerTest, ASoundPlaysAgainAfterItEndedOrWasStopped) {
  auto clip = HalfSecondClip();
  const std::int32_t id = GameObjectAudioExtension::play_audio(obj_.get(), clip, Recorder());
  // Otherwise the player would remove itself at the end of the sound and there would be nothing
  // left to replay.
  Player(id)->auto_destroy(false);
  StepFrames(10, 0.02);
  EXPECT_EQ(Heard(State::Playing), 10);  // once a frame while it plays
  // The first 10 frames cover 0.2 s and these cover another 0.6 s, so the 0.5 s clip ends partway
  // through. The frames after the end must not report Complete again.
  StepFrames(30, 0.02);
  EXPECT_EQ(Heard(State::Complete), 1);
  // A player kept after its sound has ended answers as paused.
  EXPECT_TRUE(GameObjectAudioExtension::is_audio_paused(obj_.get(), id));

  GameObjectAudioExtension::replay_audio(obj_.get(), id);
  EXPECT_TRUE(GameObjectAudioExtension::is_audio_playing(obj_.get(), id));
  GameObjectAudioExtension::stop_audio(obj_.get(), id);
  EXPECT_FALSE(GameObjectAudioExtension::is_audio_playing(obj_.get(), id));
  Player(id)->play();
  EXPECT_TRUE(GameObjectAudioExtension::is_audio_playing(obj_.get(), id));
  // Playing after a stop begins from the start, not from where the sound was stopped.
  EXPECT_LT(GameObjectAudioExtension::get_current_time(obj_.get(), id), 0.01f);

  // With autoDie a replay mid-sound starts over and keeps the player.
  const std::int32_t other = GameObjectAudioExtension::play_audio(obj_.get(), clip);
  StepFrames(10, 0.02);
  // 0.2 s into the clip. If the restart were treated as an end, auto-destroy would take the player
  // away in the next frame.
  GameObjectAudioExtension::replay_audio(obj_.get(), other);
  Step();
  ASSERT_NE(Player(other), nullptr);
  EXPECT_TRUE(GameObjectAudioExtension::is_audio_playing(obj_.get(), other));
  // One frame after the replay the position is near zero; had the sound simply carried on, it
  // would be past 0.2 s.
  EXPECT_LT(GameObjectAudioExtension::get_current_time(obj_.get(), other), 0.05f);
}

TEST_F(AudioPlayerTest, LocalFilesMustLieInTheAppsFolders) {
  const fs::path inside = fs::path(engine::Application::persistentDataPath()) / "sounds" / "hi.wav";
  fs::create_directories(inside.parent_path());
  media_test::WriteAll(inside, HalfSecondWav());
  // A valid WAV, like the one inside, so what gets it refused is its location and not its content.
  const fs::path outside = tempDir().parent_path() / "outside-the-app.wav";
  media_test::WriteAll(outside, HalfSecondWav());
  struct Case {
    std::string path;
    bool plays;
  };
  // The third path begins with the allowed folder's own text and then climbs out through "..", so
  // comparing the start of the raw string would not be enough to refuse it.
  const Case cases[] = {
      {inside.string(), true},
      {outside.string(), false},
      {(fs::path(engine::Application::persistentDataPath()) / ".." / ".." / outside.filename()).string(),
       false},
      {"/etc/hostname", false},
      {"relative/hi.wav", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    testing_support::LogCapture log;
    states_.clear();
    const std::int32_t id = GameObjectAudioExtension::play_audio_at_path(obj_.get(), c.path, Recorder());
    ASSERT_TRUE(Until([&] { return Heard(State::Playing) > 0 || Heard(State::Complete) > 0; }));
    if (c.plays) {
      EXPECT_TRUE(GameObjectAudioExtension::is_audio_playing(obj_.get(), id));
      GameObjectAudioExtension::stop_audio(obj_.get(), id);
    } else {
      // A refusal is reported to the delegate like any other failure, with a single Complete.
      EXPECT_EQ(Heard(State::Complete), 1);
      EXPECT_TRUE(log.Contains("refused")) << c.path;
    }
    Step();
  }
  // The file lies beside the test's temporary folder, not in it, so it is removed here by hand.
  fs::remove(outside);
  // Other schemes are refused the same way.
  testing_support::LogCapture log;
  GameObjectAudioExtension::play_audio_with_url(obj_.get(), "ftp://127.0.0.1/a.wav");
  Step();
  EXPECT_TRUE(log.Contains("refused"));
}

TEST_F(AudioPlayerTest, ASoundOverTheSizeCapFails) {
  const std::uint64_t saved = GameObjectAudioPlayer::maxDownloadBytes;
  // The clip's 4000 frames take at least 4000 bytes, well over this limit.
  GameObjectAudioPlayer::maxDownloadBytes = 1000;
  testing_support::LogCapture log;
  GameObjectAudioExtension::play_audio_with_url(obj_.get(), server_.Url("/sound.mp3"), Recorder());
  ASSERT_TRUE(Until([&] { return Heard(State::Complete) > 0; }));
  // The limit is a static shared by the players, so the old value goes back before the results are
  // checked.
  GameObjectAudioPlayer::maxDownloadBytes = saved;
  EXPECT_TRUE(log.Contains("larger than the limit"));
  EXPECT_EQ(Heard(State::Playing), 0);
}

TEST_F(AudioPlayerTest, OperationsOnMissingPlayersAnswerNothing) {
  EXPECT_FALSE(GameObjectAudioExtension::is_audio_paused(obj_.get(), 987654));
  EXPECT_FALSE(GameObjectAudioExtension::is_audio_playing(nullptr, 1));
  EXPECT_EQ(GameObjectAudioExtension::get_audio_length(obj_.get(), 987654), 0.0f);
  GameObjectAudioExtension::stop_audio(nullptr, 1);
  GameObjectAudioExtension::replay_audio(obj_.get(), 987654);
  // Asking about an unknown id must not create a player as a side effect.
  EXPECT_TRUE(obj_->GetComponents<GameObjectAudioPlayer>().empty());
}

}  // namespace
