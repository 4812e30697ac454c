// File services shared with town scripts (move, save, read, also packed files on Android), the town
// environment, and the standalone launcher's small parts.
#include "core/Util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Env.h"
#include "core/Launch.h"
#include "core/Res.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;
using NV::Game::Core::Env;
using NV::Game::Core::Launch;
using NV::Game::Core::Res;
using NV::Game::Core::Util;

// Makes missing parent folders and replaces older content, so a test can lay out a tree in any
// order.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Gives null for a missing path and for a folder, which keeps both apart from an empty file, whose
// content is "".
std::optional<std::string> Content(const fs::path& file) {
  if (!fs::is_regular_file(file)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class UtilTest : public testing_support::EngineTest {
 protected:
  // A folder below tempDir(), so that a test can delete and rebuild it for each row without
  // touching the rest.
  fs::path Dir() const { return tempDir() / "files"; }
  // Relative names of files and folders at any depth, sorted because directory order is
  // unspecified. The folder must exist, since the iterator throws otherwise.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(Dir()))
      names.push_back(fs::relative(e.path(), Dir()).generic_string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(UtilTest, MoveFileMovesReplacesOrLeavesBothAlone) {
  // The last two members are the contents expected after the move, with null where no regular file
  // is left. A source that is missing or is a folder still counts as success and leaves the target
  // alone. The result is false only when the target cannot be written, and then the source keeps
  // its "A".
  const struct {
    const char* what;
    std::string from, dest;
    bool result;
    std::optional<std::string> from_after, dest_after;
  } cases[] = {
      {"onto an existing file", "a.txt", "b.txt", true, std::nullopt, "A"},
      {"onto a new name", "a.txt", "new.txt", true, std::nullopt, "A"},
      {"onto itself", "a.txt", "a.txt", true, "A", "A"},
      {"onto itself by another spelling", "sub/../a.txt", "a.txt", true, "A", "A"},
      {"from nowhere", "none.txt", "b.txt", true, std::nullopt, "B"},
      {"from a folder", "sub", "b.txt", true, std::nullopt, "B"},
      {"into a missing folder", "a.txt", "missing/b.txt", false, "A", std::nullopt},
      {"onto a folder", "a.txt", "sub", false, "A", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A move changes the tree, so each row starts from the same three files.
    fs::remove_all(Dir());
    Write(Dir() / "a.txt", "A");
    Write(Dir() / "b.txt", "B");
    Write(Dir() / "sub" / "keep.txt", "K");
    EXPECT_EQ(Util::MoveFile((Dir() / c.from).string(), (Dir() / c.dest).string()), c.result);
    if (c.from != "sub") {
      EXPECT_EQ(Content(Dir() / c.from), c.from_after);
    }
    EXPECT_EQ(Content(Dir() / c.dest), c.dest_after);
    // Holds for every row, so neither moving from the folder nor moving onto it may disturb what
    // it contains.
    EXPECT_EQ(Content(Dir() / "sub" / "keep.txt"), "K");
  }
}

TEST_F(UtilTest, SaveFileWritesWholeFilesAndMakesTheirFolders) {
  // The length is given because the first byte is zero; built from the literal alone, the string
  // would be empty. The eight bytes are three control values, a space and "tail".
  const std::string bytes("\0\x01\xff tail", 8);
  const struct {
    const char* what;
    std::string path;
    std::string data;
    bool result;
  } cases[] = {
      {"into a folder chain that does not exist", "x/y/z/new.txt", "deep", true},
      {"replacing a longer file", "old.txt", "short", true},
      {"bytes with zeros", "bin.dat", bytes, true},
      {"an empty file", "empty.txt", "", true},
      {"onto a folder", "folder", "no", false},
      {"under a file", "old.txt/child.txt", "no", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Dir());
    Write(Dir() / "old.txt", "a much longer older content");
    fs::create_directories(Dir() / "folder");
    const fs::path file = Dir() / c.path;
    // The rows cover both outcomes: missing folders are created on the way, but a path that is a
    // folder, or that runs through a file, gives false.
    EXPECT_EQ(Util::SaveFile(file.string(), c.data), c.result);
    if (c.result) {
      EXPECT_EQ(Content(file), c.data);
      EXPECT_EQ(Util::ReadFile(file.string()), c.data);
    } else {
      // For "old.txt/child.txt" this shows that the file standing in the way was not replaced by a
      // folder.
      EXPECT_EQ(Content(Dir() / "old.txt"), "a much longer older content");
    }
    // Checked after success and failure alike: no file with the temporary ".save-" mark in its
    // name may stay behind.
    for (const std::string& name : Listing()) EXPECT_EQ(name.find(".save-"), std::string::npos) << name;
  }
  const std::vector<std::uint8_t> raw{0, 1, 2, 255};
  // The explicit span selects the overload for raw bytes, and the values 0 and 255 show that they
  // pass through unchanged.
  ASSERT_TRUE(Util::SaveFile((Dir() / "raw.bin").string(), std::span<const std::uint8_t>(raw)));
  EXPECT_EQ(Util::ReadFileBytes((Dir() / "raw.bin").string()), raw);
  EXPECT_FALSE(Util::SaveFile("", std::string_view("x")));
}

TEST_F(UtilTest, ReadFileGivesNullForWhatIsNotAFile) {
  Write(Dir() / "text.txt", "line 1\nline 2\n");
  Write(Dir() / "empty.txt", "");
  // Null and "" are different answers here: an empty file exists and reads as "", while a missing
  // file, a folder and an empty path all give null.
  const struct {
    const char* what;
    std::string path;
    std::optional<std::string> expected;
  } cases[] = {
      {"a text file", (Dir() / "text.txt").string(), "line 1\nline 2\n"},
      {"an empty file", (Dir() / "empty.txt").string(), ""},
      {"a missing file", (Dir() / "missing.txt").string(), std::nullopt},
      {"a folder", Dir().string(), std::nullopt},
      {"no path", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Util::ReadFile(c.path), c.expected);
    // The launcher has its own reader, which returns bytes instead of text. It runs over the same
    // rows because both must agree on what counts as a file.
    const auto bytes = Launch::ReadFile(c.path);
    // Must be fatal, because the comparison below dereferences the expected value whenever bytes
    // were returned.
    ASSERT_EQ(bytes.has_value(), c.expected.has_value());
    if (bytes) {
      EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.expected);
    }
  }
  // These tests run as a player, not in the editor, so loading through the editor gives null.
  EXPECT_FALSE(Util::IsEditor());
  EXPECT_EQ(Util::LoadObjectWithEditor("Assets/x.prefab"), nullptr);
}

class AndroidUtilTest : public UtilTest {
 protected:
  // Makes the engine run as Android with its own packaged folder. That folder lies beside Dir(),
  // not above it, so files under Dir() count as unpacked.
  void Configure(engine::EngineSettings& settings) override {
    settings.platform = engine::RuntimePlatform::Android;
    fs::create_directories(tempDir() / "packaged");
    settings.packaged_path = (tempDir() / "packaged").string();
  }
};

TEST_F(AndroidUtilTest, PackedFilesAreReadThroughAWebRequestWithoutAFrame) {
  Write(tempDir() / "packaged" / "GameDatas" / "town" / "game_config.txt", "packed text");
  Step();
  const int frame = engine::Time::frameCount();
  // The file was written through its real folder but is read by its streaming assets path, so the
  // read has to go through the engine's packaged files.
  const std::string packed = engine::Application::streamingAssetsPath() + "/GameDatas/town/game_config.txt";
  EXPECT_EQ(Util::ReadFile(packed), "packed text");
  EXPECT_EQ(Util::ReadFile(engine::Application::streamingAssetsPath() + "/none.txt"), std::nullopt);
  // The frame count has not moved, so both reads, the found and the missing one, finished inside
  // the call without waiting for a frame.
  EXPECT_EQ(engine::Time::frameCount(), frame);
  // Files outside the packaged folder are plain files.
  Write(Dir() / "plain.txt", "plain");
  EXPECT_EQ(Util::ReadFile((Dir() / "plain.txt").string()), "plain");
}

class EnvTest : public testing_support::EngineTest {
 protected:
  // These values are static and outlive the test, so they are set back here; otherwise a later
  // test would see "h", "m" and "t".
  void TearDown() override {
    Env::host = "http://127.0.0.1:9089";
    Env::mod.clear();
    Env::target = "windows";
    EngineTest::TearDown();
  }
};

TEST_F(EnvTest, HostJoinsHostModAndTargetAndWritesOnlyTheHost) {
  Env::host = "h";
  Env::set_MOD("m");
  Env::set_TARGET("t");
  EXPECT_EQ(Env::HOST(), "h/m/t");
  // Getter and setter do not mirror each other. HOST() gives the joined "h/m/t", but set_HOST
  // stores its argument in `host` alone, so writing back a value that was read would put the mod
  // and target into the host.
  Env::set_HOST("http://other");
  EXPECT_EQ(Env::host, "http://other");
  EXPECT_EQ(Env::MOD(), "m");
  EXPECT_EQ(Env::TARGET(), "t");
  EXPECT_EQ(Env::RAW_RESFILE_DIR(), engine::Application::persistentDataPath() + "/data/");
}

class LaunchTest : public testing_support::EngineTest {
 protected:
  // The delegate is static too, and a test that sets none of its own must not find the one left by
  // Launch.
  void TearDown() override {
    Res::FileExistsDelegate = nullptr;
    EngineTest::TearDown();
  }
};

TEST_F(LaunchTest, StartSetsThePlainFileTestAndReadsMain) {
  // A member of the wrong type reads as "" without an error. Only text that does not parse, or
  // whose top level is not an object, logs one error, and then both members stay empty.
  const struct {
    const char* what;
    std::string main;
    std::string game, scene;
    bool error;
  } cases[] = {
      {"name and scene", R"({"name": "town_a", "scene": "Main"})", "town_a", "Main", false},
      {"only a name", R"({"name": "town_a"})", "town_a", "", false},
      {"members of other types", R"({"name": 3, "scene": null})", "", "", false},
      {"not JSON", R"({"name": "town_a")", "", "", true},
      {"an array", R"(["town_a"])", "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::LogCapture log;
    // Emptied for each row, so the assertion below proves that this row's component set it, also
    // when its main text is broken.
    Res::FileExistsDelegate = nullptr;
    auto* launch = engine::GameObject::Create("Launcher")->AddComponent<Launch>();
    // Has to be assigned before the step, since the component reads it when it starts on that
    // frame.
    launch->main = std::make_shared<engine::TextAsset>("main", c.main);
    Step();
    EXPECT_EQ(launch->game, c.game);
    EXPECT_EQ(launch->scene, c.scene);
    EXPECT_EQ(log.Count(engine::LogType::Error), c.error ? 1 : 0);
    ASSERT_TRUE(Res::FileExistsDelegate);
    Write(tempDir() / "f.bin", "x");
    EXPECT_TRUE(Res::FileExistsDelegate((tempDir() / "f.bin").string()));
    EXPECT_FALSE(Res::FileExistsDelegate(tempDir().string())) << "folders are not files";
  }
  // Static, so no launcher object is needed; the name becomes a path below "sublist" with a .json
  // ending.
  EXPECT_EQ(Launch::GetGameManifest("town_a"), "sublist/town_a.json");
}

}  // namespace
