// The quick-save store over the simulated host and the save store: its key asked once, values kept
// across a simulated restart, writes on pause (phones) and quit, a damaged file kept aside rather than
// overwritten, a missing or empty key refused, and no secret in the log or on disk in the clear.
#include "lobby/QuickSaveManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/settings.h"
#include "platform/host/default_replies.h"
#include "platform/savestore/save_store.h"
#include "tests/common/bridge/bridge_app_fixture.h"
#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using NV::GameLobby::QuickSaveManager;

// A file that cannot be opened reads as an empty string, so tests that need the file to be there
// check for that separately.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes are written out before the function returns.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The store's state lives in three places: its game object, the save store's cache of files in
// memory, and the file on disk. Restart drops the first two and leaves the third, which is how the
// tests tell what was really written.
class QuickSaveTest : public testing_support::BridgeAppTest {
 protected:
  void SetUp() override {
    BridgeAppTest::SetUp();
    // The cache is not tied to a fixture, so it is emptied before and after each test; otherwise
    // one test's values could show up in the next.
    savestore::DiscardAllCachedFiles();
  }
  void TearDown() override {
    savestore::DiscardAllCachedFiles();
    BridgeAppTest::TearDown();
  }

  fs::path StorePath() const {
    return fs::path(engine::Application::persistentDataPath()) / "TownBase.novexa";
  }
  // The first file set aside ends in ".damaged", the second in ".damaged.1".
  fs::path Backup(const std::string& suffix = ".damaged") const { return StorePath().string() + suffix; }

  // What the end of the process and a new start do to the store: its object and every cached file go.
  void Restart() {
    // DestroyImmediate takes effect at once, with no frame in between. Destroying the object does
    // not save: a value changed after the last write is lost, as the test with "late" shows.
    if (engine::GameObject* go = engine::GameObject::Find(QuickSaveManager::kObjectName)) {
      engine::Object::DestroyImmediate(go);
    }
    // Without this the next Init could be served from memory and would prove nothing about the
    // file.
    savestore::DiscardAllCachedFiles();
  }
  int StoreObjects() const {
    int n = 0;
    // Adds 1 for each object with the store's name, so 0 means that no store object was made and 2
    // that a second Init duplicated it.
    for (engine::GameObject* go : engine::Engine::Get().AllGameObjects())
      n += go->name() == "QuickSaveManager";
    return n;
  }

  // The texts that must never reach the log or the disk in the clear.
  std::vector<std::string> Secrets() const {
    // Gives the base key, the purpose word and the key derived from them, in that order; one test
    // picks the first two by index.
    const std::string base = engine::Settings::Require("host.keys.nuko_key");
    const std::string word = engine::Settings::Require(QuickSaveManager::kPurposeWordSetting);
    // The derived key is computed by calling the default reply directly and not through host(), so
    // the call counts the tests check stay unchanged.
    const json derived =
        json::parse(host::DefaultReply("nuko_key_p1", json::array({base, word}).dump()).sync)["value"];
    return {base, word, derived.get<std::string>()};
  }
  void ExpectNoSecrets(const testing_support::LogCapture& log) const {
    for (const std::string& secret : Secrets()) {
      // An empty string is found in any text, so an empty secret would make the searches below
      // meaningless.
      ASSERT_FALSE(secret.empty());
      EXPECT_EQ(log.Count(secret), 0) << "a secret reached the log";
      EXPECT_EQ(ReadBytes(StorePath()).find(secret), std::string::npos) << "a secret reached the disk";
    }
  }

  // A readable store holding "level" = "3", written and forgotten in memory.
  std::string WriteGoodStore() {
    // Init, save, write, then Restart: the caller gets the bytes on disk while the store is closed
    // and nothing of it is cached.
    QuickSaveManager::Init();
    QuickSaveManager::Save("level", "3");
    QuickSaveManager::SaveCache();
    Restart();
    return ReadBytes(StorePath());
  }
};

