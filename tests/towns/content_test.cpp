// The sample towns' built content: what the content server serves, what the app package ships, and the
// towns themselves, started the way the lobby starts a town.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Msg.h"
#include "core/MsgHandler.h"
#include "core/MsgType.h"
#include "core/Res.h"
#include "core/ResLoader.h"
#include "core/ZipHelper.h"
#include "extensions/ExtensionTypes.h"
#include "lobby/AES.h"
#include "lobby/LobbyScriptCalls.h"
#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/md5.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/prefab.h"
#include "platform/engine/settings.h"
#include "platform/engine/text_asset.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skeleton_data_asset.h"
#include "platform/skeleton/skeleton_types.h"
#include "script/ILGlobal.h"
#include "script/ScriptBindings.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using NV::Game::Core::ResLoader;

const fs::path kContent = LOBBY_CONTENT_DIR;
const fs::path kPackage = LOBBY_APP_PACKAGE_DIR;
const fs::path kHistory = LOBBY_CONTENT_HISTORY_DIR;
const fs::path kDlls = LOBBY_SAMPLE_TOWN_DLLS;
// The towns in list order; the promotion items stand between them, each at its place in the list.
const char* const kTowns[] = {"town_meadow", "town_harbor", "town_barn",   "town_treehouse",
                              "town_tower",  "town_bakery", "town_rocket", "town_pond"};
const char* const kPackagedTowns[] = {"town_harbor", "town_treehouse", "town_bakery"};
struct Promotion {
  const char* code;
  std::size_t at;  // its index in the served list
  bool card;       // whether it brings its own pop-up card; "town_tolvik"'s pop-up has a fixed layout
};
const Promotion kPromotions[] = {{"town_paintbox", 4, true}, {"town_tolvik", 6, false}};

const Promotion* PromotionAt(std::size_t i) {
  for (const Promotion& p : kPromotions)
    if (p.at == i) return &p;
  return nullptr;
}

bool IsPackaged(const std::string& code) {
  return std::find(std::begin(kPackagedTowns), std::end(kPackagedTowns), code) != std::end(kPackagedTowns);
}

// Any recipe file below `root` (the build renders every one and ships none).
std::vector<std::string> RecipesUnder(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename().string().ends_with(".art.json"))
      found.push_back(e.path().string());
  return found;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return std::move(ss).str();
}

std::vector<std::uint8_t> Bytes(const fs::path& file) {
  const std::string s = Read(file);
  return {s.begin(), s.end()};
}

// Every file under `root`, relative path -> bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[e.path().lexically_relative(root).generic_string()] = Read(e.path());
  return files;
}

json Head(const std::string& code) {
  return json::parse(Read(kContent / "towns" / code / "sublist" / (code + ".json")));
}

// The town list as the content server sends it (the server's answer, "result" inside).
json ServedList() {
  return json::parse(Read(kContent / "api/client/game/v1/list.json"));
}

// Every captured line, for failure messages.
std::string Lines(const testing_support::LogCapture& log) {
  std::string all;
  for (const auto& line : log.lines()) all += line.text + "\n";
  return all;
}

class ContentTest : public testing_support::EngineTest {};

// ---------------------------------------------------------------------------------------------------
// What the content server serves

