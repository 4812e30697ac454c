// Town file operations: the host's answers for packaged files on Android and for moves and folders,
// read strictly; local deletes, moves, copies and folder sizes on real folders, links and failures
// included.
#include "towns/FileManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/application.h"
#include "tests/common/bridge/bridge_app_fixture.h"
#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;
using NV::GameLobby::FileManager;
using NV::GameLobby::IOException;

// Makes the missing parent folders and replaces old content. The stream is a temporary, so the
// file is closed, and its bytes written out, by the end of the statement.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
// A missing file reads as an empty string, so comparing with non-empty text also shows that the
// file exists.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileManagerTest : public testing_support::BridgeAppTest {
 protected:
  bool PackagedSettings() const override { return false; }
  void SetUp() override {
    BridgeAppTest::SetUp();
    root_ = fs::path(engine::Application::persistentDataPath()) / "files";
    fs::create_directories(root_);
  }

  const fs::path& root() const { return root_; }
  // Has no trailing slash; the tests append either "/name" or, for a sibling folder, "-other".
  std::string S() const { return engine::Application::streamingAssetsPath(); }
  // Answers `message` with `sync` and records its parameters.
  void Answer(const std::string& message, const std::string& sync) {
    // The responder outlives this call, so it holds its own copy of `sync`. A later `Answer` for
    // the same message takes over, which the row loops rely on.
    host().SetResponder(message, [this, sync](host::SimulatedHost&, const host::HostCall& call) {
      params.push_back(call.paramStr);
      return host::Reply{.sync = sync};
    });
  }

  // Shared by all messages given to `Answer`, in the order the calls arrive, so it is cleared
  // before each case that compares it whole.
  std::vector<std::string> params;

 private:
  fs::path root_;
};

TEST_F(FileManagerTest, PackagedFilesOnAndroidAreAskedOfTheHost) {
  struct Row {
    std::string sync;
    bool exists;
  };
  for (const Row& row : std::vector<Row>{{host::ValueReply("true"), true},
                                         {host::ValueReply("false"), false},
                                         {"", false},  // no reply counts as absent
                                         {"{}", false},
                                         {"garbage", false}}) {
    SCOPED_TRACE(row.sync);
    params.clear();
    Answer("is_have_file_in_android_assets", row.sync);
    // The host gets what follows S, with its leading slash. Only a reply whose value is true
    // counts as present; an unreadable one means absent.
    EXPECT_EQ(FileManager::FileExists(S() + "/game_config.txt"), row.exists);
    EXPECT_EQ(params, std::vector<std::string>{R"(["/game_config.txt"])"});
  }
  params.clear();
  // The last row's "garbage" answer is still in place, hence false. The point here is that a
  // nested path is passed on whole.
  EXPECT_FALSE(FileManager::FileExists(S() + "/CartoonDatas/a/b"));
  EXPECT_EQ(params, std::vector<std::string>{R"(["/CartoonDatas/a/b"])"});

  // A folder whose name only starts like S is not S: it is tested on disk.
  params.clear();
  // Matching S as a bare prefix would ask the host for "-other/x" instead.
  EXPECT_FALSE(FileManager::FileExists(S() + "-other/x"));
  EXPECT_TRUE(params.empty());

  // Elsewhere the package is a plain folder.
  engine::Application::set_platform(engine::RuntimePlatform::IPhonePlayer);
  // Relies on the fixture's package folder holding `settings.json`. With the platform changed, the
  // same kind of path no longer leads to a host call.
  EXPECT_TRUE(FileManager::FileExists(S() + "/settings.json"));
  EXPECT_FALSE(FileManager::FileExists(S()));  // a folder is not a file
  EXPECT_TRUE(params.empty());
}

TEST_F(FileManagerTest, LocalFilesAreTestedOnDiskAndFoldersAreNotFiles) {
  Write(root() / "a.bin", "x");
  fs::create_directories(root() / "folder");
  EXPECT_TRUE(FileManager::FileExists((root() / "a.bin").string()));
  EXPECT_FALSE(FileManager::FileExists((root() / "folder").string()));
  EXPECT_FALSE(FileManager::FileExists((root() / "missing").string()));
  EXPECT_FALSE(FileManager::FileExists(""));
  EXPECT_EQ(host().CallCount("is_have_file_in_android_assets"), 0);
}

