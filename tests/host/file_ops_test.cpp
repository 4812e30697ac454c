// The host's file operations: moves, folders and digests inside the app's folders, and the refusals of
// everything outside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/host/simulated_host.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Parent folders are made first because an output stream creates the file but not its folders. An
// existing file is overwritten, which lets a test renew a source under the same name. The unnamed
// stream closes at the end of its statement, so the bytes are written out before the next host
// call looks at the file.
void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a match with non-empty text also shows
// that the file exists.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileOpsTest : public testing_support::EngineTest {
 protected:
  // The folder named here must stay the one `package()` returns, because the tests put files there
  // and expect the host to find them.
  void Configure(engine::EngineSettings& settings) override {
    fs::create_directories(tempDir() / "package");
    settings.packaged_path = (tempDir() / "package").string();
  }
  void SetUp() override {
    EngineTest::SetUp();
    // This also creates the `elsewhere` folder, so a refused move into it cannot be explained by a
    // missing destination folder.
    Write(outside() / "keep.txt", "outside");
    // The three bytes "abc" are what the digest tests expect to find behind the packaged file.
    Write(package() / "game_config.txt", "abc");
  }

  fs::path persistent() const { return tempDir() / "persistent"; }
  fs::path temporary() const { return tempDir() / "cache"; }
  fs::path package() const { return tempDir() / "package"; }
  // A sibling of `persistent()`, so `persistent() / "../elsewhere"` leads here; the climbing cases
  // rely on that.
  fs::path outside() const { return tempDir() / "elsewhere"; }

  // The empty third argument means no block is given, so the answer is the returned text. A braced
  // list of strings becomes a JSON array: `{"a", "b"}` is sent as `["a","b"]`.
  std::string Call(const std::string& message, const json& params) {
    return host_.on_message(message, params.dump(), "");
  }

  host::SimulatedHost host_{{.delivery = host::DeliveryThread::kCaller}};
};

// Replies are compared as whole texts, so even an added space or key would fail the tests.
const std::string kTrue = R"({"value":true})";
const std::string kFalse = R"({"value":false})";

TEST_F(FileOpsTest, MoveFileToPlacesTheFileAndReplacesAnOldOne) {
  const fs::path from = temporary() / "SimulatedHostDownloads/1-resfile.zip";
  // None of these destination folders exist yet, so the move has to create them.
  const fs::path to = persistent() / "GameDataV2/town_castle/zip/resfile.zip";
  Write(from, "new");
  EXPECT_EQ(Call("move_file_to", {from.string(), to.string()}), kTrue);
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(Read(to), "new");

  // The first move took the source away, so it is written again; the destination now holds "new"
  // and has to be replaced.
  Write(from, "newer");
  EXPECT_EQ(Call("move_file_to", {from.string(), to.string()}), kTrue);
  EXPECT_EQ(Read(to), "newer");
}

// Every refusal answers false and leaves both ends as they were.
TEST_F(FileOpsTest, MoveFileToRefusesWhatIsNotInsideTheWritableFolders) {
  const fs::path inside = persistent() / "a.bin";
  Write(inside, "inside");
  fs::create_directories(persistent() / "folder");
  // The path through the link reads as if it were inside `persistent()`, but its target is
  // `outside()`. Comparing path texts alone would let it pass.
  fs::create_directory_symlink(outside(), persistent() / "link");
  testing_support::LogCapture log;

  struct Case {
    const char* name;
    json params;
  };
  // Each row breaks one condition and keeps the rest usable. For the packaged source, for example,
  // the destination is `a.bin2` in the writable folder, so only the source can cause the refusal.
  const Case cases[] = {
      {"source outside", {(outside() / "keep.txt").string(), (persistent() / "b.bin").string()}},
      {"destination outside", {inside.string(), (outside() / "b.bin").string()}},
      {"destination climbs out", {inside.string(), (persistent() / "../elsewhere/b.bin").string()}},
      {"destination through a link", {inside.string(), (persistent() / "link/b.bin").string()}},
      {"destination in the read-only package", {inside.string(), (package() / "b.bin").string()}},
      {"source in the read-only package", {(package() / "game_config.txt").string(), inside.string() + "2"}},
      {"relative destination", {inside.string(), "b.bin"}},
      {"missing source", {(persistent() / "none.bin").string(), (persistent() / "b.bin").string()}},
      {"destination is a folder", {inside.string(), (persistent() / "folder").string()}},
      {"one parameter", {inside.string()}},
      {"not texts", {1, 2}},
  };
  // The rows share `inside` as their source, so a move wrongly accepted in one row would disturb
  // the rows after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Call("move_file_to", c.params), kFalse);
  }
  EXPECT_EQ(Read(inside), "inside");
  EXPECT_EQ(Read(outside() / "keep.txt"), "outside");
  EXPECT_EQ(Read(package() / "game_config.txt"), "abc");
  // The direct, climbing and linked destinations all end at this one path, so a single check
  // covers the three.
  EXPECT_FALSE(fs::exists(outside() / "b.bin"));
  EXPECT_FALSE(fs::exists(package() / "b.bin"));
  // A lower bound: the first seven of the eleven rows are refused for where a path lies, and the
  // test does not settle whether the other four are logged.
  EXPECT_GE(log.Count("move_file_to refused"), 7);
}