TEST_F(ContentTest, HeadsDescribeExactlyTheFilesOfTheirPackage) {
  for (const std::string code : kTowns) {
    SCOPED_TRACE(code);
    const fs::path town = kContent / "towns" / code;
    const json head = Head(code);
    EXPECT_EQ(head["name"], code);  // the integrity check looks for the files under this name
    ASSERT_TRUE(head["zip"].is_array());
    EXPECT_EQ(head["zip"][0], "resfile.zip");
    EXPECT_EQ(head["zip"][1].get<std::uint64_t>(), fs::file_size(town / "zip/resfile.zip"));

    // The lobby's own parse of the head, and every row against the single file served for it.
    const auto manifest = ResLoader::SerializeManifest(code, Read(town / "sublist" / (code + ".json")));
    ASSERT_TRUE(manifest.reslist && manifest.reshash && manifest.scene && manifest.assembly);
    ASSERT_EQ(manifest.reslist->size(), head["reslist"].size()) << "the parse stopped early";
    std::set<std::string> listed;
    for (const auto& row : *manifest.reslist) {
      listed.insert(row.name);
      ASSERT_TRUE(fs::exists(town / "resfile" / row.name)) << row.name;
      EXPECT_EQ(static_cast<std::uintmax_t>(row.size), fs::file_size(town / "resfile" / row.name))
          << row.name;
      // Package files live in sub-folders, so that the parents' area can offer to delete the town.
      EXPECT_NE(row.name.find('/'), std::string::npos) << row.name;
    }
    ASSERT_TRUE(manifest.reshash->count(*manifest.scene));
    ASSERT_TRUE(manifest.reshash->count(*manifest.assembly));
    EXPECT_EQ(manifest.reshash->at(*manifest.assembly).name, "code/" + code + ".dll");

    // The whole zip holds every listed file, byte for byte, at its path relative to resfile.
    const fs::path unpacked = tempDir() / code;
    ASSERT_TRUE(NV::Game::Core::ZipHelper::UnzipFile((town / "zip/resfile.zip").string(), unpacked.string()));
    const auto zipped = Tree(unpacked);
    EXPECT_EQ(zipped.size(), listed.size());
    for (const auto& name : listed) EXPECT_EQ(zipped.at(name), Read(town / "resfile" / name)) << name;
  }
}

// Each bundle's row lists, as dependencies, exactly the bundles its file says it needs: the loader loads
// only what the row lists.
TEST_F(ContentTest, BundleRowsListTheDependenciesTheirFilesDeclare) {
  for (const std::string code : kTowns) {
    SCOPED_TRACE(code);
    const auto manifest =
        ResLoader::SerializeManifest(code, Read(kContent / "towns" / code / "sublist" / (code + ".json")));
    ASSERT_TRUE(manifest.reslist);
    for (const auto& row : *manifest.reslist) {
      if (row.name.ends_with(".dll")) continue;
      auto bundle =
          engine::AssetBundle::LoadFromFile((kContent / "towns" / code / "resfile" / row.name).string());
      ASSERT_TRUE(bundle) << row.name;
      EXPECT_EQ(bundle->GetAllDependencies(), row.deps.value_or(std::vector<std::string>{})) << row.name;
      // Every asset of the bundle is found through the asset table, in this bundle.
      for (const auto& asset : bundle->GetAllAssetNames())
        EXPECT_EQ(manifest.reshash->at(asset).name, row.name) << asset;
      bundle->Unload(true);
    }
  }
}

// The patch chain of the town that has an update: an install made at the first version fetches the
// rows after its own, and the patched files are exactly the current package.
TEST_F(ContentTest, PatchesTakeAnOlderInstallToTheCurrentPackage) {
  const std::string code = "town_meadow";
  const json head = Head(code);
  std::vector<std::string> versions;
  for (const auto& e : fs::directory_iterator(kHistory / code))
    versions.push_back(e.path().filename().string());
  std::sort(versions.begin(), versions.end());
  ASSERT_EQ(versions.size(), 2u);

  // One row per version, oldest first, named by the package version "time" gives.
  ASSERT_EQ(head["patch_list"].size(), versions.size());
  for (std::size_t i = 0; i < versions.size(); ++i) EXPECT_EQ(head["patch_list"][i][0], versions[i]);
  EXPECT_EQ(head["patch_list"].back()[0], "20240715090000");
  const json old_head = json::parse(Read(kHistory / code / versions[0] / "sublist" / (code + ".json")));
  EXPECT_EQ(old_head["time"], "2024-06-01 12:30:45");

  // Install the old version, then lay the patches after its row over it, in order.
  const fs::path resfile = tempDir() / "resfile";
  ASSERT_TRUE(NV::Game::Core::ZipHelper::UnzipFile(
      (kHistory / code / versions[0] / "zip/resfile.zip").string(), resfile.string()));
  std::uint64_t patch_total = 0;
  for (std::size_t i = 1; i < versions.size(); ++i) {
    const fs::path patch = kContent / "towns" / code / "patch" / (versions[i] + ".zip");
    ASSERT_TRUE(fs::exists(patch));
    EXPECT_EQ(head["patch_list"][i][1].get<std::uint64_t>(), fs::file_size(patch));
    patch_total += fs::file_size(patch);
    ASSERT_TRUE(NV::Game::Core::ZipHelper::UnzipFile(patch.string(), resfile.string()));
  }
  // Otherwise the lobby would fetch the whole zip instead.
  EXPECT_GT(patch_total, 0u);
  EXPECT_LT(patch_total, head["zip"][1].get<std::uint64_t>());
  EXPECT_EQ(Tree(resfile), Tree(kContent / "towns" / code / "resfile"));
}

