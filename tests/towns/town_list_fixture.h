#pragma once
// The town list on a 2494 x 1536 overlay canvas with an event system, over the delivery fixture: towns
// whose page art is packed into art bundles in the app package (S/"CartoonDatas"/<code>"_art"), heads
// and installed files written by hand, the video-button template among the packaged resources, and the
// list's own template (fixtures/TownList.prefab.json) with every wired field of the view.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "extensions/ExtensionTypes.h"
#include "lobby/SystemConfig.h"
#include "platform/engine/bundle/bundle_packer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/prefab.h"
#include "platform/engine/settings.h"
#include "platform/engine/transform.h"
#include "platform/skeleton/skeleton_types.h"
#include "tests/common/ui_scene.h"
#include "tests/towns/download_fixture.h"
#include "towns/TownCell.h"
#include "towns/TownItem.h"
#include "towns/TownListDataSource.h"
#include "towns/TownListMono.h"
#include "towns/TownsTypes.h"

namespace towns_testing {

// What a town's page art holds besides the usual children.
struct ArtOptions {
  bool night = false;        // a "flag_night" child
  bool ignoreNight = false;  // a "flag_ignore_night" child
  bool variantB = false;     // also "<code>_b.prefab", marked by a child "variant_b"
};

class TownListTest : public DownloadTest, protected testing_support::UiScene {
 protected:
  // The screen, in pixels; the canvas maps one pixel to one unit.
  virtual engine::Vector2 ScreenSize() const { return {2494, 1536}; }

  void Configure(engine::EngineSettings& settings) override {
    DownloadTest::Configure(settings);
    settings.screen_width = static_cast<int>(ScreenSize().x);
    settings.screen_height = static_cast<int>(ScreenSize().y);
  }

  void SetUp() override {
    DownloadTest::SetUp();
    skeleton::RegisterSkeletonTypes();
    NV::Third::Extension::RegisterExtensionTypes();
    NV::GameLobby::RegisterTownsTypes();
    canvas = MakeCanvas();
    MakeEventSystem();
    Step();
  }

  void TearDown() override {
    NV::GameLobby::TownListDataSource::hasPromotion = nullptr;
    NV::GameLobby::TownListMono::ClearSlots();
    NV::GameLobby::TownCell::ClearSlots();
    DownloadTest::TearDown();
  }

  static std::string Code(int i) { return "town_" + std::to_string(i / 10) + std::to_string(i % 10); }

