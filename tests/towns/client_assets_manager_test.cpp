// The town catalogue over the simulated host: the town-list document read into items, version order,
// the packaged and cached copies with their fallbacks, the downloaded list replacing the cache, the art
// bundles it asks for, the move from the older folder layout, and the one-toast door.
#include "towns/ClientAssetsManager.h"
#include "towns/TownsInstall.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/FrameworkSlots.h"
#include "lobby/AES.h"
#include "lobby/AppRunningEnvironment.h"
#include "lobby/ConfigVersion.h"
#include "lobby/FrameworkConnect.h"
#include "lobby/GeneralToastUI.h"
#include "lobby/LobbyTypes.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle/bundle_writer.h"
#include "tests/common/bridge/bridge_app_fixture.h"
#include "tests/common/log_capture.h"
#include "towns/DownloadManager.h"
#include "towns/TownListDataSource.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using NV::GameLobby::AES;
using NV::GameLobby::AppRunningEnvironment;
using NV::GameLobby::ClientAssetsManager;
using NV::GameLobby::DownloadManager;
using NV::GameLobby::GeneralToastUI;
using NV::GameLobby::TownItem;
using NV::GameLobby::TownListDataSource;
namespace Config = NV::GameLobby::Config;

// Test keys of AES length; the host hands them out instead of its own.
constexpr const char* kPackagedKey = "packagedKey-0016";
// Differs from the packaged key, so a copy decrypted with the other copy's key would fail to load
// and show up in the file status. Both are 16 characters long, which AES accepts as a 128-bit key.
constexpr const char* kCachedKey = "cachedKey-000016";

// Reduces items to their codes so one comparison checks both which towns are there and their
// order. The pointers are followed unchecked, so a null item would crash the test.
std::vector<std::string> Codes(const std::vector<std::shared_ptr<TownItem>>& items) {
  std::vector<std::string> codes;
  for (const auto& item : items) codes.push_back(item->game_code);
  return codes;
}

// Binary mode keeps the encrypted bytes exact for comparisons. A file that cannot be opened gives
// "", the same as an empty one; CachedText checks existence first for that reason.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A fresh engine whose packaged folder S is a scratch copy of the app's resources (UI templates,
// settings), so a test can add its own packaged town list and art bundles. The host
// answers keys with test keys, creates folders, and records analytics events.
class CatalogueTest : public testing_support::BridgeAppTest {
 protected:
  // ASSERT_NE returns from this function when it fails, so without the variable nothing is copied
  // and packaged_path keeps its earlier value.
  void Configure(engine::EngineSettings& settings) override {
    const char* resources = std::getenv("LOBBY_RESOURCES");
    ASSERT_NE(resources, nullptr) << "LOBBY_RESOURCES names the app's resources folder";
    const fs::path package = tempDir() / "package";
    fs::create_directories(package);
    for (const fs::directory_entry& entry : fs::directory_iterator(resources)) {
      const std::string name = entry.path().filename().string();
      // The app's own town list, art bundles and videos are left out, so a test starts with none
      // packaged and what it finds is what it wrote. With the real list present, the "none" cases
      // below would load real towns.
      if (name == "game_config.txt" || name == "CartoonDatas" || name == "game_video") continue;
      // Copied, not linked: the engine refuses resource paths that lead outside the package.
      fs::copy(entry.path(), package / name, fs::copy_options::recursive);
    }
    settings.packaged_path = package.string();
  }
  // Packaged files are looked up on disk on this platform. Tests of the Android path, where the
  // host is asked instead, switch the platform themselves.
  engine::RuntimePlatform HostPlatform() const override { return engine::RuntimePlatform::IPhonePlayer; }