TEST_F(ContentTest, TownListPointsAtWhatIsServed) {
  const json reply = ServedList();
  EXPECT_EQ(reply["code"], 0);
  EXPECT_EQ(reply["msg"], "ok");
  const json& items = reply["result"]["game_items"];
  ASSERT_EQ(items.size(), std::size(kTowns) + std::size(kPromotions));
  std::size_t town = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const json& item = items[i];
    const std::string art_md5 = item["cartoon_resource_md5"];
    const std::string art = Read(kContent / "cartoon" / art_md5);
    EXPECT_EQ(engine::Md5Hex(art), art_md5);  // the art's file name is its own digest
    EXPECT_EQ(item["cartoon_resource_size"].get<std::size_t>(), art.size());
    const std::string art_url = item["cartoon_resource_url"];
    EXPECT_TRUE(art_url.ends_with("/cartoon/" + art_md5)) << art_url;
    if (const Promotion* promotion = PromotionAt(i)) {
      // A sister-app item: no package, and what its pop-up opens.
      SCOPED_TRACE(promotion->code);
      EXPECT_EQ(item["game_code"], promotion->code);
      EXPECT_EQ(item["item_type"], 1);
      EXPECT_FALSE(item.value("diverted_app_bundle_id", "").empty());
      EXPECT_FALSE(item.value("diverted_store_id", "").empty());
      EXPECT_FALSE(item.contains("game_json_md5"));
      EXPECT_FALSE(fs::exists(kContent / "towns" / promotion->code));
      continue;
    }
    const std::string code = kTowns[town++];
    SCOPED_TRACE(code);
    EXPECT_EQ(item["game_code"], code);
    EXPECT_EQ(item["item_type"], 0);
    EXPECT_EQ(item["game_json_md5"],
              engine::Md5Hex(Read(kContent / "towns" / code / "sublist" / (code + ".json"))));
    // Addresses under one base, as the server lays out its folder.
    const std::string url = item["game_resource_url"];
    const std::string base = url.substr(0, url.size() - ("/towns/" + code).size());
    EXPECT_EQ(url, base + "/towns/" + code);
    EXPECT_EQ(art_url, base + "/cartoon/" + art_md5);
  }
}

// Every recipe is drawn into the PNG it names; no recipe is served or shipped.
TEST_F(ContentTest, EveryRecipeIsRenderedAndNoneShips) {
  EXPECT_EQ(RecipesUnder(kContent), std::vector<std::string>{});
  EXPECT_EQ(RecipesUnder(kPackage), std::vector<std::string>{});
  std::vector<fs::path> bundles;
  for (const auto& e : fs::directory_iterator(kContent / "cartoon")) bundles.push_back(e.path());
  for (const std::string code : kTowns)
    for (const auto& e : fs::recursive_directory_iterator(kContent / "towns" / code / "resfile"))
      if (e.path().extension() == ".bundle") bundles.push_back(e.path());
  for (const fs::path& file : bundles) {
    auto bundle = engine::AssetBundle::LoadFromFile(file.string());
    ASSERT_TRUE(bundle) << file;
    for (const auto& asset : bundle->GetAllAssetNames())
      EXPECT_FALSE(asset.ends_with(".art.json") || asset.ends_with(".art")) << file << ": " << asset;
    bundle->Unload(true);
  }
}

// ---------------------------------------------------------------------------------------------------
// What the app package ships

