// The family-app list against the simulated host (its list request and key) and a local HTTP server for
// the icons: at most three icon downloads at a time, the encrypted cache across a restart, damaged and
// foreign cache files, broken, missing, refused and stalled icons, and no secret in the log or on disk.
#include "parents/PlusVipManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/md5.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/settings.h"
#include "platform/host/default_replies.h"
#include "platform/savestore/save_store.h"
#include "tests/common/bridge/bridge_app_fixture.h"
#include "tests/common/local_http_server.h"
#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using NV::GameLobby::PlusVipManager;

// Exercises the app list from request to disk: the simulated host answers the list and key
// requests, a local server hands out the icons, and real files carry the cache from one manager to
// the next. A test sets the replies, builds a manager with Make and steps frames through
// RunRequest until loading ends. A fetched list stays pending until its icons are on disk and
// decode; then it becomes current and is written to the list file. Restart drops the manager and
// the save store's copies in memory, so what the new manager knows comes from disk.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Writes past the save store, which may still hold the old content in memory; discard its cached
// files before a manager is to see the change. The temporary stream closes at the end of the
// statement, so the bytes are out when this returns.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// An image file of `width` x `height`.
std::string Png(int width, int height) {
  // The same size gives the same bytes on each call, which lets a test compare a downloaded file
  // with a freshly made image.
  engine::Texture2D texture(width, height);
  texture.Fill(engine::Color{0.2f, 0.6f, 0.9f, 1.0f});
  const std::vector<std::uint8_t> bytes = texture.EncodeToPNG();
  return {bytes.begin(), bytes.end()};
}
std::string Jpg(int width, int height) {
  engine::Texture2D texture(width, height);
  const std::vector<std::uint8_t> bytes = texture.EncodeToJPG();
  return {bytes.begin(), bytes.end()};
}

class PlusVipTest : public testing_support::BridgeAppTest {
 protected:
  void SetUp() override {
    BridgeAppTest::SetUp();
    // The save store keeps files in memory between tests, so what an earlier test left there is
    // dropped before a manager can read it.
    savestore::DiscardAllCachedFiles();
    // The list arrives through the block reply, not the direct one. `listReply` is read when the
    // request is made, so a test can change the answer between two requests of the same manager.
    host().SetResponder("post_api", [this](host::SimulatedHost&, const host::HostCall& call) {
      listCalls.push_back(call);
      return host::Reply{.sync = "", .block = listReply};
    });
  }
  void TearDown() override {
    // The manager goes before the base fixture takes down what it runs on.
    manager.reset();
    savestore::DiscardAllCachedFiles();
    BridgeAppTest::TearDown();
  }

  // An app whose icon the server serves at /icons/<name>.
  json App(int id, const std::string& name) const {
    // There is no Apple id in the entry, so a test can see the manager's default for it.
    return json{{"app_id", id}, {"app_name", name}, {"icon", server.Url("/icons/" + name)}, {"scheme", name}};
  }
  std::string IconUrl(const std::string& name) const { return server.Url("/icons/" + name); }
  // Serving a name again replaces its earlier answer, which is how tests repair or break an icon
  // between two fetches.
  void ServeIcon(const std::string& name, std::string bytes, int status = 200) {
    server.Route("/icons/" + name, testing_support::HttpResponse{.status = status, .body = std::move(bytes)});
  }
  // The host's next list replies carry `apps`.
  void AnswerApps(const json& apps) {
    // Both levels carry a code and both must be 0: a reply with -1 outside or 500 inside is not
    // taken as a list.
    listReply =
        json{{"code", 0}, {"data", {{"code", 0}, {"msg", "ok"}, {"result", {{"apps", apps}}}}}}.dump();
  }

  PlusVipManager& Make() {
    // The assignment builds the new manager before it destroys an old one. Where the two must not
    // overlap, reset the old one first, as Restart does.
    manager = std::make_unique<PlusVipManager>();
    return *manager;
  }
  // What the end of the process and a new start do to the manager.
  PlusVipManager& Restart() {
    manager.reset();
    // Without this the new manager could be served from memory, and the test would prove nothing
    // about the file.
    savestore::DiscardAllCachedFiles();
    return Make();
  }

