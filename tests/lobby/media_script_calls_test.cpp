// Sounds and web images as town scripts use them, through a compiled fixture town: the calls are bound,
// a URL sound plays and pauses, a local file outside the app's folders is refused, images reach the
// script's callbacks with the asked URL, and callbacks of a town that has gone are dropped.
#include "lobby/MediaScriptCalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/raw_image.h"
#include "script/ScriptBindings.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/local_http_server.h"
#include "tests/common/log_capture.h"
#include "tests/engine/media/media_test_util.h"
#include "tests/engine/web/web_test_util.h"
#include "tests/lobby/script_town_fixture.h"

namespace {

constexpr const char* kProbe = "Game.Media.Probe";
using testing_support::HttpResponse;

// Each test runs inside a loaded town named "media" and drives it through Probe, which calls a
// method of the script class and returns its answer as text. Callbacks the script has heard are
// read back with "Take".
class MediaScriptTest : public lobby_testing::ScriptTownTest<testing_support::EngineTest> {
 protected:
  void SetUp() override {
    ScriptTownTest::SetUp();
    // The media calls are offered before LoadTown, so they are already in place when the town's
    // code comes in.
    NV::GameLobby::OfferMediaScriptCalls();
    const media_test::Bytes wav = media_test::MakeWav({.frames = 8000});
    server_.Route("/tone.wav", HttpResponse{.body = std::string(wav.begin(), wav.end())});
    // Width and height differ, so the 5 that the image test reads from the script and from the
    // RawImage can only be the width.
    auto texture = std::make_shared<engine::Texture2D>(5, 3);
    const std::vector<std::uint8_t> png = texture->EncodeToPNG();
    server_.Route("/pic.png", HttpResponse{.body = std::string(png.begin(), png.end())});
    LoadTown("media");
    obj_ = engine::GameObject::Create("Speaker");
    obj_->AddComponent<engine::RawImage>();
    engine::GameObject::Create("AppRoot");
  }
  // The wrapper is made in the domain current at the time of the call, so it is built anew for
  // each probe instead of being kept.
  interp::Arg Obj() { return interp::Arg::Object(Domain().objects().ToManaged(obj_.get())); }
  std::string Probe(const std::string& method, std::vector<interp::Arg> args = {}) {
    return Call(kProbe, method, std::move(args));
  }
  bool Until(const std::function<bool()>& condition) { return web_test::StepUntil(condition); }

  testing_support::LocalHttpServer server_;
  engine::Ref<engine::GameObject> obj_;
};

TEST_F(MediaScriptTest, EveryMediaCallOfTheScriptApiIsBound) {
  // NotOffered lists the script calls with no binding; finding neither extension's name in it
  // means that both are fully bound.
  for (const std::string& call : NV::Plugin::IL::ScriptBindings::NotOffered()) {
    EXPECT_EQ(call.find("GameObjectAudioExtension"), std::string::npos) << call;
    EXPECT_EQ(call.find("GameObjectTextureExtension"), std::string::npos) << call;
  }
}

TEST_F(MediaScriptTest, AScriptPlaysPausesAndHearsItsSound) {
  const std::string id = Probe("PlayUrl", {Obj(), Text(server_.Url("/tone.wav"))});
  ASSERT_NE(id, "0");
  // Polled because the download takes some frames; PlayUrl returns the id before the sound is
  // ready.
  ASSERT_TRUE(Until([&] {
    return Probe("Sound", {Obj(), interp::Arg::Int32(std::stoi(id))}) == "True 1.00";
  }));
  Probe("Pause", {Obj(), interp::Arg::Int32(std::stoi(id))});
  // Pausing turns the first word to False and leaves the number as it was.
  EXPECT_EQ(Probe("Sound", {Obj(), interp::Arg::Int32(std::stoi(id))}), "False 1.00");
  const std::string heard = Probe("Take");
  // rfind with position 0 is a prefix test: for id 7 the text must start with "sound 7 1", and
  // "sound 7 3" may stand anywhere in it.
  EXPECT_EQ(heard.rfind("sound " + id + " 1", 0), 0u) << heard;             // Downloading first
  EXPECT_NE(heard.find("sound " + id + " 3"), std::string::npos) << heard;  // then Pause
}

TEST_F(MediaScriptTest, ALocalFileOutsideTheAppsFoldersIsRefused) {
  testing_support::LogCapture log;
  Probe("PlayPath", {Obj(), Text("/etc/hostname")});
  Step();
  // Exact equality: state 1, then state 5, and no other callback for the refused path.
  EXPECT_EQ(Probe("Take"), "path 1|path 5");
  EXPECT_TRUE(log.Contains("refused"));
}

TEST_F(MediaScriptTest, ImagesReachTheScriptWithTheAskedUrl) {
  const std::string url = server_.Url("/pic.png");
  Probe("LoadTexture", {Obj(), Text(url)});
  std::string heard;
  // The loop ends at the first poll that returns something, so the comparison below sees the first
  // callback text whole.
  ASSERT_TRUE(Until([&] {
    heard += Probe("Take");
    return !heard.empty();
  }));
  EXPECT_EQ(heard, "texture True 5 True");
  EXPECT_EQ(obj_->GetComponent<engine::RawImage>()->texture()->width(), 5);

  // A second object without a RawImage asks for a URL that has already been loaded, and gets its
  // True at once, with no frame stepped.
  engine::GameObject* other = engine::GameObject::Create("Other");
  EXPECT_EQ(Probe("Preload", {interp::Arg::Object(Domain().objects().ToManaged(other)), Text(url)}), "True");
}

TEST_F(MediaScriptTest, CallbacksOfATownThatHasGoneAreDropped) {
  server_.RouteStalled("/late.png", HttpResponse{.body = "x"});
  Probe("LoadTexture", {Obj(), Text(server_.Url("/late.png"))});
  // The order matters: the request must have reached the server before the town is cleared, and
  // the reply is released only afterwards, so that it arrives for callbacks whose town is gone.
  ASSERT_TRUE(server_.WaitForRequests("/late.png", 1));
  NV::Plugin::IL::ILGlobal::Clear();
  // Capture starts after Clear, so the count covers just the frames in which the late reply comes
  // in.
  testing_support::LogCapture log;
  server_.Release("/late.png");
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(log.Count(engine::LogType::Exception), 0);
}

}  // namespace
