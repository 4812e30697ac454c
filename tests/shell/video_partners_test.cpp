// The lobby's video paths open the intro video pop-up for real: a cell's video button plays the town's
// clip, served over HTTP, and the opener hears the closing once.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lobby/VideoAlertUI.h"
#include "platform/video/clip_writer.h"
#include "platform/video/video_library.h"
#include "shell/detail/video_partners.h"
#include "tests/common/local_http_server.h"
#include "tests/shell/lobby_fixture.h"

namespace shell_testing {
namespace {

using NV::GameLobby::VideoAlertUI;

class VideoPartnersTest : public LobbyScreenTest {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(video::WaitForDecoders());
      Step(1.0 / 30.0);
    }
  }
  VideoAlertUI* OpenPanel() {
    for (auto* panel : BaseStack())
      if (auto* alert = dynamic_cast<VideoAlertUI*>(panel)) return alert;
    return nullptr;
  }
};

TEST_F(VideoPartnersTest, ACellsVideoButtonPlaysTheTownsClip) {
  const std::string clip = (tempDir() / "clip.mp4").string();
  std::string error;
  ASSERT_TRUE(video::WriteClip(clip, {.seconds = 1.0}, error)) << error;
  std::ifstream in(clip, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  testing_support::LocalHttpServer server;
  server.Route("/videos/town_a.mp4", {.body = bytes.str(), .content_type = "video/mp4"});

  NV::GameLobby::InstallVideoPartners();
  auto a =
      Town("town_a", 0, {{"introduction_video", {{"show", 1}, {"url", server.Url("/videos/town_a.mp4")}}}});
  SetTowns({a});
  LobbyUI* lobby = OpenLobby();
  Step();
  auto cell = CellFor(a);
  lobby->TownListMonoDidClickCellBtnVideo(*lobby->TownList(), *cell);
  // The first time the companion's guide runs before the pop-up.
  if (!partners.guideCompletions.empty()) partners.guideCompletions.back()();
  VideoAlertUI* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->url(), server.Url("/videos/town_a.mp4"));
  EXPECT_EQ(panel->videoFrom(), 1);
  EXPECT_EQ(panel->gameId(), "town_a");
  Frames(20);
  EXPECT_TRUE(panel->player->IsPlaying());
  EXPECT_EQ(server.RequestCount("/videos/town_a.mp4"), 1);
  Frames(40);
  Run(1.0);
  EXPECT_EQ(OpenPanel(), nullptr);
  EXPECT_EQ(video::LivePlayerCount(), 0);
}

}  // namespace
}  // namespace shell_testing
