// The `lobby` program's command line: `--help` and refused command lines as a person meets them (the
// output streams and the exit code of the real program), and the readers of its values against
// malformed and hostile text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lobby_options.h"
#include "app/lobby_run_script.h"
#include "tests/app/program_runs.h"
#include "tests/common/engine_fixture.h"

namespace {

// What one run leaves behind: its exit code and the full text of both output streams.
struct ProgramRun {
  int exit = -1;
  std::string out{};
  std::string err{};
};

class ProgramOptionsTest : public testing_support::EngineTest {
 protected:
  // Runs the real program and collects its streams through two files in the test's folder. `args`
  // is one command-line text, so spaces separate the arguments; the file names are quoted so that
  // a path with spaces stays whole.
  ProgramRun Run(const std::string& args) {
    const std::string out = (tempDir() / "out.txt").string(), err = (tempDir() / "err.txt").string();
    const int exit = app_testing::RunProgram(args, "> '" + out + "' 2> '" + err + "'");
    return {exit, app_testing::ReadAll(out), app_testing::ReadAll(err)};
  }
};

TEST_F(ProgramOptionsTest, HelpListsEveryOptionWithItsDefaultAndExitsZero) {
  const ProgramRun run = Run("--help");
  EXPECT_EQ(run.exit, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.starts_with("usage: lobby")) << run.out;
  // Walks the program's own option table, so a new option is covered without a change here.
  for (const lobby_app::OptionSpec& spec : lobby_app::ProgramOptionTable()) {
    // One line each: the option, its value, its help and its default.
    std::string line = std::string("  ") + spec.name;
    // The space after the name keeps an option with a value from matching a longer name:
    // `--screen` would otherwise also fit `--screenshot-at`.
    const std::size_t at = run.out.find(line + (*spec.value ? " " : ""));
    ASSERT_NE(at, std::string::npos) << spec.name << " in\n" << run.out;
    // Cut down to the option's own line, so that help or a default found on another line does not
    // count.
    const std::string whole = run.out.substr(at, run.out.find('\n', at) - at);
    EXPECT_NE(whole.find(spec.help), std::string::npos) << whole;
    if (*spec.fallback) {
      EXPECT_NE(whole.find(std::string("(default: ") + spec.fallback + ")"), std::string::npos) << whole;
    }
  }
  // The help is asked for: nothing runs, even beside other options.
  EXPECT_EQ(Run("--town town_harbor --help").exit, 0);
}

// `args` is the command line as typed, `says` a piece of the message it must bring up.
struct RefusedCase {
  const char* args;
  const char* says;
};

TEST_F(ProgramOptionsTest, ARefusedCommandLinePrintsWhyAndTheUsageOnStandardErrorAndExitsTwo) {
  // Some cases turn on numbers: the safe area `400,0,400,0` takes 400 + 400 = 800, the full width
  // of an 800x600 screen, and `10,20@0` names frame 0, which is refused although the position is
  // good.
  const RefusedCase cases[] = {
      {"--bogus", "unknown option --bogus"},
      {"town_harbor", "unexpected 'town_harbor'"},
      {"--frames", "--frames needs N"},
      {"--frames -3", "--frames takes a number"},
      {"--frames 3x", "--frames takes a number"},
      {"--screen 0x10", "--screen takes WxH"},
      {"--screen 800", "--screen takes WxH"},
      {"--safe-area 1,2,3", "--safe-area takes L,T,R,B"},
      {"--screen 800x600 --safe-area 400,0,400,0", "--safe-area takes L,T,R,B"},
      {"--device watch", "--device takes phone or tablet"},
      {"--platform windows", "--platform takes android, iphone or desktop"},
      {"--show nothing", "--show takes welcome, loading, lobby"},
      {"--tap 10", "--tap takes X,Y"},
      {"--tap 10,20@0", "--tap takes X,Y@FRAME"},
      {"--frames 2 --screenshot-at ../../etc/x", "--screenshot-at takes a frame number or a stage name"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.args);
    const ProgramRun run = Run(c.args);
    // Exit code 2 sets a refusal apart from the 0 of `--help`, and the message goes to standard
    // error alone.
    EXPECT_EQ(run.exit, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: lobby"), std::string::npos) << run.err;
  }
  // The refused picture name made no file outside the working folder.
  EXPECT_FALSE(std::filesystem::exists(tempDir() / "x.png"));
}

TEST(ProgramOptionValues, ScreenSizesAndSafeAreasAreReadWhole) {
  struct SizeCase {
    const char* text;
    int width;  // 0: refused
    int height;
  };
  // The cases fix the limits of a side at 1 and 16384: `16384x16384` passes, `16385x10` does not.
  // `99999999999` does not fit a 32-bit integer and must be refused, not wrapped into some smaller
  // size.
  for (const SizeCase& c :
       {SizeCase{"800x600", 800, 600}, SizeCase{"1x1", 1, 1}, SizeCase{"16384x16384", 16384, 16384},
        SizeCase{"16385x10", 0, 0}, SizeCase{"-5x3", 0, 0}, SizeCase{"99999999999x1", 0, 0},
        SizeCase{"800x600x2", 0, 0}, SizeCase{"800 x600", 0, 0}, SizeCase{"x600", 0, 0},
        SizeCase{"", 0, 0}}) {
    SCOPED_TRACE(c.text);
    const auto size = lobby_app::ParseScreenSize(c.text);
    ASSERT_EQ(size.has_value(), c.width != 0);
    if (size) {
      EXPECT_EQ((std::pair{size->width, size->height}), (std::pair{c.width, c.height}));
    }
  }
  // The refused texts share this one screen, so an edge left behind by any of them would show.
  // `500,0,500,0` uses up the width of 1000 and `0,250,0,250` the height of 500; an area with
  // nothing left inside is refused.
  lobby_app::DeviceScreen screen{.width = 1000, .height = 500};
  for (const char* refused :
       {"1,2,3", "1,2,3,4,5", "-1,0,0,0", "500,0,500,0", "0,250,0,250", "a,b,c,d", ",,,"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(lobby_app::ParseSafeArea(refused, screen));
    EXPECT_EQ(screen.left + screen.top + screen.right + screen.bottom, 0) << "a refused area changes nothing";
  }
  ASSERT_TRUE(lobby_app::ParseSafeArea("132,0,100,63", screen));
  // The order is left, top, right, bottom. The sides take 132 + 100 = 232 of 1000 and the edges 0
  // + 63 of 500, so there is room left.
  EXPECT_EQ((std::vector{screen.left, screen.top, screen.right, screen.bottom}),
            (std::vector{132, 0, 100, 63}));
}

TEST(ProgramOptionValues, TapsAndPictureRequests) {
  lobby_app::RunScript script;
  std::string error;
  ASSERT_TRUE(script.AddTaps({"1247,528", "10.5,20@7"}, error)) << error;
  ASSERT_EQ(script.taps().size(), 2u);
  EXPECT_EQ(script.taps()[0].frame, 2) << "a tap without a frame is at frame 2";
  // Positions may have a fraction, while frames are whole numbers.
  EXPECT_FLOAT_EQ(script.taps()[1].position.x, 10.5f);
  EXPECT_EQ(script.taps()[1].frame, 7);
  for (const char* refused : {"1,2@", "1,2@x", "1,2@-1", ",2", "1,", "1;2", "1,2,3"}) {
    // A new script for each text, so no case depends on what an earlier one left.
    lobby_app::RunScript other;
    EXPECT_FALSE(other.AddTaps({refused}, error)) << refused;
  }

  // One picture keeps the file's name; several are told apart by their point; none without a file goes
  // into the run's folder.
  lobby_app::RunScript one, several, none;
  ASSERT_TRUE(one.AddPictures({"town"}, "/tmp/a/shot.png", "", error));
  EXPECT_EQ(one.pictures()[0].path, "/tmp/a/shot.png");
  // With two requests the point goes in before the extension: `shot.png` at `12` becomes
  // `shot-12.png`.
  ASSERT_TRUE(several.AddPictures({"12", "home"}, "/tmp/a/shot.png", "", error));
  EXPECT_EQ(several.pictures()[0].path, "/tmp/a/shot-12.png");
  EXPECT_EQ(several.pictures()[1].path, "/tmp/a/shot-home.png");
  // Without a file the name is `lobby-` and the point, so the point `lobby` gives
  // `lobby-lobby.png`.
  ASSERT_TRUE(none.AddPictures({"lobby"}, "", "/tmp/shots", error));
  EXPECT_EQ(none.pictures()[0].path, "/tmp/shots/lobby-lobby.png");
  // The point becomes part of a file name, so path separators, a dot, empty text and a name of 65
  // characters are all refused.
  for (const std::string& refused :
       std::vector<std::string>{"../x", "a/b", "", "town.png", std::string(65, 'a')}) {
    lobby_app::RunScript other;
    EXPECT_FALSE(other.AddPictures({refused}, "", "/tmp/shots", error)) << refused;
  }
}

}  // namespace