TEST_F(ContentTest, PackagedListDecryptsWithTheHostKeyToTheServedList) {
  ASSERT_TRUE(engine::Settings::Load((kPackage / "settings.json").string()));
  const std::string cipher = Read(kPackage / "game_config.txt");
  EXPECT_EQ(cipher.find_first_of("\r\n"), std::string::npos) << "one line of Base64";
  const auto text = NV::GameLobby::AES::Decrypt(cipher, engine::Settings::Require("host.keys.nuko_key"));
  ASSERT_TRUE(text);
  const json list = json::parse(*text, nullptr, false);
  ASSERT_FALSE(list.is_discarded());
  EXPECT_EQ(list, ServedList()["result"]);
  EXPECT_FALSE(NV::GameLobby::AES::Decrypt(cipher, "0123456789abcdef")) << "not readable under another key";
  for (const json& item : list["game_items"]) {
    const std::string md5 = item["cartoon_resource_md5"];
    EXPECT_EQ(Read(kPackage / "CartoonDatas" / md5), Read(kContent / "cartoon" / md5)) << item["game_code"];
  }
  // The package is a whole resources folder, not just the towns.
  EXPECT_TRUE(fs::exists(kPackage / "settings.json"));
}

// Packaged towns are whole under both platform folders; towns to download and the promotion item are
// not in the package at all.
TEST_F(ContentTest, PackagedTownsAreCompleteUnderEveryPlatformFolder) {
  for (const std::string code : kTowns) {
    SCOPED_TRACE(code);
    if (!IsPackaged(code)) {
      EXPECT_FALSE(fs::exists(kPackage / "GameDatas" / code));
      continue;
    }
    const std::string head = Read(kContent / "towns" / code / "sublist" / (code + ".json"));
    const auto manifest = ResLoader::SerializeManifest(code, head);
    ASSERT_TRUE(manifest.reslist);
    for (const char* os : {"android", "ios"}) {
      SCOPED_TRACE(os);
      const fs::path town = kPackage / "GameDatas" / code / os;
      EXPECT_EQ(Read(town / "sublist" / engine::Md5Hex(head)), head);
      EXPECT_EQ(Read(town / "sublist" / (code + ".json")), head);
      for (const auto& row : *manifest.reslist)
        EXPECT_EQ(Read(town / "resfile" / row.name), Read(kContent / "towns" / code / "resfile" / row.name))
            << row.name;
    }
  }
  for (const Promotion& promotion : kPromotions)
    EXPECT_FALSE(fs::exists(kPackage / "GameDatas" / promotion.code)) << promotion.code;
}

// The promotion items are in the packaged list too, and each one's pop-up ships with the app: a card
// whose every reference resolves among the packaged resources, or, for "town_tolvik", the app's own fixed
// pop-up, which opens the sister app that the item names (the promotion rules ask the host about that app).
TEST_F(ContentTest, PromotionItemsShipWithTheirPopUps) {
  ASSERT_TRUE(engine::Settings::Load((kPackage / "settings.json").string()));
  const auto text = NV::GameLobby::AES::Decrypt(Read(kPackage / "game_config.txt"),
                                                engine::Settings::Require("host.keys.nuko_key"));
  ASSERT_TRUE(text);
  const json list = json::parse(*text);
  const fs::path alert = kPackage / "UI/DivertAlertUI";
  for (const Promotion& p : kPromotions) {
    SCOPED_TRACE(p.code);
    const auto promotion = std::find_if(list["game_items"].begin(), list["game_items"].end(),
                                        [&](const json& item) { return item["game_code"] == p.code; });
    ASSERT_NE(promotion, list["game_items"].end());
    EXPECT_EQ((*promotion)["item_type"], 1);
    EXPECT_EQ(static_cast<std::size_t>(promotion - list["game_items"].begin()), p.at);

    std::vector<std::string> cards;
    for (const auto& e : fs::directory_iterator(alert))
      if (e.path().filename().string().starts_with(std::string(p.code) + "_alert")) cards.push_back(e.path());
    if (!p.card) {
      EXPECT_EQ(cards, std::vector<std::string>{}) << "its pop-up takes no card";
      EXPECT_TRUE(fs::is_regular_file(alert / "DivertTolvikAlertUI.prefab.json"));
      EXPECT_EQ((*promotion)["diverted_app_bundle_id"], "com.plumio.nukotolvik");
      continue;
    }
    const json popup = json::parse(Read(alert / (std::string(p.code) + "_alert.prefab.json")));
    std::set<std::string> names;
    std::function<void(const json&)> walk = [&](const json& objects) {
      for (const json& o : objects) {
        names.insert(o.value("name", ""));
        if (o.contains("components"))
          for (const json& c : o["components"])
            if (c.contains("fields") && c["fields"].contains("sprite")) {
              const std::string asset = c["fields"]["sprite"]["$asset"];
              EXPECT_TRUE(fs::is_regular_file(kPackage / (asset + ".png"))) << asset;
            }
        if (o.contains("children")) walk(o["children"]);
      }
    };
    walk(popup["objects"]);
    EXPECT_TRUE(names.count("BtnClose"));
    EXPECT_TRUE(names.count("BtnPlay"));
  }
}

