// The `lobby` program end to end: it starts with its services and UI root, opens the panels `--show`
// names, takes the injected tap, and its screenshot shows the result. Colours are read at points of the
// panels' templates (screen 2494 x 1536, the design resolution, so canvas units are pixels), inside
// buttons clear of their captions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/media/texture2d.h"
#include "tests/common/engine_fixture.h"

namespace {

struct Point {
  int x = 0;
  int y = 0;  // from the bottom
  engine::Color32 colour{};
  const char* what = "";
};

struct ProgramCase {
  const char* name = "";
  const char* args = "";
  std::vector<Point> points{};
};

constexpr engine::Color32 kConfirm{121, 207, 87, 255};  // the toast's green confirm button
constexpr engine::Color32 kLogout{255, 127, 112, 255};  // the coral logout button
constexpr engine::Color32 kBack{147, 213, 255, 255};    // the sky-blue back disc
constexpr engine::Color32 kClose{255, 138, 124, 255};   // the toast's coral close disc, beside its cross
constexpr engine::Color32 kToastCard{255, 249, 233, 255};
constexpr engine::Color32 kAccountCard{255, 246, 224, 255};
// White behind one and two of the panels' backdrops (ink at 50 %).
constexpr engine::Color32 kDimmedOnce{157, 151, 164, 255};
constexpr engine::Color32 kDimmedTwice{108, 99, 119, 255};
constexpr engine::Color32 kAccountCardDimmed{157, 146, 149, 255};

class LobbyProgramTest : public testing_support::EngineTest, public testing::WithParamInterface<ProgramCase> {
 protected:
  static std::vector<std::uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_P(LobbyProgramTest, TheScreenshotShowsThePanels) {
  const ProgramCase& c = GetParam();
  const std::string shot = (tempDir() / "shot.png").string();
  const std::string command = std::string("'") + LOBBY_PROGRAM +
                              "' --frames 6 --no-pacing --platform android " + c.args + " --screenshot '" +
                              shot + "' > '" + (tempDir() / "out.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  engine::Texture2D picture(1, 1);
  std::string error;
  ASSERT_TRUE(picture.LoadImage(Read(shot), false, &error)) << error;
  ASSERT_EQ(picture.width(), 2494);
  ASSERT_EQ(picture.height(), 1536);
  for (const Point& p : c.points) {
    const engine::Color32 got = picture.GetPixel32(p.x, p.y);
    auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    EXPECT_TRUE(near(got.r, p.colour.r) && near(got.g, p.colour.g) && near(got.b, p.colour.b))
        << p.what << " at (" << p.x << "," << p.y << "): " << int(got.r) << "," << int(got.g) << ","
        << int(got.b);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Program, LobbyProgramTest,
    testing::Values(ProgramCase{"toast",
                                "--show toast",
                                {{1067, 548, kConfirm, "the toast's OK"},
                                 {1737, 1083, kClose, "the toast's close"},
                                 {800, 1000, kToastCard, "the toast's card"},
                                 {100, 100, kDimmedOnce, "the backdrop"}}},
                    ProgramCase{"account",
                                "--show account",
                                {{600, 768, kAccountCard, "the account card"},
                                 {1247, 470, kLogout, "log out"},
                                 {135, 1331, kBack, "back"},
                                 {100, 100, kDimmedOnce, "the backdrop"}}},
                    // The tap on "Log out" asks for a confirmation: the toast opens over the account panel.
                    ProgramCase{"account_then_logout_tap",
                                "--show account --tap 1247,528",
                                {{600, 768, kAccountCardDimmed, "the account card under the toast"},
                                 {1067, 548, kConfirm, "the toast's OK"},
                                 {1737, 1083, kClose, "the toast's close"},
                                 {100, 100, kDimmedTwice, "both backdrops"}}}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

}  // namespace
