// The engine side: the data asset through Resources and asset bundles, and the two components advancing
// on game time, built from documents, and taking part in the UI.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/bundle_writer.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_document.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton_data_asset.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "platform/skeleton/skeleton_types.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"
#include "tests/skeleton/skeleton_fixture.h"

namespace {

using engine::GameObject;
using skeleton::SkeletonAnimation;
using skeleton::SkeletonDataAsset;
using skeleton::SkeletonGraphic;

// Writes skeleton documents into a temporary packaged folder, registers the skeleton types and
// then loads the data or plays it through the two components. Time moves only when a test steps
// it, mostly by 0.125 s, and results are read from the current entry's track time, from event
// notices and from the mesh's version, which grows with each rebuild. A component reads its
// starting fields when it initialises, so fields set from code after AddComponent need
// Initialize(true) to take effect.
constexpr const char* kBrokenJson = R"({"format": "lobby-skeleton", "version": 1,
  "animations": [{"name": "a", "attachmentKeys": [{"slot": "ghost", "time": 0, "attachment": null}]}]})";

class SkeletonComponentsTest : public testing_support::EngineTest {
 protected:
  // Resources reads from packaged_path, so the files are written here. Each stream is a temporary
  // that closes at the end of its statement, which puts the whole file on disk before anything
  // loads it.
  void Configure(engine::EngineSettings& settings) override {
    const auto packaged = tempDir() / "packaged";
    std::filesystem::create_directories(packaged / "Skeletons");
    std::ofstream(packaged / "Skeletons" / "nuko.skeleton.json") << skeleton_testing::kSampleJson;
    // This file is well-formed JSON that fails on content: its attachment key names the slot
    // "ghost", and the document declares no slots.
    std::ofstream(packaged / "Skeletons" / "broken.skeleton.json") << kBrokenJson;
    settings.packaged_path = packaged.string();
  }
  void SetUp() override {
    EngineTest::SetUp();
    // Registration has to come before any test loads a SkeletonDataAsset by type or builds a
    // component from its name.
    ASSERT_TRUE(skeleton::RegisterSkeletonTypes());
    Step(0);  // the engine's first frame has no delta; tests below count from the second
  }

  SkeletonAnimation* MakeAnimation(const char* starting = "walk", bool loop = true) {
    auto* c = GameObject::Create("Nuko")->AddComponent<SkeletonAnimation>();
    c->skeletonDataAsset = asset;
    c->startingAnimation = starting;
    c->startingLoop = loop;
    // Awake already ran inside AddComponent, when no asset was set. Forcing initialisation builds
    // the skeleton and starts the animation from the fields just assigned.
    c->Initialize(true);
    return c;
  }

  // Made with the fixture object, before SetUp runs, so it does not go through Resources or the
  // registered types.
  std::shared_ptr<SkeletonDataAsset> asset = skeleton_testing::SampleAsset();
};

TEST_F(SkeletonComponentsTest, RegistersItsNamesOnce) {
  // SetUp has registered the types already; a repeated call must still report success.
  EXPECT_TRUE(skeleton::RegisterSkeletonTypes());
  EXPECT_TRUE(engine::ComponentRegistry::Contains("SkeletonAnimation"));
  EXPECT_TRUE(engine::ComponentRegistry::Contains("SkeletonGraphic"));
  ASSERT_TRUE(engine::Resources::FindAssetType("SkeletonDataAsset"));
  EXPECT_EQ(engine::Resources::FindAssetType(typeid(SkeletonDataAsset))->name, "SkeletonDataAsset");
}