TEST_F(FileOpsTest, RefuseMovesSwitchAnswersFalseUntilLifted) {
  const fs::path from = temporary() / "f.bin";
  const fs::path to = persistent() / "f.bin";
  Write(from, "x");
  host_.SetRefuseMoves(true);
  EXPECT_EQ(Call("move_file_to", {from.string(), to.string()}), kFalse);
  EXPECT_TRUE(fs::exists(from));
  EXPECT_FALSE(fs::exists(to));
  host_.SetRefuseMoves(false);
  // The same move now succeeds, which shows that the switch alone caused the earlier refusal.
  EXPECT_EQ(Call("move_file_to", {from.string(), to.string()}), kTrue);
}

TEST_F(FileOpsTest, CreateFolderInsideOnly) {
  const fs::path nested = persistent() / "App/res/game_list";
  EXPECT_EQ(Call("create_folder", {nested.string()}), kTrue);
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_EQ(Call("create_folder", {nested.string()}), kTrue);  // already there
  EXPECT_EQ(Call("create_folder", {(temporary() / "x").string()}), kTrue);

  // A plain file holding the name must not count as a folder that is already there.
  Write(persistent() / "CartoonDatas", "a file in the way");
  EXPECT_EQ(Call("create_folder", {(persistent() / "CartoonDatas").string()}), kFalse);
  EXPECT_EQ(Call("create_folder", {(outside() / "made").string()}), kFalse);
  EXPECT_EQ(Call("create_folder", {(package() / "made").string()}), kFalse);
  EXPECT_EQ(Call("create_folder", {(persistent() / "../elsewhere/made").string()}), kFalse);
  // An explicit empty array, since `{}` would become a JSON null instead of a list without
  // parameters.
  EXPECT_EQ(Call("create_folder", json::array()), kFalse);
  EXPECT_FALSE(fs::exists(outside() / "made"));
  EXPECT_FALSE(fs::exists(package() / "made"));
}

// The digest is the raw reply text; nothing readable answers "".
TEST_F(FileOpsTest, GetFileMd5OfKnownFiles) {
  Write(persistent() / "abc.txt", "abc");
  Write(persistent() / "empty", "");
  Write(temporary() / "fox", "The quick brown fox jumps over the lazy dog");
  EXPECT_EQ(Call("get_file_md5", {(persistent() / "abc.txt").string()}), "900150983cd24fb0d6963f7d28e17f72");
  // An empty file still has a digest, which tells it apart from a path that cannot be read.
  EXPECT_EQ(Call("get_file_md5", {(persistent() / "empty").string()}), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Call("get_file_md5", {(temporary() / "fox").string()}), "9e107d9d372bb6826bd81d3542a419d6");
  // The package may be read.
  EXPECT_EQ(Call("get_file_md5", {(package() / "game_config.txt").string()}),
            "900150983cd24fb0d6963f7d28e17f72");

  EXPECT_EQ(Call("get_file_md5", {(persistent() / "none").string()}), "");
  EXPECT_EQ(Call("get_file_md5", {persistent().string()}), "");  // a folder
  // This file exists and is readable, so the empty answer comes from its location.
  EXPECT_EQ(Call("get_file_md5", {(outside() / "keep.txt").string()}), "");
  EXPECT_EQ(Call("get_file_md5", {(persistent() / "../elsewhere/keep.txt").string()}), "");
}

TEST_F(FileOpsTest, PackageQuestionsStayInsideThePackage) {
  Write(package() / "GameDatas/town_castle/android/resfile/bundles/a.ab", "abc");
  EXPECT_EQ(Call("is_have_file_in_android_assets", {"/game_config.txt"}), kTrue);
  EXPECT_EQ(Call("is_have_file_in_android_assets", {"/GameDatas/town_castle/android/resfile/bundles/a.ab"}),
            kTrue);
  EXPECT_EQ(Call("is_have_file_in_android_assets", {"/none.txt"}), kFalse);
  EXPECT_EQ(Call("is_have_file_in_android_assets", {"/GameDatas"}), kFalse);  // a folder
  // Joined to the package folder, this path reaches a file that does exist, so the refusal depends
  // on the climb being noticed.
  EXPECT_EQ(Call("is_have_file_in_android_assets", {"/../elsewhere/keep.txt"}), kFalse);
  EXPECT_EQ(Call("is_have_file_in_android_assets", {"/"}), kFalse);

  // With or without the leading "/".
  EXPECT_EQ(Call("file_in_android_assets_md5", {"game_config.txt"}), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Call("file_in_android_assets_md5", {"/game_config.txt"}), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Call("file_in_android_assets_md5", {"../elsewhere/keep.txt"}), "");
}

// A test's responder still comes before the host's own service.
TEST_F(FileOpsTest, AResponderReplacesTheService) {
  host_.SetResponder("create_folder", [](host::SimulatedHost&, const host::HostCall&) {
    return host::Reply{.sync = host::ValueReply("false")};
  });
  EXPECT_EQ(Call("create_folder", {(persistent() / "x").string()}), kFalse);
  // The missing folder shows that the service did not run beside the responder.
  EXPECT_FALSE(fs::exists(persistent() / "x"));
  host_.ClearResponder("create_folder");
  EXPECT_EQ(Call("create_folder", {(persistent() / "x").string()}), kTrue);
  // Calls answered by a responder are counted too: one replaced and one served make 2.
  EXPECT_EQ(host_.CallCount("create_folder"), 2);
}

}  // namespace