  // Runs frames (no game time passes) until `condition` holds; false after a few seconds of real time,
  // which only a fault reaches: the icon server is on this machine.
  bool StepUntil(const std::function<bool()>& condition) {
    // Real time, unlike the game time that Step advances, so a wait ends even though the game
    // clock stands still.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // Zero game time keeps the icon timeout from running out while the test waits for the
      // server.
      Step(0.0);
      std::this_thread::yield();
    }
    return true;
  }
  // True says only that loading has ended, not that the fetch succeeded; the tests look at the
  // list afterwards.
  bool RunRequest() {
    manager->RequestAll();
    return StepUntil([this] { return !manager->IsLoading(); });
  }

  std::vector<std::string> Names(const PlusVipManager::AppItemList& items) const {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item->AppName);
    return names;
  }
  std::vector<std::string> LeftoverDownloads() const {
    std::vector<std::string> left;
    // The manager's folder has to exist by now, since iterating over a missing directory throws.
    for (const auto& entry : fs::directory_iterator(PlusVipManager::BasePath())) {
      if (entry.path().extension() == ".download") left.push_back(entry.path().filename().string());
    }
    return left;
  }

  // The texts that must never reach the log or the disk in the clear.
  std::vector<std::string> Secrets() const {
    // The order counts: two settings words first, then the key the host derives from them. The
    // third entry is the password of the list file, and a test uses it to write files the manager
    // can decrypt.
    const std::string key = engine::Settings::Require(PlusVipManager::kKeyWordSetting);
    const std::string p1 = engine::Settings::Require(PlusVipManager::kP1WordSetting);
    const json derived =
        json::parse(host::DefaultReply("nuko_key_p1", json::array({key, p1}).dump()).sync)["value"];
    return {key, p1, derived.get<std::string>()};
  }

  // Mutable so that the const helpers can ask it for URLs.
  mutable testing_support::LocalHttpServer server;
  std::string listReply;
  std::vector<host::HostCall> listCalls;
  // Declared last and so destroyed first, before the server and the reply strings, even if the
  // tear-down did not reset it.
  std::unique_ptr<PlusVipManager> manager;
};

TEST_F(PlusVipTest, AFetchedListBecomesCurrentOnceItsIconsAreOnDisk) {
  // Capturing starts before the manager exists, so the key request made at its start is covered
  // too.
  testing_support::LogCapture log;
  ServeIcon("paint", Png(4, 3));
  ServeIcon("music", Jpg(8, 8));
  AnswerApps(json::array({App(1, "paint"), App(2, "music")}));
  Make();
  // Having a cache means that the key was obtained. It does not mean there is a list yet, as the
  // next two checks show.
  EXPECT_TRUE(manager->HasCache());
  EXPECT_FALSE(manager->AppItems().has_value());
  EXPECT_FALSE(manager->CheckDataReady());

  ASSERT_TRUE(RunRequest());
  ASSERT_EQ(listCalls.size(), 1u);
  // Both sides are parsed, so spacing in the parameters does not matter.
  EXPECT_EQ(json::parse(listCalls[0].paramStr), json::parse(R"(["/client/plus/v1/app/list",{},false,0])"));
  ASSERT_TRUE(manager->AppItems().has_value());
  EXPECT_EQ(Names(*manager->AppItems()), (std::vector<std::string>{"paint", "music"}));
  EXPECT_TRUE(manager->CheckDataReady());
  const auto& paint = *manager->AppItems()->at(0);
  ASSERT_NE(paint.Sprite, nullptr);
  // The sprite covers the whole image: 4 by 3, as the server's picture was made.
  EXPECT_EQ(paint.Sprite->rect().width, 4.0f);
  EXPECT_EQ(paint.Sprite->rect().height, 3.0f);
  EXPECT_EQ(paint.Sprite->normalizedPivot().x, 0.5f);
  EXPECT_EQ(paint.Sprite->normalizedPivot().y, 0.5f);
  // The default for an entry that gives no Apple id.
  EXPECT_EQ(paint.AppleId, "0");
  // The icons lie under the digests of their URLs, as served; nothing half-written is left.
  const fs::path folder = fs::path(engine::Application::persistentDataPath()) / "AppData" / "PlusVip";
  EXPECT_EQ(PlusVipManager::IconFilePath(IconUrl("paint")),
            (folder / engine::Md5Hex(IconUrl("paint"))).string());
  EXPECT_EQ(PlusVipManager::ListFilePath(), (folder / engine::Md5Hex("info")).string());
  // A literal digest, so that a change in Md5Hex itself is noticed; the check above uses the
  // function on both sides and would still pass. Another digest would mean another file name, and
  // lists cached before would no longer be found.
  EXPECT_EQ(engine::Md5Hex("info"), "caf9b6b99962bf5c2264824231d7a40c");
  // The file holds the downloaded bytes unchanged, not an image encoded again.
  EXPECT_EQ(ReadBytes(PlusVipManager::IconFilePath(IconUrl("paint"))), Png(4, 3));
  EXPECT_TRUE(LeftoverDownloads().empty());
  // The list file is encrypted.
  const std::string file = ReadBytes(PlusVipManager::ListFilePath());
  ASSERT_FALSE(file.empty());
  // The app's name and a field name would both be readable in a plain file.
  EXPECT_EQ(file.find("paint"), std::string::npos);
  EXPECT_EQ(file.find("app_id"), std::string::npos);
  for (const std::string& secret : Secrets()) {
    EXPECT_EQ(log.Count(secret), 0) << "a secret reached the log";
    EXPECT_EQ(file.find(secret), std::string::npos) << "a secret reached the disk";
  }
}