TEST_F(SkeletonComponentsTest, ResourcesLoadTheDataFileAndLogWhyABadOneFails) {
  testing_support::LogCapture log;
  // The path leaves out ".skeleton.json", and the asset's name drops it as well.
  auto nuko = engine::Resources::Load<SkeletonDataAsset>("Skeletons/nuko");
  ASSERT_TRUE(nuko);
  EXPECT_EQ(nuko->name(), "nuko");
  EXPECT_TRUE(nuko->skeletonData()->FindAnimation("show"));
  // Loading the same path again returns the same object, not a second parse of the file.
  EXPECT_EQ(engine::Resources::Load<SkeletonDataAsset>("Skeletons/nuko"), nuko);

  EXPECT_FALSE(engine::Resources::Load<SkeletonDataAsset>("Skeletons/broken"));
  // The message names the asset and the path to the offending value, index by index.
  EXPECT_TRUE(
      log.Contains("skeleton data 'broken': animations[0].attachmentKeys[0].slot: no slot \"ghost\""));
  log.Clear();
  EXPECT_FALSE(engine::Resources::Load<SkeletonDataAsset>("Skeletons/missing"));
  // A missing file yields null without an error, unlike a file that exists but cannot be used.
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(SkeletonComponentsTest, AssetBundlesDecodeTheDataFromTheirPayloads) {
  testing_support::LogCapture log;
  engine::BundleWriter writer;
  ASSERT_TRUE(
      writer.AddAsset("Town/nuko.skeleton.json", {"SkeletonDataAsset"}, skeleton_testing::kSampleJson));
  // The writer accepts a truncated payload because it does not parse it. The fault shows only when
  // that asset is loaded, and the bundle's other asset still works.
  ASSERT_TRUE(writer.AddAsset("Town/cut.skeleton.json", {"SkeletonDataAsset"}, R"({"format": "lobby-ske)"));
  auto bundle = engine::AssetBundle::LoadFromMemory(writer.Build(), "town");
  ASSERT_TRUE(bundle);
  auto nuko = bundle->LoadAsset<SkeletonDataAsset>("Town/nuko.skeleton.json");
  ASSERT_TRUE(nuko);
  EXPECT_EQ(nuko->skeletonData()->slots.size(), 3u);
  EXPECT_FALSE(bundle->LoadAsset<SkeletonDataAsset>("Town/cut.skeleton.json"));
  EXPECT_TRUE(log.Contains("malformed JSON"));
  bundle->Unload(true);
}

TEST_F(SkeletonComponentsTest, AdvancesOnGameTimeAndHoldsWhenTimeStops) {
  SkeletonAnimation* c = MakeAnimation();
  auto entry = c->animationState()->GetCurrent(0);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->animation().name, "walk");
  StepFrames(8, 0.125);
  // 8 frames of 0.125 s make 1.0.
  EXPECT_FLOAT_EQ(entry->trackTime(), 1.0f);

  engine::Time::set_timeScale(0);
  StepFrames(8, 0.125);
  EXPECT_FLOAT_EQ(entry->trackTime(), 1.0f);
  engine::Time::set_timeScale(0.5f);
  StepFrames(2, 0.125);
  // At half speed two frames add 2 x 0.125 x 0.5 = 0.125.
  EXPECT_FLOAT_EQ(entry->trackTime(), 1.125f);
  engine::Time::set_timeScale(1);

  c->timeScale = 2;
  Step(0.125);
  // The component's own scale multiplies the frame's delta: 0.125 x 2 = 0.25, which takes 1.125 to
  // 1.375.
  EXPECT_FLOAT_EQ(entry->trackTime(), 1.375f);
  // Four ways to hold follow: zero scale, freeze, a disabled component and an inactive object.
  // Each is undone before the next, so each has to stop the track by itself, and the total stays
  // at 1.375.
  c->timeScale = 0;
  Step(0.125);
  c->timeScale = 1;
  c->freeze = true;
  Step(0.125);
  c->freeze = false;
  c->set_enabled(false);
  Step(0.125);
  c->set_enabled(true);
  c->gameObject()->SetActive(false);
  Step(0.125);
  EXPECT_FLOAT_EQ(entry->trackTime(), 1.375f);
  c->gameObject()->SetActive(true);
  Step(0.125);
  // Only the new frame is added. Time missed while held is not caught up, and the same entry goes
  // on, so reactivation does not restart the animation.
  EXPECT_FLOAT_EQ(entry->trackTime(), 1.5f);
}

TEST_F(SkeletonComponentsTest, UpdateModesChooseHowMuchOfTheFrameRuns) {
  SkeletonAnimation* c = MakeAnimation("show", false);
  skeleton_testing::NoticeLog notices(*c->animationState());
  skeleton::Slot* icon = c->skeleton()->FindSlot("icon");
  // Clearing the attachment makes posing visible: the animation puts it back as soon as its
  // timelines are applied to the skeleton.
  icon->set_attachment(nullptr);
  const auto version = c->mesh().version;

  c->updateMode = skeleton::UpdateMode::OnlyEventTimelines;
  StepFrames(4, 0.125);  // passes the event at 0.5
  // Four frames reach exactly 0.5, and an event on the boundary counts as passed, once.
  EXPECT_EQ(notices.Count("event:show:show_effect"), 1);
  EXPECT_FALSE(icon->attachment());  // not posed
  EXPECT_EQ(c->mesh().version, version);

  c->updateMode = skeleton::UpdateMode::EverythingExceptMesh;
  Step(0.125);
  // This mode poses the skeleton but leaves the mesh as it was, so the version still equals the
  // starting one.
  EXPECT_TRUE(icon->attachment());
  EXPECT_EQ(c->mesh().version, version);

  c->updateMode = skeleton::UpdateMode::Nothing;
  Step(0.125);
  // Five frames have counted so far, 5 x 0.125 = 0.625; the frame run under Nothing adds no time.
  EXPECT_FLOAT_EQ(c->animationState()->GetCurrent(0)->trackTime(), 0.625f);

  c->updateMode = skeleton::UpdateMode::FullUpdate;
  Step(0.125);
  EXPECT_EQ(c->mesh().version, version + 1);
}

TEST_F(SkeletonComponentsTest, InitializesFromItsFieldsAndLogsWhatItCannotUse) {
  testing_support::LogCapture log;
  auto* c = GameObject::Create("Nuko")->AddComponent<SkeletonAnimation>();
  EXPECT_FALSE(c->IsValid());  // no asset yet in Awake
  EXPECT_FALSE(c->animationState());
  c->skeletonDataAsset = asset;
  ASSERT_TRUE(c->animationState());  // made on first use
  EXPECT_TRUE(c->IsValid());
  EXPECT_FALSE(c->animationState()->GetCurrent(0));

  c->startingAnimation = "idle";
  c->initialSkinName = "winter";
  c->Initialize(false);  // already valid: nothing changes
  EXPECT_FALSE(c->animationState()->GetCurrent(0));
  c->Initialize(true);
  ASSERT_TRUE(c->animationState()->GetCurrent(0));
  EXPECT_EQ(c->skeleton()->skin()->name(), "winter");
  EXPECT_FLOAT_EQ(c->animationState()->GetCurrent(0)->trackTime(), 0.0f);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);

  c->startingAnimation = "dance";
  c->initialSkinName = "summer";
  c->Initialize(true);
  EXPECT_TRUE(c->IsValid());
  // Unknown names do not make the component invalid. It ends up with no animation and no skin, and
  // nothing is left of the earlier "idle" and "winter".
  EXPECT_FALSE(c->animationState()->GetCurrent(0));
  EXPECT_FALSE(c->skeleton()->skin());
  EXPECT_TRUE(log.Contains("no starting animation 'dance'"));
  EXPECT_TRUE(log.Contains("no skin 'summer'"));

  c->skeletonDataAsset.reset();
  // Forced initialisation without an asset drops the old skeleton and empties the mesh, so nothing
  // stale is drawn.
  c->Initialize(true);
  EXPECT_FALSE(c->IsValid());
  EXPECT_TRUE(c->mesh().quads.empty());
}