TEST_F(QuickSaveTest, ValuesSurviveARestartThroughTheEncryptedFile) {
  testing_support::LogCapture log;
  QuickSaveManager::Init();
  ASSERT_TRUE(QuickSaveManager::IsOpen());
  QuickSaveManager::Save("level", "castle-3");
  QuickSaveManager::SaveObject("bag", json{{"apples", 2}, {"hat", "red"}});
  engine::Engine::Get().SendApplicationPause(true);  // Android: written
  ASSERT_TRUE(fs::exists(StorePath()));
  const std::string bytes = ReadBytes(StorePath());
  // Neither a value nor a key inside a saved object may be legible in the file.
  EXPECT_EQ(bytes.find("castle-3"), std::string::npos);
  EXPECT_EQ(bytes.find("apples"), std::string::npos);
  QuickSaveManager::Save("late", "lost");  // after the last write, with no quit notice

  Restart();
  // A restart leaves the store closed until Init is called again.
  EXPECT_FALSE(QuickSaveManager::IsOpen());
  QuickSaveManager::Init();
  EXPECT_EQ(QuickSaveManager::Load("level", "none"), "castle-3");
  EXPECT_EQ(QuickSaveManager::LoadObject("bag"), (json{{"apples", 2}, {"hat", "red"}}));
  EXPECT_EQ(QuickSaveManager::Load("late", "none"), "none");
  // Two Inits, two requests for each key: the key is asked for again after a restart and not kept
  // from the earlier run.
  EXPECT_EQ(host().CallCount("nuko_key"), 2);  // once per start
  EXPECT_EQ(host().CallCount("nuko_key_p1"), 2);
  // A healthy file must not be taken for a damaged one.
  EXPECT_FALSE(fs::exists(Backup()));
  ExpectNoSecrets(log);
}

TEST_F(QuickSaveTest, ASecondInitAsksNothingAndMakesNoSecondObject) {
  QuickSaveManager::Init();
  // The value is changed in memory and not yet written, so a second Init that read the file again
  // would lose it.
  QuickSaveManager::Save("k", "v");
  QuickSaveManager::Init();
  EXPECT_EQ(host().CallCount("nuko_key"), 1);
  EXPECT_EQ(host().CallCount("nuko_key_p1"), 1);
  EXPECT_EQ(StoreObjects(), 1);
  EXPECT_EQ(QuickSaveManager::Load("k", ""), "v");  // the cache was not read again over the change
  // The password is derived from the base key and the purpose word, in that order.
  const std::vector<std::string> secrets = Secrets();
  // The responder checks the order of the arguments and then passes the default reply on, so the
  // store can still open. It refers to the local `secrets`, which outlives the Init below.
  host().SetResponder("nuko_key_p1", [&](host::SimulatedHost&, const host::HostCall& call) {
    EXPECT_EQ(json::parse(call.paramStr), json::array({secrets[0], secrets[1]}));
    return host::DefaultReply(call.message, call.paramStr);
  });
  // The key is requested only by a fresh start, so the responder runs only after this restart.
  Restart();
  QuickSaveManager::Init();
  EXPECT_TRUE(QuickSaveManager::IsOpen());
}

TEST_F(QuickSaveTest, WrittenOnQuitAndOnPauseOnlyOnPhones) {
  struct Row {
    const char* what;
    engine::RuntimePlatform platform;
    bool quit;    // quit, else pause
    bool paused;  // for a pause: paused (true) or resumed
    bool written;
  };
  // Pausing writes on the two phone platforms and not on the desktop, resuming does not write, and
  // quitting writes on both platforms tried.
  for (const Row& row : std::vector<Row>{
           {"Android pause", engine::RuntimePlatform::Android, false, true, true},
           {"iPhone pause", engine::RuntimePlatform::IPhonePlayer, false, true, true},
           {"Android resume", engine::RuntimePlatform::Android, false, false, false},
           {"desktop pause", engine::RuntimePlatform::Desktop, false, true, false},
           {"desktop quit", engine::RuntimePlatform::Desktop, true, false, true},
           {"Android quit", engine::RuntimePlatform::Android, true, false, true},
       }) {
    SCOPED_TRACE(row.what);
    // The previous row's object must go before its file is removed; after that, a file can only
    // come from this row's event.
    Restart();
    fs::remove(StorePath());
    // Each row opens the store as Android and switches platform afterwards, so the rows differ
    // just in what the pause or quit sees.
    engine::Application::set_platform(engine::RuntimePlatform::Android);
    QuickSaveManager::Init();
    QuickSaveManager::Save("k", row.what);
    engine::Application::set_platform(row.platform);
    if (row.quit) {
      engine::Engine::Get().SendApplicationQuit();
    } else {
      engine::Engine::Get().SendApplicationPause(row.paused);
    }
    EXPECT_EQ(fs::exists(StorePath()), row.written);
  }
  // The platform is a global setting, so it is put back for the tests that follow.
  engine::Application::set_platform(engine::RuntimePlatform::Android);
}