TEST_F(FileManagerTest, DigestsComeRawFromTheRightMessage) {
  // These replies are bare text, not wrapped values. Upper case, spaces and the newline come back
  // untouched, so a caller that compares digests has to allow for them.
  Answer("file_in_android_assets_md5", "0CC175B9C0F1B6A831C399E269772661");
  Answer("get_file_md5", "  92eb5ffee6ae2fec3ad71c777531578f\n");
  EXPECT_EQ(FileManager::GetFileMD5(S() + "/GameDatas/t/android/sublist/h"),
            "0CC175B9C0F1B6A831C399E269772661");
  const std::string local = (root() / "head").string();
  EXPECT_EQ(FileManager::GetFileMD5(local), "  92eb5ffee6ae2fec3ad71c777531578f\n");
  // Unlike the existence question, a packaged path is sent here without its leading slash. A local
  // path is sent in full.
  EXPECT_EQ(params, (std::vector<std::string>{R"(["GameDatas/t/android/sublist/h"])",
                                              nlohmann::json::array({local}).dump()}));
}

TEST_F(FileManagerTest, MovesAndFoldersByTheHostAreTrueOnlyForBooleanTrue) {
  struct Row {
    std::string sync;
    bool ok;
  };
  // Only the boolean true inside the reply's value passes. The number 1, the string "true" and a
  // bare true without the wrapper all count as failure.
  for (const Row& row : std::vector<Row>{{host::ValueReply("true"), true},
                                         {host::ValueReply("false"), false},
                                         {host::ValueReply("1"), false},
                                         {host::ValueReply("\"true\""), false},
                                         {"{}", false},
                                         {"", false},
                                         {"true", false}}) {
    SCOPED_TRACE(row.sync);
    params.clear();
    Answer("move_file_to", row.sync);
    Answer("create_folder", row.sync);
    // Neither path exists on disk; the result rests on the host's answer alone.
    EXPECT_EQ(FileManager::MoveFileTo("/from/a", "/to/b"), row.ok);
    EXPECT_EQ(FileManager::CreateFolder("/to"), row.ok);
    EXPECT_EQ(params, (std::vector<std::string>{R"(["/from/a","/to/b"])", R"(["/to"])"}));
  }
}

TEST_F(FileManagerTest, DeleteRemovesFoldersWholeAndNeverFollowsLinks) {
  Write(root() / "town" / "resfile" / "a.ab", "a");
  Write(root() / "town" / "sublist" / "h.json", "h");
  Write(root() / "keep" / "precious", "p");
  // The link leads out of the deleted tree. Following it would destroy `precious`, so only the
  // link itself may go.
  fs::create_directory_symlink(root() / "keep", root() / "town" / "link");
  EXPECT_TRUE(FileManager::DeleteFileOrDirectory((root() / "town").string()));
  EXPECT_FALSE(fs::exists(root() / "town"));
  EXPECT_EQ(Read(root() / "keep" / "precious"), "p");

  Write(root() / "file", "f");
  EXPECT_TRUE(FileManager::DeleteFileOrDirectory((root() / "file").string()));
  EXPECT_FALSE(fs::exists(root() / "file"));
  // A path that is already absent counts as deleted.
  EXPECT_TRUE(FileManager::DeleteFileOrDirectory((root() / "missing").string()));
}

TEST_F(FileManagerTest, MoveFailsLoudlyAndLeavesTheSourceAlone) {
  // Written out instead of using `EXPECT_THROW` because the message is checked as well as the
  // type.
  try {
    FileManager::MoveFileOrDirectory((root() / "missing").string(), (root() / "b").string());
    FAIL() << "no error for a missing source";
  } catch (const IOException& e) {
    EXPECT_STREQ(e.what(), "Source Path does not exist.");
  }

  Write(root() / "old" / "t" / "a.ab", "a");
  // The folder itself becomes `new`, so `a.ab` lies directly in it and not under `new/t`.
  FileManager::MoveFileOrDirectory((root() / "old" / "t").string(), (root() / "new").string());
  EXPECT_EQ(Read(root() / "new" / "a.ab"), "a");
  EXPECT_FALSE(fs::exists(root() / "old" / "t"));

  // A folder is not merged into an existing one.
  Write(root() / "src" / "x", "x");
  Write(root() / "dst" / "y", "y");
  EXPECT_THROW(FileManager::MoveFileOrDirectory((root() / "src").string(), (root() / "dst").string()),
               IOException);
  // Both sides are read again, since a refused move must not have carried over part of the folder.
  EXPECT_EQ(Read(root() / "src" / "x"), "x");
  EXPECT_EQ(Read(root() / "dst" / "y"), "y");

  Write(root() / "f1", "one");
  FileManager::MoveFileOrDirectory((root() / "f1").string(), (root() / "f2").string());
  EXPECT_EQ(Read(root() / "f2"), "one");
  // The destination's folder must exist.
  EXPECT_THROW(FileManager::MoveFileOrDirectory((root() / "f2").string(), (root() / "no" / "f3").string()),
               IOException);
  EXPECT_EQ(Read(root() / "f2"), "one");
}