  // The base runs first because host() is used right after it. The catalogue is not touched here:
  // its first use does the folder work, and tests of that work must lay out their files
  // beforehand.
  void SetUp() override {
    BridgeAppTest::SetUp();
    NV::GameLobby::ConnectFrameworkSlots();
    NV::GameLobby::RegisterLobbyTypes();
    host().SetResponder("nuko_key", [](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = host::ValueReply(json(kPackagedKey).dump())};
    });
    // cachedKeyReply is read at each call, so a test may change it after SetUp. A value, even "",
    // is wrapped as a proper reply; nullopt sends an empty text, which stands for no reply at all.
    host().SetResponder("nuko_key_p1", [this](host::SimulatedHost&, const host::HostCall& call) {
      keyP1Params.push_back(json::parse(call.paramStr));
      return host::Reply{.sync = cachedKeyReply ? host::ValueReply(json(*cachedKeyReply).dump()) : ""};
    });
    // The folder is really made on disk, since tests check for it there. The error_code overload
    // turns a failure into a "false" reply instead of an exception.
    host().SetResponder("create_folder", [](host::SimulatedHost&, const host::HostCall& call) {
      std::error_code ec;
      fs::create_directories(json::parse(call.paramStr).at(0).get<std::string>(), ec);
      return host::Reply{.sync = host::ValueReply(ec ? "false" : "true")};
    });
    // Parameter 0 is the event's name and parameter 1 its attributes. at() throws on a call of
    // another shape, so a changed call does not pass unnoticed.
    host().SetResponder("log_action", [this](host::SimulatedHost&, const host::HostCall& call) {
      const json params = json::parse(call.paramStr);
      events.push_back({params.at(0).get<std::string>(), params.at(1)});
      return host::Reply{};
    });
  }

  // These are process-wide and would carry over into the next test. The companion hook matters
  // most: LoadTownItemListTest sets one that refers to a local of the test body, which is gone by
  // now.
  void TearDown() override {
    RLFramework::FrameworkSlots::Clear();
    GeneralToastUI::openToastUI = nullptr;
    ClientAssetsManager::setupCompanionTownItems = nullptr;
    Config::Version::resource_version = Config::Version::kBuildVersion;
    Config::Version::app_version = Config::Version::kBuildVersion;
    BridgeAppTest::TearDown();
  }

  // The first call in a test runs the start-up work: it makes the folders and moves or deletes the
  // older layout. Files that work should find must be written before it.
  ClientAssetsManager& Catalogue() { return ClientAssetsManager::Instance(); }

  std::string P() const { return engine::Application::persistentDataPath(); }
  std::string S() const { return engine::Application::streamingAssetsPath(); }
  fs::path PackagedList() const { return fs::path(S()) / "game_config.txt"; }
  fs::path CachedList() const { return AppRunningEnvironment::GetLobbyListCachePath(); }

  // One text stands for a whole bundle: it is the md5, the last part of the URL and, in
  // WriteBundle, the file's name. It need not be a real hash. Left empty, the three art keys are
  // missing and the town names no bundle.
  static json Element(const std::string& code, const std::string& md5 = "") {
    json e = {{"game_code", code}, {"item_type", 0}};
    if (!md5.empty()) {
      e["cartoon_resource_md5"] = md5;
      e["cartoon_resource_url"] = "http://127.0.0.1/art/" + md5;
      e["cartoon_resource_size"] = 1234;
    }
    return e;
  }
  // Without plusSwitch the key is left out of the document, and the parser then reports 1. Passing
  // a value other than 1 therefore shows which list a result came from.
  static json List(std::vector<json> elements, std::optional<json> plusSwitch = std::nullopt) {
    json doc = {{"game_items", elements}};
    if (plusSwitch) doc["plus_switch"] = *plusSwitch;
    return doc;
  }
  // The folder is made first because ofstream does not create one. value() throws if the text
  // could not be encrypted, so a bad test key fails here and not later as a puzzling load result.
  static void WriteEncrypted(const fs::path& file, const std::string& text, const std::string& key) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << AES::Encrypt(text, key).value();
  }
  // An art bundle named `md5` holding the town's page art, in the cache (P) or the package (S).
  static void WriteBundle(const std::string& root, const std::string& md5, const std::string& code) {
    engine::BundleWriter writer;
    // The code appears twice in the asset's path, as folder and as file name: "town_a" gives
    // "game_list/town_a/town_a.prefab". A bundle written for another code would not hold the art
    // the town looks for.
    ASSERT_TRUE(writer.AddAsset("Assets/App/res/game_list/" + code + "/" + code + ".prefab", {"TextAsset"},
                                "art of " + code));
    // The file is named by the md5 alone, without an extension, in the folder that downloads are
    // also sent to.
    ASSERT_TRUE(writer.WriteToFile(fs::path(root) / "CartoonDatas" / md5));
  }

  // The attributes of every analytics event of that name, in order.
  std::vector<json> Events(const std::string& name) const {
    std::vector<json> out;
    for (const auto& [event, attributes] : events)
      if (event == name) out.push_back(attributes);
    return out;
  }
  // One number per copy read, packaged first. The cases below show the meaning: 0 the list was
  // read, 1 it decrypted to nothing, 2 it could not be decrypted or parsed, 3 there is no file. A
  // list whose towns lack bundles still counts 0, since the read itself worked.
  std::vector<int> FileLoadStatuses() const {
    std::vector<int> out;
    for (const json& e : Events("town_hall_file_load")) out.push_back(e.at("status").get<int>());
    return out;
  }
  // Gives nothing unless the event was sent exactly once, so comparing with a number also catches
  // a missing or doubled event. In the cases below 0 means packaged towns were taken, 2 cached
  // ones, 1 that the packaged list was read but no town accepted, and 3 that neither list could be
  // used.
  std::optional<int> ResLoadStatus() const {
    const std::vector<json> e = Events("town_hall_res_load");
    if (e.size() != 1) return std::nullopt;
    return e[0].at("status").get<int>();
  }

  std::vector<json> keyP1Params;
  // Three states matter: a usable key, a reply holding an unusable key ("" or "short"), and
  // nullopt for a host that does not answer.
  std::optional<std::string> cachedKeyReply = kCachedKey;
  std::vector<std::pair<std::string, json>> events;
};

// --- The document.