TEST_F(QuickSaveTest, LoadObjectGivesAnEmptyObjectForNothingUsable) {
  QuickSaveManager::Init();
  struct Row {
    std::optional<std::string> stored;
    json expected;
  };
  // Absent, null, empty and broken texts all give {}. Text that parses is returned as it is, even
  // if it is no object: [1,2] stays an array and "text" a string.
  for (const Row& row : std::vector<Row>{
           {std::nullopt, json::object()},
           {"null", json::object()},
           {"", json::object()},
           {"{\"a\":", json::object()},
           {"not json", json::object()},
           {"[1,2]", json::array({1, 2})},
           {"\"text\"", "text"},
           {"{\"a\":1}", json{{"a", 1}}},
       }) {
    SCOPED_TRACE(row.stored.value_or("<none>"));
    // The row with no stored value reads the key "absent", which is never saved; the others
    // overwrite "k" in turn.
    if (row.stored) QuickSaveManager::Save("k", *row.stored);
    EXPECT_EQ(QuickSaveManager::LoadObject(row.stored ? "k" : "absent"), row.expected);
  }
  // A value with no JSON text is refused, not stored half.
  testing_support::LogCapture log;
  // A good value is stored first, so the refused one can be seen to leave it alone. The bytes ff
  // fe are not valid UTF-8, and the JSON library cannot write them out as text.
  QuickSaveManager::Save("bad", "kept");
  QuickSaveManager::SaveObject("bad", json("\xff\xfe"));
  EXPECT_EQ(QuickSaveManager::Load("bad", ""), "kept");
  EXPECT_TRUE(log.Contains("has no JSON text"));
}

