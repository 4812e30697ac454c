// Videos over the network: a clip served over HTTP plays, an https server whose certificate does not
// validate is refused, and a server that answers nothing or refuses ends in an error finish.
#include <fstream>
#include <sstream>

#include "tests/bridge/video/video_player_fixture.h"
#include "tests/common/local_http_server.h"
#include "tests/common/log_capture.h"

namespace video_tests {
namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(VideoTest, AClipServedOverHttpPlaysToItsEnd) {
  testing_support::LocalHttpServer server;
  server.Route("/intro.mp4", {.body = Bytes(Clip({.seconds = 1.0})), .content_type = "video/mp4"});
  player->Init(server.Url("/intro.mp4"), VideoDecodeType::Hard);
  player->Prepare();
  player->Play();
  ASSERT_TRUE(PlayUntil([&] { return !finishes.empty(); }));
  EXPECT_EQ(finishes, (std::vector{VideoPlaybackFinishReason::Ended}));
  EXPECT_EQ(ShownIndex(), 29);
  EXPECT_GT(player->numberOfBytesTransferred(), 0);
}

TEST_F(VideoTest, UnreachableOrUntrustedServersFinishWithAnError) {
  testing_support::LocalHttpServer https({.self_signed_https = true});
  const std::string body = Bytes(Clip({.seconds = 1.0}));
  https.Route("/intro.mp4", {.body = body, .content_type = "video/mp4"});
  testing_support::LocalHttpServer http;
  http.Route("/page.mp4", {.body = "<html>not a video</html>", .content_type = "text/html"});
  const std::string cases[] = {
      https.Url("/intro.mp4"),                                  // self-signed: the certificate check refuses
      testing_support::LocalHttpServer::RefusingUrl("/a.mp4"),  // nothing listens
      http.Url("/missing.mp4"),                                 // 404
      http.Url("/page.mp4"),                                    // 200 with a page, not a video
  };
  for (const auto& url : cases) {
    SCOPED_TRACE(url);
    testing_support::LogCapture log;
    finishes.clear();
    player->Init(url, VideoDecodeType::Hard);
    player->Prepare();
    player->Play();
    ASSERT_TRUE(PlayUntil([&] { return !finishes.empty(); }, 100));
    EXPECT_NE(finishes.front(), VideoPlaybackFinishReason::Ended);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    EXPECT_FALSE(player->isPrepared());
  }
}

}  // namespace
}  // namespace video_tests