TEST_F(CatalogueTest, ParseTownListReadsTheDocument) {
  // In codes, nullopt means the document is refused as a whole, while an empty vector means a
  // valid list with no towns. Mixing the two up would let a damaged list pass for an empty one.
  struct Row {
    const char* what;
    std::string text;
    std::optional<std::vector<std::string>> codes;  // nothing: no result
    // Also checked for refused text, where it is 1 even if the document says otherwise: the row
    // without game_items holds 0 and still expects 1.
    std::int32_t plusSwitch;
    bool playTimes = false;
  };
  const std::vector<Row> rows = {
      {"empty text", "", std::nullopt, 1},
      {"not JSON", "{\"game_items\":[", std::nullopt, 1},
      {"trailing bytes after a NUL", std::string("{\"game_items\":[]}\0{}", 19), std::nullopt, 1},
      {"play times nested ten thousand deep",
       R"({"game_items":[],"play_time_items":)" + std::string(10000, '[') + std::string(10000, ']') + "}",
       std::nullopt, 1},
      {"an array", "[]", std::nullopt, 1},
      {"no game_items", R"({"plus_switch":0,"play_time_items":[1]})", std::nullopt, 1},
      {"game_items not an array", R"({"game_items":{"a":1}})", std::nullopt, 1},
      {"empty list", R"({"game_items":[]})", std::vector<std::string>{}, 1},
      {"plus_switch 0 and play times", R"({"game_items":[],"plus_switch":0,"play_time_items":[{"a":1}]})",
       std::vector<std::string>{}, 0, true},
      {"plus_switch as text", R"({"game_items":[],"plus_switch":"0"})", std::vector<std::string>{}, 1},
      {"plus_switch fractional", R"({"game_items":[],"plus_switch":2.7})", std::vector<std::string>{}, 2},
      {"plus_switch huge", R"({"game_items":[],"plus_switch":1e12})", std::vector<std::string>{},
       std::numeric_limits<std::int32_t>::max()},
      {"play times not an array", R"({"game_items":[],"play_time_items":{}})", std::vector<std::string>{}, 1},
      {"elements kept in order, others dropped",
       json{{"game_items",
             {Element("town_b"), 5, "town", nullptr, json::array(), json::object(), Element(""),
              json{{"game_code", "town_new"}, {"app_version", "99.0"}},
              json{{"game_code", "town_next"}, {"app_version", "2.12.9"}},
              json{{"game_code", "town_same"}, {"app_version", "2.12.8.0"}},
              json{{"game_code", "town_numver"}, {"app_version", 99}},
              json{{"game_code", "town_older"}, {"app_version", "2.12"}}, Element("town_a")}}}
           .dump(),
       std::vector<std::string>{"town_b", "town_same", "town_numver", "town_older", "town_a"}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Both outputs start with values the parser would not produce for these rows, so the checks
    // below prove that it sets them on each path, refusals included.
    json playTimes = "unset";
    std::int32_t plusSwitch = -5;
    const auto items = ClientAssetsManager::ParseTownList(row.text, playTimes, plusSwitch);
    // Must be an ASSERT: the comparison below dereferences row.codes, which is sound only if both
    // have a value or neither has.
    ASSERT_EQ(items.has_value(), row.codes.has_value());
    if (items) {
      EXPECT_EQ(Codes(*items), *row.codes);
    }
    EXPECT_EQ(plusSwitch, row.plusSwitch);
    EXPECT_EQ(playTimes.is_array(), row.playTimes);
    // Null, not just "no array": the "unset" text from above must have been replaced.
    if (!row.playTimes) {
      EXPECT_TRUE(playTimes.is_null());
    }
  }
}

// Codes become folder names under the data folder, so a code with separators, dots that climb, or
// a space has to be refused before any path is built from it.
TEST_F(CatalogueTest, HostileTownCodesMakeNoTown) {
  testing_support::LogCapture log;
  json playTimes;
  std::int32_t plusSwitch = 0;
  const json doc = List({Element("../../AppData"), Element("a/b"), Element(".."), Element("/etc"),
                         Element("town ok"), Element("town\\x"), Element("town_ok", "../../x")});
  const auto items = ClientAssetsManager::ParseTownList(doc.dump(), playTimes, plusSwitch);
  ASSERT_TRUE(items.has_value());
  // Only the safe code stays; its unsafe art name gives it no bundle path rather than a path outside.
  ASSERT_EQ(Codes(*items), std::vector<std::string>{"town_ok"});
  EXPECT_EQ((*items)[0]->CartoonCachePath(), std::nullopt);
  // Seven elements go in. Six fail on their code; the seventh has a good code and a bad md5, which
  // is not counted here because the town itself stays.
  EXPECT_EQ(log.Count("is not a safe name; the item is dropped"), 6);
  // A bundle without a path cannot be stored, so it must not be asked for either.
  EXPECT_TRUE(Catalogue().MissingLobbyAssetBundles(*items).empty());
}

// Three towns cover three outcomes: a packaged file fills fileUrl, a video without one keeps an
// empty fileUrl, and a town without the entry has no video object at all.
TEST_F(CatalogueTest, IntroVideoGetsThePackagedCopyWhenThereIsOne) {
  fs::create_directories(fs::path(S()) / "game_video");
  std::ofstream(fs::path(S()) / "game_video" / "town_v.mp4") << "video";
  // A folder of that name is no video.
  fs::create_directories(fs::path(S()) / "game_video" / "town_w.mp4");
  json v = Element("town_v");
  v["introduction_video"] = {{"show", 1}, {"url", "http://127.0.0.1/v.mp4"}};
  json w = Element("town_w");
  w["introduction_video"] = {{"show", 1}, {"url", "http://127.0.0.1/w.mp4"}};
  json playTimes;
  std::int32_t plusSwitch = 0;
  const auto items =
      ClientAssetsManager::ParseTownList(List({v, w, Element("town_x")}).dump(), playTimes, plusSwitch);
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[0]->introduction_video->fileUrl, "file:///android_asset/game_video/town_v.mp4");
  EXPECT_EQ((*items)[1]->introduction_video->fileUrl, "");
  EXPECT_FALSE((*items)[2]->introduction_video.has_value());
}

// On Android the package folder lies inside the app archive: the host is asked about each town that has a
// video, and about no other.
TEST_F(CatalogueTest, OnAndroidTheHostIsAskedAboutEachVideo) {
  // Switched after SetUp, so the responders are in place and just the lookup of packaged files
  // changes.
  engine::Application::set_platform(engine::RuntimePlatform::Android);
  std::vector<std::string> asked;
  host().SetResponder(
      "is_have_file_in_android_assets", [&](host::SimulatedHost&, const host::HostCall& call) {
        const std::string path = json::parse(call.paramStr).at(0).get<std::string>();
        asked.push_back(path);
        // The path is relative to the package and starts with a slash. An answer keyed on the
        // exact text makes a changed path show up as an empty fileUrl.
        return host::Reply{.sync = host::ValueReply(path == "/game_video/town_v.mp4" ? "true" : "false")};
      });
  json v = Element("town_v");
  v["introduction_video"] = {{"show", 1}, {"url", "http://127.0.0.1/v.mp4"}};
  json w = Element("town_w");
  w["introduction_video"] = {{"show", 1}, {"url", "http://127.0.0.1/w.mp4"}};
  json playTimes;
  std::int32_t plusSwitch = 0;
  // The town without a video stands between the other two, so the recorded list proves both that
  // it is skipped and that the questions follow the list's order.
  const auto items =
      ClientAssetsManager::ParseTownList(List({v, Element("town_x"), w}).dump(), playTimes, plusSwitch);
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[0]->introduction_video->fileUrl, "file:///android_asset/game_video/town_v.mp4");
  EXPECT_EQ((*items)[2]->introduction_video->fileUrl, "");
  EXPECT_EQ(asked, (std::vector<std::string>{"/game_video/town_v.mp4", "/game_video/town_w.mp4"}));
}