TEST_F(PlusVipTest, TheCachedListIsReadyAtTheNextStartBeforeAnyRequest) {
  ServeIcon("paint", Png(2, 2));
  ServeIcon("music", Png(2, 2));
  // The middle entry has an app_id that is not a number. It is left out without spoiling the list,
  // and the other two keep their order.
  AnswerApps(json::array({App(1, "paint"), json{{"app_id", "bad"}}, App(2, "music")}));
  Make();
  ASSERT_TRUE(RunRequest());
  const int iconRequests = server.RequestCount("/icons/paint");

  Restart();
  EXPECT_TRUE(manager->CheckDataReady());
  ASSERT_TRUE(manager->AppItems().has_value());
  EXPECT_EQ(Names(*manager->AppItems()), (std::vector<std::string>{"paint", "music"}));
  // Still the one request from before the restart, so the list above came from disk.
  EXPECT_EQ(listCalls.size(), 1u);
  EXPECT_EQ(host().CallCount("nuko_key_p1"), 2);  // asked at each start
  // A new fetch downloads nothing that is on disk, and the same list stays current.
  ASSERT_TRUE(RunRequest());
  EXPECT_EQ(server.RequestCount("/icons/paint"), iconRequests);
  EXPECT_EQ(Names(*manager->AppItems()), (std::vector<std::string>{"paint", "music"}));
}

TEST_F(PlusVipTest, AnEmptyListIsReadyAtOnceAndCached) {
  AnswerApps(json::array());
  Make();
  ASSERT_TRUE(RunRequest());
  ASSERT_TRUE(manager->AppItems().has_value());
  // A value that is empty differs from no value: the list is known and has no apps. With no icons
  // to wait for, it is ready at once.
  EXPECT_TRUE(manager->AppItems()->empty());
  EXPECT_TRUE(manager->CheckDataReady());
  Restart();
  // Only a list file written by the first manager can give the new one a value here.
  ASSERT_TRUE(manager->AppItems().has_value());
  EXPECT_TRUE(manager->CheckDataReady());
}