// ---------------------------------------------------------------------------------------------------
// The art the lobby looks for

TEST_F(ContentTest, ArtBundlesHoldThePagesAndRowTheLobbyLooksFor) {
  skeleton::RegisterSkeletonTypes();
  NV::Third::Extension::RegisterExtensionTypes();
  const json served = ServedList();
  for (const json& item : served["result"]["game_items"]) {
    const std::string code = item["game_code"];
    SCOPED_TRACE(code);
    auto art = engine::AssetBundle::LoadFromFile(
        (kContent / "cartoon" / item["cartoon_resource_md5"].get<std::string>()).string());
    ASSERT_TRUE(art);
    EXPECT_TRUE(art->GetAllDependencies().empty()) << "art bundles open on their own";
    const std::string folder = "Assets/App/res/game_list/" + code + "/";
    const bool promotion = item["item_type"] == 1;
    std::string row = code;
    row.replace(0, 5, "game_");  // "town_x" -> "game_x"
    EXPECT_TRUE(art->Contains(folder + "bubble.png"));

    // The town button's skeleton plays every state of the cell, and each attachment's art is in the
    // bundle.
    auto button = std::dynamic_pointer_cast<skeleton::SkeletonDataAsset>(
        art->LoadAsset(folder + "button.skeleton.json", "SkeletonDataAsset"));
    ASSERT_TRUE(button && button->skeletonData());
    for (const char* animation : {"loading2", "loading1", "show_play", "idle_play", "idle_download"})
      EXPECT_TRUE(button->skeletonData()->FindAnimation(animation)) << animation;
    for (const char* skeleton_file : {"button.skeleton.json", "town.skeleton.json"}) {
      auto file =
          std::dynamic_pointer_cast<engine::TextAsset>(art->LoadAsset(folder + skeleton_file, "TextAsset"));
      ASSERT_TRUE(file) << skeleton_file;
      const json doc = json::parse(file->text(), nullptr, false);
      ASSERT_FALSE(doc.is_discarded()) << skeleton_file;
      for (const json& skin : doc["skins"])
        for (const json& a : skin["attachments"])
          EXPECT_TRUE(art->Contains(folder + a["path"].get<std::string>() + ".png")) << a["path"];
    }

    struct Page {
      std::string prefab;
      std::vector<std::string> paths;  // objects found below the root by path
    };
    std::vector<Page> pages = {
        {code + ".prefab",
         {"spine", "btn_town", "btn_town/btn_spine", "btn_town/btn_spine/text_progress",
          "btn_town/btn_spine/text_size", "effect"}},
        {code + "_back.prefab", {"Image"}},
    };
    if (promotion) {
      // The art variant a promotion shows when its A/B resource asks for it.
      pages.push_back({code + "_b.prefab",
                       {"spine", "btn_town", "btn_town/btn_spine", "btn_town/btn_spine/text_progress",
                        "btn_town/btn_spine/text_size", "effect"}});
    } else {
      pages.push_back({row + ".prefab",
                       {"TextResSize", "AllBtns/BtnDownload", "AllBtns/ObjLoading/ImgProgress",
                        "AllBtns/ObjLoading/TextProgress", "AllBtns/ObjDelete/BtnDelete",
                        "AllBtns/ObjDelete/BtnConfirm", "ImgCrossLine"}});
    }
    testing_support::LogCapture log;
    for (const Page& page : pages) {
      auto prefab = std::dynamic_pointer_cast<engine::Prefab>(art->LoadAsset(folder + page.prefab, "Prefab"));
      ASSERT_TRUE(prefab) << page.prefab;
      engine::GameObject* copy = engine::Instantiate(*prefab);
      ASSERT_TRUE(copy) << page.prefab;
      for (const auto& path : page.paths)
        EXPECT_TRUE(copy->transform()->Find(path)) << page.prefab << ": " << path;
      if (page.prefab.ends_with("_back.prefab")) continue;
      // The cell's town button is big enough for a small finger, and the page carries the town's voice.
      if (auto* btn = copy->transform()->Find("btn_town")) {
        auto* rect = dynamic_cast<engine::RectTransform*>(btn);
        ASSERT_TRUE(rect);
        EXPECT_GE(rect->sizeDelta().y, 180.0f) << page.prefab;
      }
      if (!page.prefab.starts_with("game_")) {
        EXPECT_TRUE(copy->GetComponent<engine::AudioSource>()) << page.prefab;
      }
    }
    EXPECT_EQ(log.Count(engine::LogType::Error), 0) << "every reference of the art resolves";
    art->Unload(true);
  }
}