TEST_F(QuickSaveTest, AnUnreadableFileIsKeptAsideNotOverwritten) {
  // The good bytes are taken once; the first two rows derive their damage from them, so the rows
  // don't depend on each other.
  const std::string good = WriteGoodStore();
  ASSERT_FALSE(good.empty());
  const std::string otherKey(32, 'Z');
  struct Row {
    const char* what;
    std::function<void()> damage;
  };
  const std::vector<Row> rows = {
      {"truncated", [&] { WriteBytes(StorePath(), good.substr(0, good.size() / 2)); }},
      {"one byte altered",
       [&] {
         std::string b = good;
         // Flips a single bit in the third byte from the end; the length stays the same, so only
         // the content can give the damage away.
         b[b.size() - 3] = static_cast<char>(b[b.size() - 3] ^ 0x20);
         WriteBytes(StorePath(), b);
       }},
      {"empty", [&] { WriteBytes(StorePath(), ""); }},
      {"foreign", [&] { WriteBytes(StorePath(), "{\"level\":\"99\"}"); }},
      {"another key",
       [&] {
         // The old file is removed first, so the save store creates a new one under the other key
         // and does not have to open the existing one.
         fs::remove(StorePath());
         ASSERT_TRUE(savestore::Save(
             "level", std::string("7"),
             {.path = StorePath().string(), .encryption = savestore::Encryption::Aes, .password = otherKey}));
       }},
      {"not encrypted",
       [&] {
         // Written without encryption or password: the save store's own format, but not the form
         // the quick-save store uses.
         fs::remove(StorePath());
         ASSERT_TRUE(savestore::Save("level", std::string("7"), {.path = StorePath().string()}));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A backup left by the row before would push this row's file to the ".damaged.1" name.
    fs::remove(Backup());
    row.damage();
    // The last two rows write through the save store, which may still hold their file in memory;
    // Init has to meet the bytes on disk.
    savestore::DiscardAllCachedFiles();
    // Read before Init, because Init moves the file aside; the backup must match these bytes
    // exactly.
    const std::string damaged = ReadBytes(StorePath());
    testing_support::LogCapture log;

    QuickSaveManager::Init();
    // Damage does not close the store: it opens empty, and "level" falls back to the default.
    EXPECT_TRUE(QuickSaveManager::IsOpen());
    EXPECT_EQ(QuickSaveManager::Load("level", "none"), "none");
    ASSERT_TRUE(fs::exists(Backup()));
    EXPECT_EQ(ReadBytes(Backup()), damaged);
    EXPECT_TRUE(log.Contains("TownBase.novexa cannot be read; kept aside as TownBase.novexa.damaged"));

    // The session saves again, and the next start reads what it saved.
    QuickSaveManager::Save("level", "4");
    engine::Engine::Get().SendApplicationQuit();
    Restart();
    QuickSaveManager::Init();
    EXPECT_EQ(QuickSaveManager::Load("level", "none"), "4");
    // Saving and restarting must leave the backup as it was, since it is the sole copy of the
    // unreadable data.
    EXPECT_EQ(ReadBytes(Backup()), damaged);
    ExpectNoSecrets(log);
    // Closes the store so that the next row's Init really starts afresh.
    Restart();
  }
}

TEST_F(QuickSaveTest, ASecondDamagedFileDoesNotReplaceTheFirstBackup) {
  WriteGoodStore();
  WriteBytes(StorePath(), "first damage");
  QuickSaveManager::Init();
  // Writes a healthy file in place of the one set aside, which the second damage then overwrites.
  QuickSaveManager::SaveCache();
  Restart();
  WriteBytes(StorePath(), "second damage");
  QuickSaveManager::Init();
  // The older backup keeps its name and content, and the newer one takes the next free suffix.
  EXPECT_EQ(ReadBytes(Backup()), "first damage");
  EXPECT_EQ(ReadBytes(Backup(".damaged.1")), "second damage");
  EXPECT_TRUE(QuickSaveManager::IsOpen());
}

TEST_F(QuickSaveTest, AMissingOrEmptyKeyKeepsTheStoreClosedAndTheFileIntact) {
  const std::string good = WriteGoodStore();
  const std::string base = engine::Settings::Require("host.keys.nuko_key");
  struct Row {
    const char* what;
    std::optional<std::string> baseReply;     // the "nuko_key" reply; nothing: the default
    std::optional<std::string> derivedReply;  // the "nuko_key_p1" reply; nothing: the default
    bool wordMissing;
    // How often the derived key is requested: 0 when the base key or the word is already unusable,
    // 1 when the derivation itself fails.
    int derivedCalls;
  };
  const std::vector<Row> rows = {
      {"empty base key", host::ValueReply("\"\""), std::nullopt, false, 0},
      {"no base key reply", "", std::nullopt, false, 0},
      {"a base key reply without a value", "{}", std::nullopt, false, 0},
      {"empty derived key", std::nullopt, host::ValueReply("\"\""), false, 1},
      {"no derived key reply", std::nullopt, "", false, 1},
      {"purpose word missing from the settings", std::nullopt, std::nullopt, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    host().ClearResponders();
    // Counts are reset for each row; WriteGoodStore and the rows before have asked for keys too.
    host().ClearCalls();
    const auto answer = [](const std::optional<std::string>& sync) {
      // `sync` is copied into the responder, which outlives the reference passed to `answer`. With
      // no value in it, the default reply is used.
      return [sync](host::SimulatedHost&, const host::HostCall& call) {
        return sync ? host::Reply{.sync = *sync} : host::DefaultReply(call.message, call.paramStr);
      };
    };
    host().SetResponder("nuko_key", answer(row.baseReply));
    host().SetResponder("nuko_key_p1", answer(row.derivedReply));
    if (row.wordMissing) {
      // The setting is removed from a copy in the temporary folder, so the packaged settings file
      // stays as it is.
      json settings =
          json::parse(std::ifstream(fs::path(engine::Application::streamingAssetsPath()) / "settings.json"));
      settings["words"].erase("quick_save_purpose");
      const fs::path file = tempDir() / "settings-no-word.json";
      std::ofstream(file) << settings.dump();
      ASSERT_TRUE(engine::Settings::Load(file.string()));
    }
    testing_support::LogCapture log;

    QuickSaveManager::Init();
    EXPECT_FALSE(QuickSaveManager::IsOpen());
    EXPECT_EQ(StoreObjects(), 0);
    // A missing word is noticed before the host is asked anything, hence 0 requests for the base
    // key in that row and 1 in the others.
    EXPECT_EQ(host().CallCount("nuko_key"), row.wordMissing ? 0 : 1);
    EXPECT_EQ(host().CallCount("nuko_key_p1"), row.derivedCalls);
    QuickSaveManager::Save("level", "5");
    QuickSaveManager::Save("level", "6");
    EXPECT_EQ(QuickSaveManager::Load("level", "none"), "none");
    // Two saves on a closed store give a single warning.
    EXPECT_EQ(log.Count("quick saves are dropped"), 1);
    engine::Engine::Get().SendApplicationPause(true);
    engine::Engine::Get().SendApplicationQuit();
    // Neither pause nor quit may write while the store is closed, or the good file would be
    // replaced with nothing to read it back by.
    EXPECT_EQ(ReadBytes(StorePath()), good);
    // A missing key says nothing about the file, so it must not be set aside as damaged.
    EXPECT_FALSE(fs::exists(Backup()));
    EXPECT_EQ(log.Count(base), 0);

    // A later start with a proper key reads the file as it was.
    ASSERT_TRUE(engine::Settings::LoadPackaged());
    // With the default replies back, the proper key is derived again and opens the untouched file.
    host().ClearResponders();
    QuickSaveManager::Init();
    EXPECT_EQ(QuickSaveManager::Load("level", "none"), "3");
    // Leaves the store closed for the next row, which expects Init to ask for its key afresh.
    Restart();
  }
}

}  // namespace