// Needs no fixture: the comparison is a static function of two texts and uses neither engine nor
// host.
TEST(CatalogueVersion, IsVersionNewerThan) {
  struct Row {
    const char* a;
    const char* b;
    bool newer;
  };
  for (const Row& row : std::vector<Row>{
           {"2.13", "2.12.8", true},
           {"2.12.8", "2.13", false},
           {"2.12.8.0", "2.12.8", false},
           {"2.12.8", "2.12.8.0", false},
           {"2.12.8.1", "2.12.8", true},
           {"2.x", "2.0", false},
           {"2.0", "2.x", false},
           {"3.x", "2.99", true},
           {"99.0", "2.12.8", true},
           {"2.12.10", "2.12.9", true},  // pieces are numbers, not text
           {"", "1.0", false},
           {"1.0", "", false},
           {"..", "1", false},
           {"1..2", "1.1", true},  // empty pieces are dropped: 1.2 against 1.1
           {"1.-1", "1.0", false},
           {"1. 2", "1.1", true},            // white space around a piece is allowed
           {"1.99999999999", "1.5", false},  // out of range counts 0
           {"2147483647", "2147483646", true},
           {"1.0.0.0.0.1", "1", true},
       }) {
    SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
    EXPECT_EQ(ClientAssetsManager::IsVersionNewerThan(row.a, row.b), row.newer);
  }
}

// --- The two copies at start-up.

struct LoadCase {
  const char* name;
  // "none", "good" (towns with bundles), "nobundles", "empty" (decrypts to ""), "garbage", "wrongkey"
  std::string packaged;
  // Takes the same words as packaged. The two copies are damaged independently, so each case says
  // exactly which of them can serve.
  std::string cached;
  std::vector<std::string> towns;
  // Shows whose list counted: the packaged copy is written with 7, the cached one with 0, and 1 is
  // left when neither could be read. A list can set it without giving towns, as in
  // PackagedTownsLackBundles, which expects 7 and no towns.
  std::int32_t plusSwitch;
  int resStatus;
  std::vector<int> fileStatuses;  // packaged first, then cached
};

class LoadTownItemListTest : public CatalogueTest, public ::testing::WithParamInterface<LoadCase> {
 protected:
  // The prefix gives each copy its own town codes, so the towns in the result tell which copy was
  // used. Bundles go under the copy's own root, and the key must be the one the host gives for
  // that copy.
  void WriteCopy(const std::string& kind, const fs::path& file, const std::string& key,
                 const std::string& root, const std::string& prefix, int plusSwitch) {
    if (kind == "none") return;
    // Not empty, so the read gets as far as decrypting and fails there (status 2) rather than
    // counting as an empty list (status 1).
    if (kind == "garbage") {
      fs::create_directories(file.parent_path());
      std::ofstream(file) << "this is not a cipher text";
      return;
    }
    if (kind == "empty") return WriteEncrypted(file, "", key);
    const std::string a = prefix + "_a";
    const std::string b = prefix + "_b";
    const json doc = List({Element(a, a + "_art"), Element(b, b + "_art")}, plusSwitch);
    // The other key is 16 characters long too, so encrypting works and the mistake comes to light
    // on reading.
    WriteEncrypted(file, doc.dump(), kind == "wrongkey" ? std::string("someOtherKey0016") : key);
    // "wrongkey" gets its bundles as well. The key is then the one reason its towns are missing;
    // without bundles the case would pass even if the list were decrypted.
    if (kind == "good" || kind == "wrongkey") {
      WriteBundle(root, a + "_art", a);
      WriteBundle(root, b + "_art", b);
    }
  }
};

TEST_P(LoadTownItemListTest, TakesTheCachedTownsElseThePackagedOnes) {
  const LoadCase& c = GetParam();
  WriteCopy(c.packaged, PackagedList(), kPackagedKey, S(), "pack", 7);
  WriteCopy(c.cached, CachedList(), kCachedKey, P(), "cache", 0);
  std::vector<std::string> companion;
  // Set before the load, because the load is what calls it. It must hear the accepted towns, not
  // the raw list.
  ClientAssetsManager::setupCompanionTownItems = [&](const auto& items) { companion = Codes(items); };
  testing_support::LogCapture log;

  Catalogue().LoadTownItemList();

  TownListDataSource& source = TownListDataSource::Instance();
  EXPECT_EQ(Codes(source.OriItems()), c.towns);
  EXPECT_EQ(companion, c.towns);
  EXPECT_EQ(source.PlusSwitch(), c.plusSwitch);
  EXPECT_EQ(ResLoadStatus(), c.resStatus);
  EXPECT_EQ(FileLoadStatuses(), c.fileStatuses);
  const std::vector<json> files = Events("town_hall_file_load");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].at("path"), PackagedList().string());
  EXPECT_EQ(files[1].at("path"), CachedList().string());
  // The cached copy's key is asked for with the fixed word and the app version; no key is ever logged.
  ASSERT_EQ(keyP1Params.size(), 1u);
  // The request count is the same in each case, also where no cached file exists: the key is
  // fetched once before the outcome of the read is known to the test.
  EXPECT_EQ(keyP1Params[0], json::array({"lbq", Config::Version::app_version}));
  EXPECT_FALSE(log.Contains(kPackagedKey));
  EXPECT_FALSE(log.Contains(kCachedKey));
  // The accepted towns keep their bundles open for the screens.
  for (const auto& item : source.OriItems()) EXPECT_TRUE(item->IsCartoonAbLoaded()) << item->game_code;
}