TEST_F(PlusVipTest, AnUnreadableListFileIsDeletedAndTheManagerStartsWithoutAList) {
  ServeIcon("paint", Png(2, 2));
  AnswerApps(json::array({App(1, "paint")}));
  Make();
  ASSERT_TRUE(RunRequest());
  manager.reset();
  const std::string good = ReadBytes(PlusVipManager::ListFilePath());
  const std::vector<std::string> secrets = Secrets();
  // The manager's own path and password. Rows that save with these settings get through
  // decryption, so they test how the content is judged and not the encryption.
  const savestore::Settings encrypted{.path = PlusVipManager::ListFilePath(),
                                      .encryption = savestore::Encryption::Aes,
                                      .password = secrets[2]};
  struct Row {
    const char* what;
    std::function<void()> spoil;
  };
  // The first rows damage the bytes on disk or skip the encryption; the later ones encrypt
  // correctly but hold something that is not a list. The explicit length 6 keeps the NUL and the
  // "[1]" behind it, which a view made from the bare literal would lose.
  const std::vector<Row> rows = {
      {"garbage", [] { WriteBytes(PlusVipManager::ListFilePath(), "garbage"); }},
      {"empty", [] { WriteBytes(PlusVipManager::ListFilePath(), ""); }},
      {"truncated", [&] { WriteBytes(PlusVipManager::ListFilePath(), good.substr(0, good.size() - 5)); }},
      {"one byte altered",
       [&] {
         std::string bad = good;
         // Flipping the lowest bit changes the byte whatever its value, so the file differs from
         // the good one by exactly one bit.
         bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 1);
         WriteBytes(PlusVipManager::ListFilePath(), bad);
       }},
      {"a plain file in its place",
       [] {
         // A failed ASSERT inside a lambda leaves only the lambda; the row would then go on and
         // fail in the checks below.
         ASSERT_TRUE(savestore::SaveRaw(std::string_view(R"([{"app_id":1}])"),
                                        savestore::Settings{.path = PlusVipManager::ListFilePath()}));
       }},
      {"a JSON object",
       [&] { ASSERT_TRUE(savestore::SaveRaw(std::string_view(R"({"apps":[]})"), encrypted)); }},
      {"not JSON", [&] { ASSERT_TRUE(savestore::SaveRaw(std::string_view("[{\"app_id\":"), encrypted)); }},
      {"not UTF-8", [&] { ASSERT_TRUE(savestore::SaveRaw(std::string_view("[\"\xff\xfe\"]"), encrypted)); }},
      {"a list with bytes after a NUL",
       [&] { ASSERT_TRUE(savestore::SaveRaw(std::string_view("[]\0[1]", 6), encrypted)); }},
      {"nested deeper than any list",
       [&] { ASSERT_TRUE(savestore::SaveRaw(std::string(5000, '[') + std::string(5000, ']'), encrypted)); }},
      {"encrypted with another key",
       [&] {
         // The content is a valid empty list, so only the wrong password can make this row fail.
         ASSERT_TRUE(savestore::SaveRaw(std::string_view("[]"),
                                        savestore::Settings{.path = PlusVipManager::ListFilePath(),
                                                            .encryption = savestore::Encryption::Aes,
                                                            .password = "another key entirely"}));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Discarded twice: here so that the file is spoiled with no old copy in memory, and again
    // afterwards so that the manager reads what is really on disk.
    savestore::DiscardAllCachedFiles();
    row.spoil();
    savestore::DiscardAllCachedFiles();
    Make();
    EXPECT_FALSE(manager->AppItems().has_value());
    EXPECT_FALSE(manager->CheckDataReady());
    // The file is removed, not just ignored, so a later start does not stumble over it again.
    EXPECT_FALSE(fs::exists(PlusVipManager::ListFilePath()));
    // The next fetch writes a good file again.
    ASSERT_TRUE(RunRequest());
    EXPECT_TRUE(manager->CheckDataReady());
    // Shows that the fetch replaced the spoiled file with one a new manager can read.
    Restart();
    EXPECT_TRUE(manager->CheckDataReady());
    manager.reset();
  }
}

TEST_F(PlusVipTest, WithoutAKeyTheFileIsLeftAloneAndNothingIsCached) {
  ServeIcon("paint", Png(2, 2));
  AnswerApps(json::array({App(1, "paint")}));
  Make();
  ASSERT_TRUE(RunRequest());
  manager.reset();
  const std::string good = ReadBytes(PlusVipManager::ListFilePath());

  struct Row {
    const char* what;
    // An empty optional keeps the default reply, while an empty string makes the host answer with
    // nothing.
    std::optional<std::string> keyReply;  // none: the default
    const char* dropWord;                 // a setting taken out, or null
    // 0 where a word is missing: the key needs both words, so the host is not even asked.
    int keyCalls;
  };
  const std::vector<Row> rows = {
      {"empty key", host::ValueReply("\"\""), nullptr, 1},
      {"no reply", "", nullptr, 1},
      {"a reply without a value", "{}", nullptr, 1},
      {"no key word", std::nullopt, "plus_vip_cache_key", 0},
      {"no p1 word", std::nullopt, "plus_vip_cache_p1", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    savestore::DiscardAllCachedFiles();
    // Starts the count afresh, so that keyCalls covers this row alone.
    host().ClearCalls();
    listCalls.clear();
    if (row.keyReply) {
      const std::string reply = *row.keyReply;
      host().SetResponder("nuko_key_p1", [reply](host::SimulatedHost&, const host::HostCall&) {
        return host::Reply{.sync = reply};
      });
    }
    if (row.dropWord) {
      // Takes the packaged settings, removes one word and loads the result from a temporary file.
      // That replaces the settings in force until LoadPackaged below brings the packaged ones
      // back.
      json settings =
          json::parse(std::ifstream(fs::path(engine::Application::streamingAssetsPath()) / "settings.json"));
      settings["words"].erase(row.dropWord);
      const fs::path file = tempDir() / "settings-no-word.json";
      std::ofstream(file) << settings.dump();
      ASSERT_TRUE(engine::Settings::Load(file.string()));
    }
    testing_support::LogCapture log;

    Make();
    EXPECT_FALSE(manager->HasCache());
    EXPECT_EQ(host().CallCount("nuko_key_p1"), row.keyCalls);
    EXPECT_TRUE(log.Contains("not cached this session"));
    EXPECT_FALSE(manager->AppItems().has_value());
    // The list still works for the session, in memory only.
    ASSERT_TRUE(RunRequest());
    EXPECT_TRUE(manager->CheckDataReady());
    manager.reset();
    // Byte for byte as before, although a list was fetched in between: without a key the file is
    // neither deleted as unreadable nor overwritten.
    EXPECT_EQ(ReadBytes(PlusVipManager::ListFilePath()), good);

    // Both the settings and the host's reply go back to normal here; the next manager and the next
    // row depend on it.
    ASSERT_TRUE(engine::Settings::LoadPackaged());
    host().ClearResponder("nuko_key_p1");
    savestore::DiscardAllCachedFiles();
    Make();
    EXPECT_TRUE(manager->CheckDataReady());  // a start with the key reads the file as it was
    manager.reset();
  }
}

TEST_F(PlusVipTest, NeverMoreThanThreeIconDownloadsRunAtOnce) {
  json apps = json::array();
  for (int i = 0; i < 7; ++i) {
    const std::string name = "app" + std::to_string(i);
    // A stalled route holds its answer until Release, so the requests that have arrived minus
    // those released are the downloads running now.
    server.RouteStalled("/icons/" + name, testing_support::HttpResponse{.body = Png(2, 2)});
    apps.push_back(App(i, name));
  }
  AnswerApps(apps);
  Make();
  manager->RequestAll();
  // The sum over the seven icons, finished downloads included.
  const auto arrived = [&] {
    int n = 0;
    for (int i = 0; i < 7; ++i) n += server.RequestCount("/icons/app" + std::to_string(i));
    return n;
  };
  const auto stepFrames = [&](int frames) {
    for (int i = 0; i < frames; ++i) Step(0.0);
  };
  // The three first, in list order; no fourth while they are held.
  ASSERT_TRUE(StepUntil([&] { return arrived() == 3; }));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(server.WaitForRequests("/icons/app" + std::to_string(i), 1));
  // Twenty more frames give a fourth download the chance to start if the limit did not hold.
  stepFrames(20);
  EXPECT_EQ(arrived(), 3);

  // Each release frees one place. After the first, 4 requests have arrived, after the fourth all
  // 7, and from then on the number stays at 7 because no icon is left to start.
  for (int released = 1; released <= 7; ++released) {
    SCOPED_TRACE(released);
    // Loading lasts until the final icon is released, so this holds in the seventh round as well.
    EXPECT_TRUE(manager->IsLoading());
    manager->RequestAll();  // running: not requested again
    server.Release("/icons/app" + std::to_string(released - 1));
    const int expected = std::min(7, released + 3);
    ASSERT_TRUE(StepUntil([&] { return arrived() == expected; }));
    stepFrames(5);
    EXPECT_LE(arrived(), released + 3);
  }
  ASSERT_TRUE(StepUntil([&] { return !manager->IsLoading(); }));
  // One list request, although RequestAll was called again in each round.
  EXPECT_EQ(listCalls.size(), 1u);
  ASSERT_TRUE(manager->AppItems().has_value());
  EXPECT_EQ(manager->AppItems()->size(), 7u);
  EXPECT_TRUE(manager->CheckDataReady());
}

TEST_F(PlusVipTest, AListIsNotRequestedAgainWhileItsReplyIsOutstanding) {
  AnswerApps(json::array());
  Make();
  // The host takes the request but keeps its reply back, so the manager stays between asking and
  // hearing.
  host().HoldBlockReplies(true);
  manager->RequestAll();
  manager->RequestAll();
  // The calls above fall in the same frame; the next one comes a frame later and must be ignored
  // too.
  Step();
  manager->RequestAll();
  EXPECT_EQ(listCalls.size(), 1u);
  EXPECT_TRUE(manager->IsLoading());
  host().ReleaseBlockReplies();
  // Holding is switched off so that the replies to later requests come through normally.
  host().HoldBlockReplies(false);
  ASSERT_TRUE(StepUntil([&] { return !manager->IsLoading(); }));
  EXPECT_TRUE(manager->CheckDataReady());
  manager->RequestAll();
  // Once the reply has been handled, a new call does go out.
  EXPECT_EQ(listCalls.size(), 2u);
}

TEST_F(PlusVipTest, DownloadsThatAFailedFetchStartedAlsoHoldOffTheNextRequest) {
  ServeIcon("paint", "gone", 404);
  AnswerApps(json::array({App(1, "paint")}));
  Make();
  ASSERT_TRUE(RunRequest());  // the list is left pending
  // The same icon now hangs instead of failing, which keeps the retried download running as long
  // as the test needs.
  server.RouteStalled("/icons/paint", testing_support::HttpResponse{.body = Png(2, 2)});
  // The fetch itself fails, but it still makes the manager retry the missing icon of the pending
  // list.
  listReply = R"({"code":-1001,"message":"offline","domain":"net"})";
  manager->RequestAll();
  // 2 counts the earlier 404 as well as the retry.
  ASSERT_TRUE(StepUntil([&] { return server.RequestCount("/icons/paint") == 2; }));
  EXPECT_TRUE(manager->IsLoading());
  manager->RequestAll();  // two writers of one icon file would spoil it
  Step(0.0);
  EXPECT_EQ(listCalls.size(), 2u);
  EXPECT_EQ(server.RequestCount("/icons/paint"), 2);
  server.Release("/icons/paint");
  ASSERT_TRUE(StepUntil([&] { return !manager->IsLoading(); }));
  // The pending list became current through its icon, although the second list request brought no
  // list.
  EXPECT_TRUE(manager->CheckDataReady());
}

TEST_F(PlusVipTest, AnIconThatDoesNotDecodeIsDeletedAndFetchedAgainNextTime) {
  testing_support::LogCapture log;
  ServeIcon("paint", Png(2, 2));
  // Served with status 200, so the download succeeds and only the decoding can reject it.
  ServeIcon("music", "<html>not an image</html>");
  AnswerApps(json::array({App(1, "paint"), App(2, "music")}));
  Make();
  ASSERT_TRUE(RunRequest());
  EXPECT_FALSE(manager->AppItems().has_value());  // pending, not current
  EXPECT_FALSE(fs::exists(PlusVipManager::IconFilePath(IconUrl("music"))));
  EXPECT_TRUE(fs::exists(PlusVipManager::IconFilePath(IconUrl("paint"))));
  // A pending list is not written; otherwise the next start would find a list whose icon is
  // missing.
  EXPECT_FALSE(fs::exists(PlusVipManager::ListFilePath()));
  EXPECT_TRUE(log.Contains("does not decode"));

  ServeIcon("music", Png(3, 3));
  ASSERT_TRUE(RunRequest());
  EXPECT_TRUE(manager->CheckDataReady());
  // The good icon stayed on disk and is not fetched again; only the deleted one is.
  EXPECT_EQ(server.RequestCount("/icons/paint"), 1);
  EXPECT_EQ(server.RequestCount("/icons/music"), 2);
}

TEST_F(PlusVipTest, ABrokenIconFileOnDiskDoesNotBlockTheCachedListForEver) {
  ServeIcon("paint", Png(2, 2));
  AnswerApps(json::array({App(1, "paint")}));
  Make();
  ASSERT_TRUE(RunRequest());
  manager.reset();
  const std::string icon = PlusVipManager::IconFilePath(IconUrl("paint"));
  // Twenty bytes still begin with the PNG signature but break off inside the header, so the file
  // looks like an image until it is decoded.
  WriteBytes(icon, ReadBytes(icon).substr(0, 20));  // cut short on disk

  Restart();
  EXPECT_FALSE(manager->CheckDataReady());  // the list is known, its icon is not
  // A cached list whose icon is broken is current but not ready, unlike a fetched one, which would
  // stay pending.
  ASSERT_TRUE(manager->AppItems().has_value());
  // Deleting the file is what lets the next fetch download the icon; one that exists is not
  // requested again.
  EXPECT_FALSE(fs::exists(icon));
  ASSERT_TRUE(RunRequest());
  EXPECT_TRUE(manager->CheckDataReady());
  EXPECT_EQ(server.RequestCount("/icons/paint"), 2);
}

TEST_F(PlusVipTest, AFailedIconDownloadLeavesNoFileAndTheListPending) {
  struct Row {
    const char* what;
    int status;        // the answer to the icon request
    bool dropMidBody;  // the connection closes after part of the body instead
  };
  const std::vector<Row> rows = {
      {"404", 404, false},
      {"500", 500, false},
      {"connection dropped mid-body", 200, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Removes the icons and the list of the row before, so that each row starts from nothing on
    // disk.
    fs::remove_all(PlusVipManager::BasePath());
    ServeIcon("paint", Png(2, 2));
    AnswerApps(json::array({App(1, "paint"), App(2, "music")}));
    Restart();
    if (row.dropMidBody) {
      // The server sends 10 bytes of the body and then holds the rest.
      server.RouteStalled("/icons/music", testing_support::HttpResponse{.body = Png(16, 16)}, 10);
      const std::uint64_t sentBefore = server.BytesSent("/icons/music");  // counts every earlier row
      manager->RequestAll();
      // Waits until those 10 bytes are out, so the connection breaks in the middle of the body and
      // not before it. If 10 were sent earlier, the wait is for 20.
      ASSERT_TRUE(StepUntil([&] { return server.BytesSent("/icons/music") >= sentBefore + 10; }));
      server.Release("/icons/music", /*drop=*/true);
      ASSERT_TRUE(StepUntil([&] { return !manager->IsLoading(); }));
    } else {
      ServeIcon("music", "no icon here", row.status);
      ASSERT_TRUE(RunRequest());
    }
    EXPECT_FALSE(manager->AppItems().has_value());
    EXPECT_FALSE(fs::exists(PlusVipManager::IconFilePath(IconUrl("music"))));
    // The partial file goes as well, so a broken download leaves nothing under the temporary name.
    EXPECT_TRUE(LeftoverDownloads().empty());
    EXPECT_FALSE(fs::exists(PlusVipManager::ListFilePath()));

    // A failed fetch still finishes the pending list once the icon can be had.
    ServeIcon("music", Png(2, 2));
    listReply = R"({"code":-1001,"message":"offline","domain":"net"})";
    const int paintRequests = server.RequestCount("/icons/paint");
    ASSERT_TRUE(RunRequest());
    EXPECT_TRUE(manager->CheckDataReady());
    EXPECT_EQ(Names(*manager->AppItems()), (std::vector<std::string>{"paint", "music"}));
    // The icon that had arrived is reused; only the failed one is asked for again.
    EXPECT_EQ(server.RequestCount("/icons/paint"), paintRequests);
  }
}

TEST_F(PlusVipTest, AStalledIconDownloadTimesOut) {
  server.RouteStalled("/icons/paint", testing_support::HttpResponse{.body = Png(2, 2)});
  AnswerApps(json::array({App(1, "paint")}));
  Make();
  manager->RequestAll();
  // The request has to reach the server before game time moves on, so that the timeout is measured
  // on a running download.
  ASSERT_TRUE(StepUntil([&] { return server.RequestCount("/icons/paint") == 1; }));
  // One second short of the limit, followed by a frame without time to let a timeout show itself.
  Step(PlusVipManager::kIconTimeoutSeconds - 1.0);
  Step(0.0);
  EXPECT_TRUE(manager->IsLoading());
  // One second past the limit in total, which ends the download although the server has not
  // answered.
  Step(2.0);
  ASSERT_TRUE(StepUntil([&] { return !manager->IsLoading(); }));
  EXPECT_FALSE(manager->AppItems().has_value());
  EXPECT_FALSE(fs::exists(PlusVipManager::IconFilePath(IconUrl("paint"))));
  // The server still holds its answer; this lets it go.
  server.Release("/icons/paint");
}

TEST_F(PlusVipTest, OnlyWebAddressesAreFetchedAndASharedIconOnce) {
  const fs::path local = tempDir() / "local.png";
  // A valid image, so a refusal can only be due to its address.
  WriteBytes(local, Png(2, 2));
  ServeIcon("shared", Png(2, 2));
  json shared1 = App(1, "one");
  json shared2 = App(2, "two");
  // Two apps with one icon address share one file, so a single download has to serve both.
  shared1["icon"] = shared2["icon"] = IconUrl("shared");
  json fromDisk = App(3, "disk");
  fromDisk["icon"] = "file://" + local.string();
  AnswerApps(json::array({shared1, shared2, fromDisk}));
  testing_support::LogCapture log;
  Make();
  ASSERT_TRUE(RunRequest());
  EXPECT_EQ(server.RequestCount("/icons/shared"), 1);
  EXPECT_FALSE(fs::exists(PlusVipManager::IconFilePath(fromDisk["icon"].get<std::string>())));
  EXPECT_TRUE(log.Contains("refused the icon address"));
  // The refused icon cannot be had, so the whole list stays pending although the shared icon has
  // arrived.
  EXPECT_FALSE(manager->AppItems().has_value());

  AnswerApps(json::array({shared1, shared2}));
  ASSERT_TRUE(RunRequest());
  // The new list finds its icon on disk and needs no download.
  EXPECT_EQ(server.RequestCount("/icons/shared"), 1);
  ASSERT_TRUE(manager->CheckDataReady());
  EXPECT_NE(manager->AppItems()->at(0)->Sprite, nullptr);
  EXPECT_NE(manager->AppItems()->at(1)->Sprite, nullptr);
}

TEST_F(PlusVipTest, RepliesThatAreNotAListKeepTheCurrentOne) {
  ServeIcon("paint", Png(2, 2));
  AnswerApps(json::array({App(1, "paint")}));
  Make();
  ASSERT_TRUE(RunRequest());
  const std::string file = ReadBytes(PlusVipManager::ListFilePath());
  // The first three report success but hold an object, a string or nothing in place of the array.
  // The next two carry a failing code inside or outside, and the last two are not JSON.
  const std::vector<std::string> replies = {
      R"({"code":0,"data":{"code":0,"msg":"ok","result":{"apps":{"app_id":1}}}})",
      R"({"code":0,"data":{"code":0,"msg":"ok","result":{"apps":"[]"}}})",
      R"({"code":0,"data":{"code":0,"msg":"ok","result":{}}})",
      R"({"code":0,"data":{"code":500,"msg":"server down","result":{}}})",
      R"({"code":-1,"message":"offline"})",
      "",
      "not json",
  };
  for (const std::string& reply : replies) {
    SCOPED_TRACE(reply);
    listReply = reply;
    ASSERT_TRUE(RunRequest());
    ASSERT_TRUE(manager->AppItems().has_value());
    EXPECT_EQ(Names(*manager->AppItems()), (std::vector<std::string>{"paint"}));
    EXPECT_TRUE(manager->CheckDataReady());
    // A refused reply does not cause the list file to be rewritten with other content.
    EXPECT_EQ(ReadBytes(PlusVipManager::ListFilePath()), file);
  }
  // A list in which no entry qualifies is a list: it becomes current, empty.
  listReply = R"({"code":0,"data":{"code":0,"msg":"ok","result":{"apps":[{"app_id":"x"},3]}}})";
  ASSERT_TRUE(RunRequest());
  ASSERT_TRUE(manager->AppItems().has_value());
  // Neither entry qualifies: one has a text as its app_id, the other is a bare number.
  EXPECT_TRUE(manager->AppItems()->empty());
}

TEST_F(PlusVipTest, AManagerGoneWhileItWaitsIgnoresWhatArrivesLater) {
  server.RouteStalled("/icons/paint", testing_support::HttpResponse{.body = Png(2, 2)});
  AnswerApps(json::array({App(1, "paint")}));
  Make();
  manager->RequestAll();
  ASSERT_TRUE(StepUntil([&] { return server.RequestCount("/icons/paint") == 1; }));
  manager.reset();  // its download stops with it
  server.Release("/icons/paint");
  // Ten frames give the late answer time to arrive; the check below then finds no icon file.
  for (int i = 0; i < 10; ++i) Step(0.0);
  EXPECT_FALSE(fs::exists(PlusVipManager::IconFilePath(IconUrl("paint"))));

  Make();
  host().HoldBlockReplies(true);
  manager->RequestAll();
  // The second case: here the list reply is outstanding, not an icon. Releasing it afterwards must
  // not reach the destroyed manager.
  manager.reset();  // the reply is still held by the host
  host().ReleaseBlockReplies();
  host().HoldBlockReplies(false);
  for (int i = 0; i < 5; ++i) Step(0.0);
  // One request from each of the two managers; the late reply caused no further one.
  EXPECT_EQ(listCalls.size(), 2u);
}

}  // namespace