// ---------------------------------------------------------------------------------------------------
// The towns themselves

class TownRunTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    NV::GameLobby::OfferLobbyScriptServices();
    NV::Plugin::IL::ILGlobal::Configure({.api_assembly = LOBBY_CONTENT_SCRIPTAPI_DLL});
  }
  void TearDown() override {
    ResLoader::Clear();
    NV::Game::Core::Msg::getInstance().Cleanup();
    ContentTest::TearDown();
  }

  // Starts the town installed in `resfile` from `head` as the lobby's town loader does: the asset table,
  // the assembly through the runtime's check, then the scene. True when the scene has loaded.
  bool Start(const fs::path& resfile, const std::string& head) {
    const auto manifest = ResLoader::SerializeManifest("", head);
    if (!manifest.reshash || !manifest.scene || !manifest.assembly) return false;
    ResLoader::Init(resfile.string(), (tempDir() / "no-package").string(), true, "http://127.0.0.1:1",
                    *manifest.name, "ios");
    NV::Game::Core::Res::FileExistsDelegate = [](const std::string& p) { return fs::is_regular_file(p); };
    NV::Game::Core::Res::SetResHash(*manifest.reshash);
    auto* domain = NV::Plugin::IL::ILGlobal::AppDomain();
    if (!domain) return false;
    NV::Plugin::IL::ScriptBindings::Register(*domain);
    const auto dll = NV::Game::Core::Res::GetDllWithPath(*manifest.assembly);
    if (!dll || !NV::Plugin::IL::ILGlobal::Load(Bytes(resfile / *dll))) return false;
    bool loaded = false;
    NV::Game::Core::Res::LoadScene(*manifest.scene, false, {}, {}, [&](bool ok) { loaded = ok; });
    for (int i = 0; i < 10 && !loaded; ++i) Step(1.0 / 30);
    return loaded;
  }
};