// Reading a list and accepting its towns are separate steps. In CacheTownsLackBundles both files
// read well, {0, 0}, but no cached town has a bundle or a packaged twin, so the packaged towns are
// taken and the result is 0. In CacheEmpty the file decrypts to nothing, {0, 1}, with the same
// outcome.
INSTANTIATE_TEST_SUITE_P(
    Copies, LoadTownItemListTest,
    ::testing::Values(
        // The cached list's own "plus_switch" (0) goes with its towns, not the default 1.
        LoadCase{"CachedWins", "good", "good", {"cache_a", "cache_b"}, 0, 2, {0, 0}},
        LoadCase{"NoCacheYet", "good", "none", {"pack_a", "pack_b"}, 7, 0, {0, 3}},
        LoadCase{"CacheDamaged", "good", "garbage", {"pack_a", "pack_b"}, 7, 0, {0, 2}},
        LoadCase{"CacheKeyChanged", "good", "wrongkey", {"pack_a", "pack_b"}, 7, 0, {0, 2}},
        LoadCase{"CacheEmpty", "good", "empty", {"pack_a", "pack_b"}, 7, 0, {0, 1}},
        LoadCase{"CacheTownsLackBundles", "good", "nobundles", {"pack_a", "pack_b"}, 7, 0, {0, 0}},
        LoadCase{"PackagedTownsLackBundles", "nobundles", "none", {}, 7, 1, {0, 3}},
        LoadCase{"OnlyCache", "none", "good", {"cache_a", "cache_b"}, 0, 2, {3, 0}},
        LoadCase{"Nothing", "none", "none", {}, 1, 3, {3, 3}},
        LoadCase{"BothDamaged", "garbage", "garbage", {}, 1, 3, {2, 2}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, ACachedTownBorrowsThePackagedBundle) {
  // The cached list names a newer bundle that has not arrived; the packaged item's bundle serves.
  WriteEncrypted(PackagedList(), List({Element("town_a", "art_a_old"), Element("town_c", "art_c")}).dump(),
                 kPackagedKey);
  // Bundles are written to the package alone, so whatever a cached town shows must come from
  // there. "art_a_new" exists nowhere, while "art_c" is named by both lists and found directly.
  WriteBundle(S(), "art_a_old", "town_a");
  WriteBundle(S(), "art_c", "town_c");
  WriteEncrypted(
      CachedList(),
      List({Element("town_a", "art_a_new"), Element("town_b", "art_b_new"), Element("town_c", "art_c")}, 3)
          .dump(),
      kCachedKey);

  Catalogue().LoadTownItemList();

  const auto& items = TownListDataSource::Instance().OriItems();
  // town_b has no bundle anywhere and no packaged twin: left out.
  ASSERT_EQ(Codes(items), (std::vector<std::string>{"town_a", "town_c"}));
  // The md5 and URL move together to the packaged item's values. A mix of old and new would
  // describe a bundle that does not match its download.
  EXPECT_EQ(items[0]->cartoon_resource_md5, "art_a_old");
  EXPECT_EQ(items[0]->cartoon_resource_url, "http://127.0.0.1/art/art_a_old");
  EXPECT_EQ(items[0]->cartoon_resource_size, 1234);
  // Borrowing bundles does not change whose list it is: 3 comes from the cached document, the
  // packaged one names no value, and the result below still counts as cached.
  EXPECT_EQ(TownListDataSource::Instance().PlusSwitch(), 3);
  EXPECT_EQ(ResLoadStatus(), 2);
}

TEST_F(CatalogueTest, WithoutRequiredBundlesEveryTownIsAccepted) {
  WriteEncrypted(CachedList(), List({Element("town_a", "art_a"), Element("town_b")}).dump(), kCachedKey);
  // Has to come before the load, which decides then whether a town without its bundle is kept.
  // Here "art_a" is never written and town_b names no art, yet both stay.
  Catalogue().SetShouldDownloadCartoonBundles(false);
  Catalogue().LoadTownItemList();
  EXPECT_EQ(Codes(TownListDataSource::Instance().OriItems()), (std::vector<std::string>{"town_a", "town_b"}));
  EXPECT_FALSE(TownListDataSource::Instance().OriItems()[0]->IsCartoonAbLoaded());
}

TEST_F(CatalogueTest, NoCachedKeyFallsBackToThePackagedList) {
  WriteEncrypted(PackagedList(), List({Element("pack_a")}).dump(), kPackagedKey);
  WriteEncrypted(CachedList(), List({Element("cache_a")}).dump(), kCachedKey);
  // The cached file itself is good, so it reports 2 (unreadable) and not 3 (absent).
  cachedKeyReply.reset();  // the host gives no reply
  Catalogue().SetShouldDownloadCartoonBundles(false);
  testing_support::LogCapture log;
  Catalogue().LoadTownItemList();
  EXPECT_EQ(Codes(TownListDataSource::Instance().OriItems()), std::vector<std::string>{"pack_a"});
  EXPECT_EQ(FileLoadStatuses(), (std::vector<int>{0, 2}));
  EXPECT_TRUE(log.Contains("the host gave no key for the cached town list"));
}

TEST_F(CatalogueTest, LoadsOnlyWhileNothingIsShown) {
  // A valid list that would load if the catalogue looked. Without it the test would pass for the
  // wrong reason.
  WriteEncrypted(PackagedList(), List({Element("pack_a")}).dump(), kPackagedKey);
  Catalogue().SetShouldDownloadCartoonBundles(false);
  auto shown = std::make_shared<TownItem>();
  shown->game_code = "town_shown";
  TownListDataSource::Instance().SetTownItems({shown}, 1);
  TownListDataSource::Instance().UpdateDivertStatus();
  Catalogue().LoadTownItemList();
  EXPECT_EQ(Codes(TownListDataSource::Instance().OriItems()), std::vector<std::string>{"town_shown"});
  // Reading a copy reports an event even when the file is missing, so no events at all means the
  // load stopped before touching either file.
  EXPECT_TRUE(events.empty());
}

// --- The downloaded list.

class DownloadedListTest : public CatalogueTest {
 protected:
  // The town list sits two levels deep, under data and result, and both levels carry a code of 0
  // for success. The lambda copies the reply because it is called after this function has
  // returned. Callers run a frame with Step() before they look at the outcome.
  void AnswerList(const json& result) {
    const std::string reply =
        json{{"code", 0}, {"data", {{"code", 0}, {"msg", "ok"}, {"result", result}}}}.dump();
    host().SetResponder("post_api", [reply](host::SimulatedHost&, const host::HostCall&) {
      return host::Reply{.sync = "", .block = reply};
    });
  }
  // Nothing for a missing file. Decrypting with the cached copy's key also checks that the
  // download was stored under that key, which the next start will ask for.
  std::optional<std::string> CachedText() const {
    if (!fs::exists(CachedList())) return std::nullopt;
    return AES::Decrypt(ReadAll(CachedList()), kCachedKey);
  }
  std::vector<std::shared_ptr<NV::GameLobby::DownloadTask>> LobbyTasks() {
    std::vector<std::shared_ptr<NV::GameLobby::DownloadTask>> out;
    for (const auto& task : DownloadManager::Instance()->Tasks())
      if (task->TaskName() == "LobbyList") out.push_back(task);
    return out;
  }
};

TEST_F(DownloadedListTest, AnAcceptedListReplacesTheCacheAndAsksForMissingBundles) {
  WriteBundle(S(), "art_b", "town_b");  // packaged: not asked for
  const json result = List({Element("town_a", "art_a"), Element("town_b", "art_b"), Element("town_c")}, 0);
  json withSignature = result;
  // An extra member of the answer that must not reach the cache: the stored document is compared
  // with the list as it was before this line.
  withSignature["_s"] = "signature";
  AnswerList(withSignature);

  Catalogue().DownloadGameLobbyResIfNeeded();
  Step();

  ASSERT_TRUE(CachedText().has_value());
  // Compared as JSON, so the order of members and the spacing do not matter.
  EXPECT_EQ(json::parse(*CachedText()), result);
  EXPECT_FALSE(fs::exists(CachedList().string() + ".tmp"));
  const auto tasks = LobbyTasks();
  ASSERT_EQ(tasks.size(), 1u);
  const auto& infos = tasks[0]->DownloadInfos();
  // Of three towns one bundle is left to fetch: art_a is nowhere, and art_b is in the package.
  ASSERT_EQ(infos.size(), 1u);  // town_c names no bundle
  EXPECT_EQ(infos[0].URL(), "http://127.0.0.1/art/art_a");
  EXPECT_EQ(infos[0].MD5(), "art_a");
  EXPECT_EQ(infos[0].DestPath(), P() + "/CartoonDatas/art_a");
  EXPECT_EQ(infos[0].ResSize(), 1234);
  EXPECT_FALSE(infos[0].FlagSDKDownload());  // the host's full downloader only on Android

  // The running lobby keeps its towns: the new list serves from the next start.
  EXPECT_TRUE(TownListDataSource::Instance().OriItems().empty());
  // Stands in for the next start, and works because no towns are shown yet. The 0 can only come
  // from the new cache, since there is no packaged list and the default is 1.
  Catalogue().LoadTownItemList();
  EXPECT_EQ(TownListDataSource::Instance().PlusSwitch(), 0);
}

TEST_F(DownloadedListTest, ARefusedListLeavesTheCacheAlone) {
  WriteEncrypted(CachedList(), List({Element("old")}).dump(), kCachedKey);
  const std::string before = ReadAll(CachedList());
  // Two ways for a transfer to succeed with an unusable list: game_items missing, and game_items
  // of the wrong type. The log capture is made anew for each, so a line from the first cannot
  // satisfy the second.
  for (const json& result : {json{{"plus_switch", 1}}, json{{"game_items", "none"}}}) {
    SCOPED_TRACE(result.dump());
    testing_support::LogCapture log;
    AnswerList(result);
    Catalogue().DownloadGameLobbyResIfNeeded();
    Step();
    EXPECT_EQ(ReadAll(CachedList()), before);
    EXPECT_TRUE(LobbyTasks().empty());
    EXPECT_TRUE(log.Contains("大厅资源下载 -- 列表下载成功但解析失败"));
  }
}

TEST_F(DownloadedListTest, AFailedWriteKeepsTheOldCache) {
  WriteEncrypted(CachedList(), List({Element("old")}).dump(), kCachedKey);
  const std::string before = ReadAll(CachedList());
  struct Row {
    const char* what;
    std::function<void()> breakIt;
    const char* line;
  };
  // Each row stops the save at a different step: opening the temporary file, getting a key,
  // encrypting with it. The outcome must be the same, because the old cache is replaced only once
  // the new text is completely written.
  const std::vector<Row> rows = {
      // The temporary file's place is taken by a folder that is not empty.
      {"the write fails", [this] { fs::create_directories(CachedList().string() + ".tmp/x"); },
       "cannot write"},
      {"the host gives no key", [this] { cachedKeyReply = ""; },
       "the host gave no key for the cached town list"},
      {"the key is not an AES key", [this] { cachedKeyReply = "short"; }, "is not an AES key"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Restored first, since the key rows change it and the rows share one fixture. breakIt then
    // adds exactly one fault.
    cachedKeyReply = kCachedKey;
    row.breakIt();
    testing_support::LogCapture log;
    // A list that would be accepted and would ask for art_new, so an empty task list afterwards
    // means the failed save stopped the callback.
    AnswerList(List({Element("new", "art_new")}));
    Catalogue().DownloadGameLobbyResIfNeeded();
    Step();
    EXPECT_EQ(ReadAll(CachedList()), before);
    EXPECT_TRUE(log.Contains(row.line));
    // The list callback ends there, before any bundle is asked for.
    EXPECT_TRUE(LobbyTasks().empty());
    std::error_code ec;
    // Removes the folder that blocked the temporary file; left there, the write would fail in the
    // later rows as well.
    fs::remove_all(CachedList().string() + ".tmp", ec);
  }
}

TEST_F(DownloadedListTest, UpdatingTheDataSourceRefreshesKnownTowns) {
  auto known = std::make_shared<TownItem>();
  known->game_code = "town_a";
  known->game_json_md5 = "old_head";
  known->game_resource_url = "http://127.0.0.1/old";
  TownListDataSource::Instance().SetTownItems({known}, 1);
  int updates = 0;
  Catalogue().OnGameListUpdate = [&] { ++updates; };

  json a = Element("town_a");
  a["game_json_md5"] = "new_head";
  a["game_resource_url"] = "http://127.0.0.1/new";
  json b = Element("town_b");
  b["game_json_md5"] = "b_head";

  // Off (the default): nothing changes and nobody hears.
  AnswerList(List({a, b}));
  Catalogue().DownloadGameLobbyResIfNeeded();
  Step();
  EXPECT_EQ(known->game_json_md5, "old_head");
  EXPECT_EQ(updates, 0);

  // The host keeps its answer from above, so the second download brings the same list and the
  // switch is the one difference.
  Catalogue().SetShouldUpdateDataSource(true);
  Catalogue().DownloadGameLobbyResIfNeeded();
  Step();
  // Read through the pointer made at the start: the town's own object is updated in place, so
  // holders of it see the new values.
  EXPECT_EQ(known->game_json_md5, "new_head");
  EXPECT_EQ(known->game_resource_url, "http://127.0.0.1/new");
  // Known towns are refreshed, but new ones are not added to a running lobby.
  EXPECT_EQ(TownListDataSource::Instance().ItemForGameID("town_b"), nullptr);
  EXPECT_EQ(updates, 1);
}

TEST_F(DownloadedListTest, BundleRequestsFollowThePlatformAndTheSwitch) {
  json playTimes;
  std::int32_t plusSwitch = 0;
  const auto items =
      ClientAssetsManager::ParseTownList(List({Element("town_a", "art_a")}).dump(), playTimes, plusSwitch);
  engine::Application::set_platform(engine::RuntimePlatform::Android);
  host().SetResponder("is_have_file_in_android_assets", [](host::SimulatedHost&, const host::HostCall&) {
    return host::Reply{.sync = host::ValueReply("false")};
  });
  // Not in the cache folder, and the host says it is not packaged either, so it counts as missing.
  const auto infos = Catalogue().MissingLobbyAssetBundles(*items);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_TRUE(infos[0].FlagSDKDownload());

  // Every bundle present: an empty task is still queued.
  WriteBundle(P(), "art_a", "town_a");
  Catalogue().DownloadLobbyAssetBundles(*items);
  ASSERT_EQ(LobbyTasks().size(), 1u);
  EXPECT_TRUE(LobbyTasks()[0]->DownloadInfos().empty());

  // Bundles not required: nothing is queued at all.
  Catalogue().SetShouldDownloadCartoonBundles(false);
  Catalogue().DownloadLobbyAssetBundles(*items);
  // Still the one task from the call before. The count would be 2 if an empty task were queued
  // here too.
  EXPECT_EQ(LobbyTasks().size(), 1u);
}

// --- Folders.

TEST_F(CatalogueTest, StartUpCreatesTheFoldersAndMovesTheOlderLayout) {
  // The older root exists and the current one does not, which is what makes the move happen; the
  // next test has both.
  const fs::path older = fs::path(P()) / "GameDatas";
  fs::create_directories(older / "town_a" / "sublist");
  std::ofstream(older / "town_a" / "sublist" / "town_a.json") << "{}";
  fs::create_directories(older / "town_a" / "bundles");
  std::ofstream(older / "town_a" / "bundles" / "a.ab") << "bundle";
  fs::create_directories(older / "town_b");
  std::ofstream(older / "town_b" / "b.ab") << "bundle";
  fs::create_directories(older / "not a code");
  std::ofstream(older / "stray.txt") << "x";

  (void)Catalogue();

  const fs::path current = fs::path(P()) / "GameDataV2";
  EXPECT_TRUE(fs::exists(current / "town_a" / "sublist" / "town_a.json"));
  // The town's "sublist" folder keeps its place, while its other content goes one level down into
  // "resfile". So "town_a/bundles/a.ab" becomes "town_a/resfile/bundles/a.ab", and the loose
  // "town_b/b.ab" becomes "town_b/resfile/b.ab".
  EXPECT_TRUE(fs::exists(current / "town_a" / "resfile" / "bundles" / "a.ab"));
  EXPECT_FALSE(fs::exists(current / "town_a" / "resfile" / "sublist"));
  EXPECT_TRUE(fs::exists(current / "town_b" / "resfile" / "b.ab"));
  EXPECT_FALSE(fs::exists(current / "not a code"));
  // The whole older root goes, including what was not moved: the folder whose name is no town code
  // and the stray file.
  EXPECT_FALSE(fs::exists(older));
  // The folders the catalogue needs, made through the host (the UI folder is not one of them).
  EXPECT_TRUE(fs::is_directory(fs::path(P()) / "App" / "res" / "game_list"));
  EXPECT_TRUE(fs::is_directory(fs::path(P()) / "CartoonDatas"));
  EXPECT_EQ(host().CallCount("create_folder"), 2);
  // The UI root is built.
  EXPECT_NE(RLFramework::UIManager::Instance().UIRoot(), nullptr);
}

TEST_F(CatalogueTest, WithTheCurrentRootTheOlderOneIsOnlyDeleted) {
  fs::create_directories(fs::path(P()) / "GameDatas" / "town_a");
  fs::create_directories(fs::path(P()) / "GameDataV2" / "town_b");
  (void)Catalogue();
  EXPECT_FALSE(fs::exists(fs::path(P()) / "GameDatas"));
  // Towns of the older root are not merged in once the current root exists, so anything left in
  // the older one is lost.
  EXPECT_FALSE(fs::exists(fs::path(P()) / "GameDataV2" / "town_a"));
  EXPECT_TRUE(fs::exists(fs::path(P()) / "GameDataV2" / "town_b"));
}

// --- Toasts.

class ToastDoorTest : public CatalogueTest {
 protected:
  // Each button records its own word, so the tests can tell which action ran, how often, and that
  // none ran for a refused toast.
  GeneralToastUI* Open(const std::string& source) {
    return Catalogue().OpenToastUI(
        "message", "OK", [this] { handled.push_back("ok"); }, [this] { handled.push_back("close"); }, true,
        source);
  }
  // The close button, then frames until the dismiss animation has ended and the toast is gone.
  void Dismiss(GeneralToastUI* toast) {
    ASSERT_NE(toast, nullptr);
    // The toast is destroyed during the loop, so a plain pointer would dangle. The Ref turns false
    // then, which ends the loop early; the limit is 40 steps of 0.02 s, or 0.8 s.
    engine::Ref<GeneralToastUI> alive(toast);
    toast->OnClickClose();
    for (int i = 0; i < 40 && alive; ++i) Step(0.02);
    ASSERT_FALSE(alive);
  }
  std::vector<std::string> handled;
};

TEST_F(ToastDoorTest, OneToastAtATime) {
  GeneralToastUI* first = Open("Lobby");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Catalogue().IsToastShown());
  // Refused because a toast is showing, whatever the source. This kind of refusal runs no action,
  // unlike the refusal by time in the next test, which runs the close action.
  EXPECT_EQ(Open("Lobby"), nullptr);
  EXPECT_EQ(Open(""), nullptr);
  EXPECT_TRUE(handled.empty());  // a refused toast calls nothing
  Dismiss(first);
  EXPECT_EQ(handled, std::vector<std::string>{"close"});
  EXPECT_FALSE(Catalogue().IsToastShown());
}

TEST_F(ToastDoorTest, ASourceIsSuppressedForASecondAfterItsToast) {
  Dismiss(Open("Lobby"));
  // Dismissing the first toast has already recorded a "close"; without this the check below would
  // count it.
  handled.clear();
  // Within the window: suppressed, its close action runs, and the window starts again.
  Step(0.6);
  EXPECT_EQ(Open("Lobby"), nullptr);
  EXPECT_EQ(handled, std::vector<std::string>{"close"});
  // Now 1.2 s after the first toast but 0.6 s after the refused attempt. The refusal shows that
  // the attempt restarted the one-second window.
  Step(0.6);
  EXPECT_EQ(Open("Lobby"), nullptr);
  // Other sources and the empty source are not held back.
  GeneralToastUI* other = Open("ParentsCenter");
  ASSERT_NE(other, nullptr);
  Dismiss(other);
  GeneralToastUI* unnamed = Open("");
  ASSERT_NE(unnamed, nullptr);
  Dismiss(unnamed);
  EXPECT_NE(Open(""), nullptr);  // never suppressed by time
}

TEST_F(ToastDoorTest, WindowEndsAfterASecondOrOnReset) {
  Dismiss(Open("Lobby"));
  // Just over the one-second window, with no attempt in between that would restart it.
  Step(1.05);
  GeneralToastUI* later = Open("Lobby");
  ASSERT_NE(later, nullptr);
  Dismiss(later);
  // Called right after a dismissal, while the window would still hold the source back, so the next
  // toast can open only because of the reset.
  Catalogue().ResetToastUISource("Lobby");
  EXPECT_NE(Open("Lobby"), nullptr);
}

TEST_F(ToastDoorTest, AToastClosedAnyOtherWayFreesTheDoor) {
  // Each row ends the toast without its buttons. The door has to notice that the toast is gone,
  // since no handler tells it.
  struct Row {
    const char* what;
    std::function<void(GeneralToastUI*)> close;
  };
  const std::vector<Row> rows = {
      {"its layer is cleared", [](GeneralToastUI*) { RLFramework::UIManager::Instance().CloseAll(); }},
      {"dismissed without a handler",
       [this](GeneralToastUI* t) {
         t->CloseWithoutCallback();
         // One second of frames, 20 steps of 0.05 s, for the dismiss animation to finish.
         for (int i = 0; i < 20; ++i) Step(0.05);
       }},
      {"its object is destroyed",
       [](GeneralToastUI* t) { engine::Object::DestroyImmediate(t->gameObject()); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    handled.clear();
    // The empty source is not held back by time, so a refusal further down could only mean that
    // the door still believes a toast is showing.
    GeneralToastUI* toast = Open("");
    ASSERT_NE(toast, nullptr);
    row.close(toast);
    Step();
    EXPECT_FALSE(Catalogue().IsToastShown());
    GeneralToastUI* next = Open("");
    ASSERT_NE(next, nullptr) << "the door stayed shut";
    // Clears the second toast so the next row starts with an open door. The check after it covers
    // both toasts: none of these ways out runs an action.
    RLFramework::UIManager::Instance().CloseAll();
    EXPECT_TRUE(handled.empty());
  }
}

TEST_F(ToastDoorTest, TheLobbysToastsComeThroughTheDoor) {
  (void)Catalogue();
  // Connects the lobby's static OpenToastUI to the catalogue. TearDown clears that hook again, so
  // it does not outlast the test.
  NV::GameLobby::InstallTowns();
  GeneralToastUI* first = GeneralToastUI::OpenToastUI("a", "OK", nullptr, nullptr, true, "Lobby");
  ASSERT_NE(first, nullptr);
  // The second call goes through the static function, not the catalogue, and is refused by the
  // same rule; the first toast keeps its text.
  EXPECT_EQ(GeneralToastUI::OpenToastUI("b", "OK", nullptr, nullptr, true, "Lobby"), nullptr);
  EXPECT_EQ(first->WarningText(), "a");
}

}  // namespace