  // The art bundle of `code` in the package: front art, back art and the two skeletons.
  void WriteArtBundle(const std::string& code, ArtOptions options = {}) {
    const std::filesystem::path folder = tempDir() / "art" / code;
    Write(folder / "button.skeleton.json", R"({"format": "lobby-skeleton", "version": 1,
 "animations": [{"name": "idle_download", "duration": 1.0}, {"name": "loading2", "duration": 0.5},
                {"name": "loading1", "duration": 1.0}, {"name": "show_play", "duration": 0.4},
                {"name": "idle_play", "duration": 1.0}], "mix": {"default": 0.1}})");
    Write(folder / "town.skeleton.json", R"({"format": "lobby-skeleton", "version": 1,
 "events": [{"name": "show_effect"}],
 "animations": [{"name": "idle", "duration": 2.0, "eventKeys": [{"event": "show_effect", "time": 1.5}]}]})");
    Write(folder / (code + ".prefab.json"), FrontArt(code, options, false));
    if (options.variantB) Write(folder / (code + "_b.prefab.json"), FrontArt(code, options, true));
    Write(folder / (code + "_back.prefab.json"), R"({"objects": [{"name": ")" + code + R"(_back", "layer": 5,
 "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
               "sizeDelta": [1449, 1536]},
 "children": [{"name": "Image", "layer": 5, "transform": {"type": "RectTransform", "sizeDelta": [1449, 1536]},
               "components": [{"type": "Image", "fields": {"raycastTarget": false}}]}]}]})");
    std::string error;
    ASSERT_TRUE(engine::PackFolder({.source = folder,
                                    .output = std::filesystem::path(S()) / "CartoonDatas" / (code + "_art"),
                                    .name = code + "_art",
                                    .prefix = "Assets/App/res/game_list/" + code},
                                   nullptr, &error))
        << error;
  }

  static std::string FrontArt(const std::string& code, ArtOptions options, bool variantB) {
    const std::string base = "Assets/App/res/game_list/" + code + "/";
    std::string extra;
    if (options.night) extra += R"({"name": "flag_night", "active": false},)";
    if (options.ignoreNight) extra += R"({"name": "flag_ignore_night", "active": false},)";
    if (variantB) extra += R"({"name": "variant_b"},)";
    return R"({"objects": [{"name": ")" + code + R"(", "layer": 5,
 "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
               "sizeDelta": [1449, 1536]},
 "components": [{"type": "AudioSource"}],
 "children": [)" +
           extra + R"(
   {"name": "spine", "layer": 5, "transform": {"type": "RectTransform", "sizeDelta": [1200, 1200]},
    "components": [{"type": "SkeletonGraphic", "fields": {
      "skeletonDataAsset": {"$asset": ")" +
           base + R"(town.skeleton.json", "type": "SkeletonDataAsset"},
      "startingAnimation": "idle", "startingLoop": true, "raycastTarget": false}}]},
   {"name": "effect", "layer": 5, "transform": {"type": "RectTransform", "sizeDelta": [300, 300]}},
   {"name": "btn_town", "layer": 5,
    "transform": {"type": "RectTransform", "sizeDelta": [360, 160], "anchoredPosition": [0, -520]},
    "components": [{"type": "Image", "fields": {"color": "#FFFFFF00"}},
                   {"type": "UIButtonExtension", "fields": {"scaleRate": 0.95}}],
    "children": [
      {"name": "btn_spine", "layer": 5, "transform": {"type": "RectTransform", "sizeDelta": [360, 160]},
       "components": [{"type": "SkeletonGraphic", "fields": {
         "skeletonDataAsset": {"$asset": ")" +
           base + R"(button.skeleton.json", "type": "SkeletonDataAsset"},
         "startingAnimation": "idle_download", "startingLoop": true, "raycastTarget": false}}],
       "children": [
         {"name": "text_progress", "layer": 5, "active": false, "transform": {"type": "RectTransform"},
          "components": [{"type": "Text", "fields": {"raycastTarget": false}}]},
         {"name": "text_size", "layer": 5, "active": false, "transform": {"type": "RectTransform"},
          "components": [{"type": "Text", "fields": {"raycastTarget": false}}]}]}]}]}]})";
  }

  // The video-button template among the packaged resources.
  void WriteBtnVideoTemplate() {
    Write(std::filesystem::path(S()) / "UI" / "LobbyUI" / "TownBtnVideo.prefab.json", BtnVideoTemplateText());
  }
  static std::string BtnVideoTemplateText() {
    return R"({"objects": [{"name": "TownBtnVideo", "layer": 5,
 "transform": {"type": "RectTransform", "sizeDelta": [160, 160]},
 "components": [{"type": "Image"}, {"type": "UIButtonExtension"}],
 "children": [{"name": "guide", "layer": 5, "active": false, "transform": {"type": "RectTransform"}}]}]})";
  }

  // A town of the catalogue with its art bundle (unless `withBundle` is false).
  std::shared_ptr<NV::GameLobby::TownItem> Town(const std::string& code, bool withBundle = true,
                                                ArtOptions options = {}) {
    auto item = Item(code, code + "_head");
    item->cartoon_resource_md5 = code + "_art";
    if (withBundle) WriteArtBundle(code, options);
    items.push_back(item);
    return item;
  }

  // Shows `items` (indices follow the shown order).
  void ShowItems() {
    auto& source = NV::GameLobby::TownListDataSource::Instance();
    source.SetTownItems(items, 1);
    source.UpdateDivertStatus();
  }

  // The list made from its template under the canvas; it sets itself up in the next frame.
  NV::GameLobby::TownListMono* MakeList(int curIndex = 0,
                                        NV::GameLobby::TownListMonoDelegate* delegate = nullptr) {
    const std::filesystem::path file = FixtureFolder() / "TownList.prefab.json";
    const auto prefab = engine::Prefab::FromText(Read(file), "TownList");
    EXPECT_NE(prefab, nullptr);
    if (!prefab) return nullptr;
    engine::GameObject* go = engine::Instantiate(*prefab, canvas->transform());
    EXPECT_NE(go, nullptr);
    if (go == nullptr) return nullptr;
    auto* list = go->GetComponent<NV::GameLobby::TownListMono>();
    list->SetupCurIndex(curIndex);
    list->Delegate = delegate;
    Step();
    return list;
  }

  // tests/towns/fixtures. The build names this header relative to the build folder, two levels above
  // the test program.
  static std::filesystem::path FixtureFolder() {
    std::filesystem::path header(__FILE__);
    if (header.is_relative())
      header = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / header;
    return header.parent_path() / "fixtures";
  }

  engine::GameObject* canvas = nullptr;
  NV::GameLobby::TownListDataSource::Items items;
};

}  // namespace towns_testing