// The asset reference is resolved through Resources, so it names the file packaged in Configure.
// Alpha is given twice, 0.5 on the canvas group and hex 80, or 128 of 255, in the graphic's
// colour.
constexpr const char* kPanel = R"({"objects": [{
  "name": "Canvas", "transform": {"type": "RectTransform"},
  "components": [{"type": "Canvas"}, {"type": "CanvasGroup", "fields": {"alpha": 0.5}}],
  "children": [{
    "name": "Nuko", "transform": {"type": "RectTransform", "sizeDelta": [300, 300]},
    "components": [{"type": "SkeletonGraphic", "fields": {
      "skeletonDataAsset": {"$asset": "Skeletons/nuko", "type": "SkeletonDataAsset"},
      "startingAnimation": "idle", "startingLoop": true, "initialSkinName": "winter",
      "timeScale": 2, "updateMode": 3, "color": "#FFFFFF80", "raycastTarget": false}}]}]}]})";

TEST_F(SkeletonComponentsTest, ASkeletonGraphicBuiltFromADocumentPlaysInItsCanvas) {
  testing_support::LogCapture log;
  auto doc = engine::SceneDocument::Parse(kPanel, "panel");
  ASSERT_TRUE(doc);
  auto roots = engine::SceneDocument::Build(*doc, "panel");
  ASSERT_TRUE(roots && roots->size() == 1);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
  GameObject* nuko = GameObject::Find("Canvas/Nuko");
  ASSERT_TRUE(nuko);
  auto* graphic = nuko->GetComponent<SkeletonGraphic>();
  ASSERT_TRUE(graphic);

  // Every field arrived before Awake, which initialised the skeleton from them.
  ASSERT_TRUE(graphic->IsValid());
  EXPECT_EQ(graphic->skeletonDataAsset, engine::Resources::Load<SkeletonDataAsset>("Skeletons/nuko"));
  EXPECT_EQ(graphic->skeleton()->skin()->name(), "winter");
  auto entry = graphic->animationState()->GetCurrent(0);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->loop());
  EXPECT_FALSE(graphic->raycastTarget());
  EXPECT_GE(graphic->depth(), 0);  // drawn in its canvas
  // A lookup by the base type finds the graphic, so callers need not know which of the two
  // components an object carries.
  EXPECT_EQ(nuko->GetComponent<skeleton::SkeletonPlayer>(), graphic);

  Step(0.125);
  // The document's timeScale of 2 doubles the step: 0.125 x 2 = 0.25.
  EXPECT_FLOAT_EQ(entry->trackTime(), 0.25f);
  // The mesh is tinted by the graphic's draw colour: its own alpha x the canvas group's.
  ASSERT_FALSE(graphic->mesh().quads.empty());
  // 0.5 x 128 / 255 is about 0.251. Red and blue below keep the skin's values, so alpha is not
  // multiplied into the colour.
  EXPECT_NEAR(graphic->mesh().quads[0].color.a, 0.5f * 128.0f / 255.0f, 1e-3f);
  EXPECT_FLOAT_EQ(graphic->mesh().quads[0].color.b, 1.0f);  // winter body: (0.5, 0.5, 1, 1)
  EXPECT_FLOAT_EQ(graphic->mesh().quads[0].color.r, 0.5f);

  // A live copy keeps the fields.
  GameObject* copy = engine::Instantiate(nuko);
  ASSERT_TRUE(copy);
  auto* copied = copy->GetComponent<SkeletonGraphic>();
  ASSERT_TRUE(copied && copied->IsValid());
  // The copy shares the data asset with the original but has to be valid by itself.
  EXPECT_EQ(copied->skeletonDataAsset, graphic->skeletonDataAsset);
  EXPECT_EQ(copied->startingAnimation, "idle");
  EXPECT_FLOAT_EQ(copied->timeScale, 2.0f);
  EXPECT_EQ(copied->initialSkinName, "winter");
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(SkeletonComponentsTest, MeshRebuiltIsRaisedOncePerRebuildEvenWhenAListenerRebuildsAgain) {
  auto* go = GameObject::Create("Nuko", std::make_unique<engine::RectTransform>());
  auto* graphic = go->AddComponent<SkeletonGraphic>();
  graphic->skeletonDataAsset = asset;
  graphic->Initialize(true);
  int notices = 0;
  graphic->MeshRebuilt.Add([&](skeleton::SkeletonPlayer& player) {
    ++notices;
    // A rebuild from inside a listener must not raise MeshRebuilt again, or this call would
    // recurse without end.
    player.UpdateMesh();  // the companion's forced second rebuild after placing a bubble icon
  });
  // Taken after Initialize, so only rebuilds made by the stepped frames are counted.
  const auto version = graphic->mesh().version;
  StepFrames(3, 0.125);
  EXPECT_EQ(notices, 3);
  // Each of the 3 frames rebuilds twice, once by itself and once from the listener, which gives 6
  // rebuilds for 3 notices.
  EXPECT_EQ(graphic->mesh().version, version + 6);
}

}  // namespace