// Each town runs its scripts from its scene: the authored fields are restored, an asset comes from a
// bundle with a dependency, a routine and a timed call run, two scripts talk over the bus, and the town
// sends "gohome" exactly once after its frames. Rows: the current package of each town, and the meadow
// as it was before its update (with the values of that version).
TEST_F(TownRunTest, SampleTownsPlayAndSendTheChildHome) {
  struct Row {
    std::string code;
    std::string version;             // empty: the package the server serves now
    std::vector<std::string> lines;  // in this order among the town's log lines
  };
  const Row rows[] = {
      {"town_meadow",
       "",
       {"[town_meadow] Welcome back to the meadow!", "[town_meadow] planted Flower(Clone)",
        "[town_meadow] grown for 3 frames", "[town_meadow] bloom with 4 petals for Bee",
        "[town_meadow] the bee visits 4 petals", "[town_meadow] the bee says bzzbzzbzzbzz",
        "[town_meadow] going home after 40 frames"}},
      {"town_meadow",
       "20240601123045",
       {"[town_meadow] Good morning, meadow!", "[town_meadow] planted Flower(Clone)",
        "[town_meadow] bloom with 3 petals for Bee", "[town_meadow] the bee says bzzbzzbzz",
        "[town_meadow] going home after 30 frames"}},
      {"town_harbor",
       "",
       {"[town_harbor] lamp lit: Lamp(Clone)", "[town_harbor] beam sweep 1", "[town_harbor] beam sweep 3",
        "[town_harbor] horn: ahoy to Boat", "[town_harbor] the boat heard ahoy and sails to Pier",
        "[town_harbor] boat docked at berth 2", "[town_harbor] going home after"}},
      {"town_barn",
       "",
       {"[town_barn] Cluck cluck", "[town_barn] the hen hops 1", "[town_barn] going home after 5 beats"}},
      {"town_treehouse",
       "",
       {"[town_treehouse] Tweet!", "[town_treehouse] the bird flies past the tree house 1",
        "[town_treehouse] going home after 5 beats"}},
      {"town_tower",
       "",
       {"[town_tower] Tick tock", "[town_tower] the clock strikes 1",
        "[town_tower] going home after 5 beats"}},
      {"town_bakery",
       "",
       {"[town_bakery] Mmm", "[town_bakery] the cake rises 1", "[town_bakery] going home after 5 beats"}},
      {"town_rocket",
       "",
       {"[town_rocket] Three, two, one", "[town_rocket] the rocket climbs 1",
        "[town_rocket] going home after 5 beats"}},
      {"town_pond",
       "",
       {"[town_pond] Quack!", "[town_pond] the duck paddles 1", "[town_pond] going home after 5 beats"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code + " " + row.version);
    fs::path resfile = kContent / "towns" / row.code / "resfile";
    std::string head = Read(kContent / "towns" / row.code / "sublist" / (row.code + ".json"));
    if (!row.version.empty()) {
      const fs::path old = kHistory / row.code / row.version;
      resfile = tempDir() / (row.code + "-" + row.version);
      ASSERT_TRUE(NV::Game::Core::ZipHelper::UnzipFile((old / "zip/resfile.zip").string(), resfile.string()));
      head = Read(old / "sublist" / (row.code + ".json"));
    }
    testing_support::LogCapture log;
    int home = 0;
    auto handler = NV::Game::Core::MsgHandler::Make([&](const std::string&) { ++home; });
    ASSERT_TRUE(Start(resfile, head));
    NV::Game::Core::Msg::getInstance().AddMsgListener(NV::Game::Core::MsgType::HOME, handler);
    StepFrames(120, 1.0 / 30);
    EXPECT_EQ(home, 1);

    std::vector<std::string> town_lines;
    for (const auto& line : log.lines())
      if (line.text.starts_with("[" + row.code + "]")) town_lines.push_back(line.text);
    auto at = town_lines.begin();
    for (const auto& expected : row.lines) {
      at = std::find_if(at, town_lines.end(), [&](const std::string& l) { return l.starts_with(expected); });
      ASSERT_NE(at, town_lines.end()) << "missing or out of order: " << expected << "\nin:\n" << Lines(log);
    }
    EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0);

    NV::Game::Core::Msg::getInstance().RemoveMsgListener(NV::Game::Core::MsgType::HOME, handler);
    ResLoader::Clear();
  }
}

// A town's compiled assembly must pass the runtime's check on its own, as the lobby loads it.
TEST_F(TownRunTest, SampleAssembliesPassTheScriptCheck) {
  for (const std::string code : kTowns) {
    EXPECT_TRUE(
        NV::Plugin::IL::ILGlobal::Load(Bytes(kContent / "towns" / code / "resfile/code" / (code + ".dll"))))
        << code;
    NV::Plugin::IL::ILGlobal::Clear();
  }
}

}  // namespace
