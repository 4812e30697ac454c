// The `lobby` program run as a person runs it: the gallery writes a picture of every panel it lists at
// both sizes, each one showing something, and a contact sheet naming each; `--show` opens every panel;
// pictures asked for at a stage or a frame are taken in every mode, a town visit included, and the run's
// log goes to its file with the town's own lines marked.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/lobby_gallery.h"
#include "app/lobby_options.h"
#include "platform/engine/media/texture2d.h"
#include "tests/app/program_runs.h"
#include "tests/common/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using app_testing::ReadAll;

class ProgramRunTest : public testing_support::EngineTest {
 protected:
  // The exit code; the output streams are in out.txt.
  int Run(const std::string& args) {
    return app_testing::RunProgram("--no-pacing " + args,
                                   "> '" + (tempDir() / "out.txt").string() + "' 2>&1");
  }
  std::string Output() { return ReadAll(tempDir() / "out.txt"); }

  // The picture at `path`, or a failure.
  static std::unique_ptr<engine::Texture2D> Picture(const fs::path& path) {
    auto picture = std::make_unique<engine::Texture2D>(1, 1);
    std::string error;
    const std::string bytes = ReadAll(path);
    if (!picture->LoadImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), false, &error)) {
      ADD_FAILURE() << path << ": " << error;
      return nullptr;
    }
    return picture;
  }
  // Colours seen on a coarse grid: a blank or single-colour picture has one.
  static std::size_t Colours(const engine::Texture2D& picture) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < picture.height(); y += 16)
      for (int x = 0; x < picture.width(); x += 16) {
        const engine::Color32 c = picture.GetPixel32(x, y);
        seen.insert(std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
      }
    return seen.size();
  }
};

TEST_F(ProgramRunTest, TheGalleryWritesEveryPanelAtBothSizesAndAContactSheet) {
  const fs::path folder = tempDir() / "gallery";
  ASSERT_EQ(Run("--gallery '" + folder.string() + "'"), 0) << Output();
  const std::string index = ReadAll(folder / "index.html");
  struct Size {
    const char* name;
    lobby_app::DeviceScreen device;
  };
  for (const Size& size : {Size{"phone", *lobby_app::DevicePreset("phone")},
                           Size{"tablet", *lobby_app::DevicePreset("tablet")}}) {
    for (const lobby_app::GalleryPanel& panel : lobby_app::GalleryPanels()) {
      const std::string file = std::string(panel.name) + "-" + size.name + ".png";
      SCOPED_TRACE(file);
      auto picture = Picture(folder / file);
      ASSERT_NE(picture, nullptr) << Output();
      EXPECT_EQ(picture->width(), size.device.width);
      EXPECT_EQ(picture->height(), size.device.height);
      EXPECT_GE(Colours(*picture), 4u) << "the picture shows the panel";
      EXPECT_NE(index.find("src=\"" + file + "\""), std::string::npos);
      EXPECT_NE(index.find(std::string("<h2>") + panel.name + "</h2>"), std::string::npos);
    }
  }
}

TEST_F(ProgramRunTest, ShowOpensEveryPanelByItsName) {
  for (const lobby_app::GalleryPanel& panel : lobby_app::GalleryPanels()) {
    SCOPED_TRACE(panel.name);
    const fs::path shot = tempDir() / (std::string(panel.name) + ".png");
    ASSERT_EQ(Run(std::string("--frames 3 --show ") + panel.name + " --screenshot '" + shot.string() + "'"),
              0)
        << Output();
    EXPECT_TRUE(fs::exists(shot)) << Output();
  }
}

TEST_F(ProgramRunTest, PicturesAtStagesAndFramesInThePanelRun) {
  const fs::path shot = tempDir() / "at" / "shot.png";
  ASSERT_EQ(Run("--frames 20 --screenshot-at welcome --screenshot-at 5 --screenshot '" + shot.string() +
                "' --log '" + (tempDir() / "run.log").string() + "'"),
            0)
      << Output();
  EXPECT_TRUE(fs::exists(tempDir() / "at" / "shot-welcome.png"));
  EXPECT_TRUE(fs::exists(tempDir() / "at" / "shot-5.png"));
  // Without --verbose the log is in its file only.
  EXPECT_EQ(Output(), "");
  const std::string log = ReadAll(tempDir() / "run.log");
  EXPECT_NE(log.find("saved to " + (tempDir() / "at" / "shot-5.png").string()), std::string::npos) << log;
}

TEST_F(ProgramRunTest, ATownVisitTakesItsPicturesAndMarksTheTownsLogLines) {
  const fs::path data = tempDir() / "data";
  const fs::path shots = tempDir() / "road";
  ASSERT_EQ(Run("--town town_harbor --max-seconds 60 --shots '" + shots.string() + "' --data '" +
                data.string() + "' --screenshot-at town --screenshot-at home --screenshot '" +
                (tempDir() / "visit.png").string() + "'"),
            0)
      << Output();
  EXPECT_TRUE(fs::exists(tempDir() / "visit-town.png"));
  EXPECT_TRUE(fs::exists(tempDir() / "visit-home.png"));
  // The log goes to the data folder by default; the town's Debug.Log lines carry its code.
  const std::string log = ReadAll(data / "lobby.log");
  EXPECT_NE(log.find("[Log] [town_harbor] "), std::string::npos) << log;
  EXPECT_EQ(log.find("[script]"), std::string::npos) << "every script line knows its town\n" << log;
}

}  // namespace