TEST_F(FileManagerTest, CopiesReplaceFilesWholeAndRecurse) {
  Write(root() / "src" / "a", "new a");
  Write(root() / "src" / "sub" / "deeper" / "c", "c");
  // Longer than its replacement, so a copy that overwrote without truncating would leave a visible
  // tail.
  Write(root() / "dst" / "a", "old a, longer than the new one");
  // Unlike a move, a copy goes into an existing folder, and files without a counterpart in the
  // source stay.
  Write(root() / "dst" / "other", "kept");
  FileManager::CopyFileOrDirectory((root() / "src").string(), (root() / "dst").string());
  EXPECT_EQ(Read(root() / "dst" / "a"), "new a");
  EXPECT_EQ(Read(root() / "dst" / "sub" / "deeper" / "c"), "c");
  EXPECT_EQ(Read(root() / "dst" / "other"), "kept");

  // Missing parent folders are made for a copy, whereas `MoveFileOrDirectory` throws in that case.
  FileManager::CopyFileOrDirectory((root() / "src" / "a").string(), (root() / "made" / "for" / "a").string());
  EXPECT_EQ(Read(root() / "made" / "for" / "a"), "new a");
  // A name with ".copying" would be a temporary left behind by a copy, so the whole tree is
  // searched for one.
  for (const auto& entry : fs::recursive_directory_iterator(root())) {
    EXPECT_EQ(entry.path().string().find(".copying"), std::string::npos) << entry.path();
  }
  // Nothing to copy: nothing happens.
  FileManager::CopyFileOrDirectory((root() / "missing").string(), (root() / "never").string());
  EXPECT_FALSE(fs::exists(root() / "never"));
}

TEST_F(FileManagerTest, CopyFailuresAreReportedAndLeaveTheTargetWhole) {
  Write(root() / "target", "whole");
  // `CopyFile` and `CopyDirectory` throw for a missing source; `CopyFileOrDirectory` quietly does
  // nothing.
  EXPECT_THROW(FileManager::CopyFile((root() / "missing").string(), (root() / "target").string()),
               IOException);
  EXPECT_EQ(Read(root() / "target"), "whole");
  EXPECT_FALSE(fs::exists(root() / "target.copying"));

  // Into itself would never end.
  Write(root() / "tree" / "a", "a");
  EXPECT_THROW(FileManager::CopyDirectory((root() / "tree").string(), (root() / "tree" / "inner").string()),
               IOException);
  EXPECT_THROW(FileManager::CopyDirectory((root() / "tree").string(), (root() / "tree").string()),
               IOException);
  // The refusal comes before anything is created, so not even an empty `inner` is left.
  EXPECT_FALSE(fs::exists(root() / "tree" / "inner"));
  EXPECT_THROW(FileManager::CopyDirectory((root() / "nothing").string(), (root() / "x").string()),
               IOException);
}

TEST_F(FileManagerTest, DirectorySizeCountsFilesOnceAndSkipsLinks) {
  Write(root() / "town" / "a", std::string(100, 'a'));
  Write(root() / "town" / "sub" / "b", std::string(28, 'b'));
  Write(root() / "town" / "sub" / "deeper" / "c", std::string(900, 'c'));
  fs::create_directories(root() / "town" / "empty");
  // Points back at its own ancestor: following it would count the same files again, without an
  // end.
  fs::create_directory_symlink(root() / "town", root() / "town" / "sub" / "loop");
  fs::create_symlink(root() / "town" / "a", root() / "town" / "alias");
  // 100 + 28 + 900 = 1028. Counting `alias` as well would give 1128.
  EXPECT_EQ(FileManager::GetDirectorySize((root() / "town").string()), 1028);
  EXPECT_EQ(FileManager::GetDirectorySize((root() / "missing").string()), 0);
  // A path to a file gives 0, not the 100 bytes of that file.
  EXPECT_EQ(FileManager::GetDirectorySize((root() / "town" / "a").string()), 0);

  auto operation = FileManager::GetDirectorySizeAsync((root() / "town").string());
  bool heard = false;
  // Writes to a local by reference, so the operation has to finish within this test. The wait
  // below steps no frames, which shows that the counting does not depend on them; the listener is
  // checked only after three frames.
  operation->AddCompletedListener([&](engine::AsyncOperation&) { heard = true; });
  while (!operation->isDone()) std::this_thread::yield();
  EXPECT_EQ(operation->size(), 1028);
  StepFrames(3);
  EXPECT_TRUE(heard);
}

}  // namespace
