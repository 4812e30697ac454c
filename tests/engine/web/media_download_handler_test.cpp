// Downloads decoded into textures and clips on the worker: good files, files that are not what they
// claim, and HTTP errors.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/media/texture2d.h"
#include "platform/engine/web/download_handler_audio_clip.h"
#include "platform/engine/web/download_handler_texture.h"
#include "platform/engine/web/web_request.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/local_http_server.h"
#include "tests/engine/media/media_test_util.h"
#include "tests/engine/web/web_test_util.h"

namespace {

using engine::AudioType;
using engine::DownloadHandlerAudioClip;
using engine::DownloadHandlerTexture;
using engine::WebRequest;
using engine::WebRequestResult;
using testing_support::HttpResponse;

// Copies the range byte for byte; zero bytes inside a PNG or WAV do not cut it short as they would
// with a C string.
std::string AsText(const media_test::Bytes& b) {
  return std::string(b.begin(), b.end());
}

class MediaDownloadTest : public testing_support::EngineTest {
 protected:
  // Sending starts the transfer and frames are run until it ends. A failed ASSERT here returns
  // from this helper alone, so the caller's checks still run after a time-out.
  void Fetch(const std::shared_ptr<WebRequest>& request) {
    request->SendWebRequest();
    ASSERT_TRUE(web_test::StepUntil([&] { return request->isDone(); }));
  }
  testing_support::LocalHttpServer server_;
};

TEST_F(MediaDownloadTest, ImagesArriveAsTextures) {
  engine::Texture2D source(4, 2);
  // The one blue pixel is in a corner of an image that is not square, so flipped rows or swapped
  // axes would move it and fail the check below.
  source.SetPixel(3, 1, engine::Color::blue());
  server_.Route("/icon.png", HttpResponse{.body = AsText(source.EncodeToPNG()), .content_type = "image/png"});
  auto handler = std::make_shared<DownloadHandlerTexture>();
  auto request = std::make_shared<WebRequest>(server_.Url("/icon.png"), "GET", handler);
  EXPECT_FALSE(handler->texture());
  Fetch(request);
  ASSERT_EQ(request->result(), WebRequestResult::Success) << request->error();
  auto texture = handler->texture();
  ASSERT_TRUE(texture);
  // Asking again gives the same texture, not a second one decoded from the bytes.
  EXPECT_EQ(handler->texture(), texture);
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_EQ(texture->GetPixel32(3, 1), (engine::Color32{0, 0, 255, 255}));
  // The undecoded PNG bytes stay readable beside the texture.
  EXPECT_EQ(handler->data().size(), source.EncodeToPNG().size());
}

TEST_F(MediaDownloadTest, BodiesThatAreNotImagesFailAsDataProcessing) {
  // No error status is set for this page, so it is the body that makes the request fail.
  server_.Route("/page", HttpResponse{.body = "<html>captive portal</html>"});
  server_.Route("/missing.png", HttpResponse{.status = 404, .body = "nope"});
  auto junk = std::make_shared<DownloadHandlerTexture>();
  auto request = std::make_shared<WebRequest>(server_.Url("/page"), "GET", junk);
  Fetch(request);
  EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
  EXPECT_NE(request->error().find("not a PNG or JPG"), std::string::npos) << request->error();
  // The decoding error is readable from the handler as well as from the request, with the same
  // text.
  EXPECT_EQ(junk->error(), request->error());
  EXPECT_FALSE(junk->texture());

  auto missing = std::make_shared<DownloadHandlerTexture>();
  auto not_found = std::make_shared<WebRequest>(server_.Url("/missing.png"), "GET", missing);
  Fetch(not_found);
  EXPECT_EQ(not_found->result(), WebRequestResult::ProtocolError);  // the status, not the body, failed it
  EXPECT_FALSE(missing->texture());
}

TEST_F(MediaDownloadTest, SoundsArriveAsClipsWithTheirLength) {
  server_.Route("/a/Hello.WAV",
                HttpResponse{.body = AsText(media_test::MakeWav({.rate = 8000, .frames = 12000}))});
  server_.Route("/song.mp3", HttpResponse{.body = AsText(media_test::SilentMp3(20))});
  server_.Route("/fake.mp3", HttpResponse{.body = "<html>moved</html>"});

  // This URL has a query that the request's own URL lacks. The clip name expected below drops
  // '?v=2' and keeps the capitals of the file name.
  auto wav = std::make_shared<DownloadHandlerAudioClip>(server_.Url("/a/Hello.WAV?v=2"), AudioType::Wav);
  Fetch(std::make_shared<WebRequest>(server_.Url("/a/Hello.WAV"), "GET", wav));
  ASSERT_TRUE(wav->audioClip());
  // 12000 frames at 8000 per second last 1.5 seconds.
  EXPECT_FLOAT_EQ(wav->audioClip()->length(), 1.5f);
  EXPECT_EQ(wav->audioClip()->name(), "Hello.WAV");

  auto mp3 = std::make_shared<DownloadHandlerAudioClip>(server_.Url("/song.mp3"), AudioType::Mpeg);
  Fetch(std::make_shared<WebRequest>(server_.Url("/song.mp3"), "GET", mp3));
  ASSERT_TRUE(mp3->audioClip());
  // An MP3 frame holds 1152 samples here, so 20 frames at 44100 Hz last about 0.522 seconds.
  EXPECT_NEAR(mp3->audioClip()->length(), 20 * 1152 / 44100.0, 1e-4);

  // Neither the .mp3 ending nor the declared type helps: the content decides, and HTML holds no
  // sound.
  auto fake = std::make_shared<DownloadHandlerAudioClip>(server_.Url("/fake.mp3"), AudioType::Mpeg);
  auto request = std::make_shared<WebRequest>(server_.Url("/fake.mp3"), "GET", fake);
  Fetch(request);
  EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
  EXPECT_NE(request->error().find("MP3"), std::string::npos) << request->error();
  EXPECT_FALSE(fake->audioClip());
}

}  // namespace
