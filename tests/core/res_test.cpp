// The town asset and scene loader over a fixture town: bundles with dependencies, a scene and a manifest
// built in the test, loaded from the installed and from the packaged copy.
#include "core/Res.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ResLoader.h"
#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/bundle_writer.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/scene.h"
#include "platform/engine/serialization.h"
#include "platform/engine/text_asset.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

namespace fs = std::filesystem;
using NV::Game::Core::AssetsBundleInfo;
using NV::Game::Core::Res;
using NV::Game::Core::ResLoader;
using testing_support::LogCapture;

// A scene component holding an asset of another bundle, so the scene needs its dependency loaded.
class Greeter : public engine::MonoBehaviour {
 public:
  // Filled from the "$asset" entry in the scene text when the scene is loaded, and null if that
  // reference was not resolved.
  std::shared_ptr<engine::TextAsset> text;
  // Binds the JSON key "text" to the member, so the string must match the key used in kPlaza.
  static void Fields(engine::FieldList<Greeter>& f) { f("text", &Greeter::text); }
};

// The component type must equal the name registered in SetUp. The asset it refers to is in
// shared.bundle, not in the scene's own bundle, which is what makes the dependency necessary.
constexpr const char* kPlaza = R"({"objects": [
  {"name": "Stage", "components": [{"type": "Greeter",
                                    "fields": {"text": {"$asset": "Town/greeting.txt", "type": "TextAsset"}}}]}]})";

// The fixture town's manifest: the scene bundle depends on the shared one; "Town/missing.txt" lies in a
// bundle file nobody wrote, "Town/broken.txt" in a file that is not a bundle, and two records name files
// outside the town's folders.
constexpr const char* kManifest = R"({
  "name": "town_fixture", "time": "2024-06-01 12:30:45",
  "game": {"scene": "Plaza", "assembly": "Scripts/town.dll", "name": "Fixture"},
  "reslist": [["bundles/shared.bundle", 100], ["bundles/plaza.bundle", 200, 0], ["bundles/gone.bundle", 1],
              ["bundles/broken.bundle", 1], ["../outside.bundle", 1], ["/tmp/abs.bundle", 1]],
  "reshash": {"Town/greeting.txt": 0, "Town/farewell.txt": 0, "Plaza": 1, "Town/sign.txt": 1,
              "Town/missing.txt": 2, "Nowhere": 2, "Town/broken.txt": 3, "Town/outside.txt": 4,
              "Town/abs.txt": 5, "Town/Scenes/Lost.scene": 1}
})";

// Writes the same town twice, with texts that name their copy, so a test can tell from the loaded
// text which folder was read. Res is static, so SetUp fills it and TearDown empties it around each
// test.
class ResTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Has to happen before a scene is loaded, as the scene text refers to the component only by
    // this name.
    ASSERT_TRUE(engine::ComponentRegistry::Register<Greeter>("Greeter"));
    installed = tempDir() / "installed";
    packaged = tempDir() / "packaged";
    WriteTown(installed, "installed");
    WriteTown(packaged, "packaged");
    // Reachable through "../outside.bundle" from the installed folder, if names were not checked.
    WriteShared(tempDir() / "outside.bundle", "outside");
    // Comes after WriteTown, which creates the bundles folder; an ofstream does not create missing
    // folders.
    std::ofstream(installed / "bundles" / "broken.bundle") << "not a bundle";

    // Both folders are given with a trailing slash, the same form that ResLoader::Init stores.
    Res::Init(installed.string() + "/", packaged.string() + "/");
    // Stands in for the check for an installed file. It records the path asked for, and by
    // answering false it can hide an installed copy that does exist, which sends the load to the
    // packaged folder.
    Res::FileExistsDelegate = [this](const std::string& path) {
      asked.push_back(path);
      return installed_present && fs::is_regular_file(path);
    };
    // The table comes from the real manifest parser, so these tests also depend on the positions
    // in kManifest being turned into records correctly.
    const auto manifest = ResLoader::SerializeManifest("", kManifest);
    ASSERT_TRUE(manifest.reshash);
    Res::SetResHash(*manifest.reshash);
  }
  void TearDown() override {
    // Unloads bundles and assets while the engine of the base fixture is still up, so it has to
    // come before EngineTest::TearDown().
    Res::Clear(true);
    // The delegate captures this fixture, which is destroyed after the test, so it must not stay
    // behind in static state.
    Res::FileExistsDelegate = nullptr;
    Res::Init("", "");
    EngineTest::TearDown();
  }

  // Returns void because the ASSERT_ macros leave the function with a plain return. The same holds
  // for WriteTown.
  static void WriteShared(const fs::path& file, const std::string& which) {
    engine::BundleWriter w;
    // Only the greeting carries the name of its copy; the farewell text is the same in all of
    // them.
    ASSERT_TRUE(w.AddAsset("Town/greeting.txt", {"TextAsset"}, "welcome from " + which));
    ASSERT_TRUE(w.AddAsset("Town/farewell.txt", {"TextAsset"}, "bye"));
    fs::create_directories(file.parent_path());
    std::string error;
    ASSERT_TRUE(w.WriteToFile(file, &error)) << error;
  }
  static void WriteTown(const fs::path& root, const std::string& which) {
    // Goes first because WriteShared creates the bundles folder that plaza.bundle is written into
    // below.
    WriteShared(root / "bundles" / "shared.bundle", which);
    engine::BundleWriter w;
    // Inside the bundle the dependency is a bare file name, whereas the manifest expresses the
    // same link as position 0 in reslist.
    w.AddDependency("shared.bundle");
    ASSERT_TRUE(w.AddAsset("Town/sign.txt", {"TextAsset"}, "sign of " + which));
    ASSERT_TRUE(w.AddScene("Town/Scenes/Plaza.scene", kPlaza));
    std::string error;
    ASSERT_TRUE(w.WriteToFile(root / "bundles" / "plaza.bundle", &error)) << error;
  }

  static std::string TextOf(const std::shared_ptr<engine::Object>& asset) {
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(asset);
    return text ? text->text() : "<none>";
  }
  // Looks only at the top-level objects of the active scene, and returns null when none has the
  // name.
  static engine::GameObject* FindRoot(const std::string& name) {
    for (engine::GameObject* g : engine::SceneManager::GetActiveScene().GetRootGameObjects())
      if (g->name() == name) return g;
    return nullptr;
  }

  // Steps frames until `done` holds: bundle files are read on a worker thread. Bounded by real time,
  // yielding between frames; never sleeps.
  bool StepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Step();
      std::this_thread::yield();
    }
    // Asks once more after the loop, so a condition met by the last step counts even if the
    // deadline has passed.
    return done();
  }

  fs::path installed, packaged;
  // Set to false by a test to act as if nothing were installed; the files themselves stay on disk.
  bool installed_present = true;
  // Paths passed to the delegate, in order. Tests use it to prove both which files were looked up
  // and that no further lookup took place.
  std::vector<std::string> asked;
};

TEST_F(ResTest, TheInstalledCopyWinsOverThePackagedOne) {
  EXPECT_EQ(TextOf(Res::Load("Town/greeting.txt")), "welcome from installed");
  // One lookup is enough, as shared.bundle has no dependencies of its own.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (installed / "bundles" / "shared.bundle").string())
      << "asked with the full installed path";
  // The cache key is the name from the manifest, not the full path; the bundle itself knows the
  // path it was read from.
  const auto bundle = Res::abCache.at("bundles/shared.bundle");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->filePath(), (installed / "bundles" / "shared.bundle").string());
}

TEST_F(ResTest, WithoutAnInstalledCopyThePackagedOneLoads) {
  installed_present = false;
  // The sign is in plaza.bundle, which depends on shared.bundle, so this one load has to bring in
  // two files from the packaged folder.
  EXPECT_EQ(TextOf(Res::Load("Town/sign.txt")), "sign of packaged");
  EXPECT_EQ(Res::abCache.at("bundles/shared.bundle")->filePath(),
            (packaged / "bundles" / "shared.bundle").string())
      << "the dependency comes from the same place";
}

TEST_F(ResTest, EachBundleAndAssetLoadsOnceHoweverOftenAsked) {
  LogCapture log;
  const auto first = Res::Load("Town/sign.txt");
  ASSERT_TRUE(first);
  // Pointers are compared, not texts, so a second decoded copy of the same asset would fail here.
  // The typed load below has to find the same cache entry.
  EXPECT_EQ(Res::Load("Town/sign.txt"), first);
  EXPECT_EQ(Res::Load<engine::TextAsset>("Town/sign.txt"), first);
  // shared.bundle is already loaded as a dependency of the sign's bundle, so neither this asset
  // nor the next adds a file lookup.
  EXPECT_EQ(TextOf(Res::Load("Town/greeting.txt")), "welcome from installed");
  EXPECT_EQ(TextOf(Res::Load("Town/farewell.txt")), "bye");
  // One file test per bundle, the dependency first, and no "loaded already" refusal from the engine.
  EXPECT_EQ(asked, (std::vector<std::string>{(installed / "bundles" / "shared.bundle").string(),
                                             (installed / "bundles" / "plaza.bundle").string()}));
  EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), 2u);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);

  // The asset's type decides what a typed load gives.
  EXPECT_EQ(Res::Load<engine::GameObject>("Town/sign.txt"), nullptr);
}

// A typed load that finds the path's asset to be of another type answers null, and leaves nothing in the
// cache that would hide the asset from a load of its own type.
TEST_F(ResTest, ALoadOfTheWrongTypeLeavesTheAssetToItsOwnType) {
  LogCapture log;
  EXPECT_EQ(Res::Load<engine::Texture2D>("Town/sign.txt"), nullptr);
  EXPECT_FALSE(Res::afCache.count("Town/sign.txt"));
  EXPECT_EQ(TextOf(Res::Load<engine::TextAsset>("Town/sign.txt")), "sign of installed");

  // A wrong-typed load past the cache leaves the cached asset in place.
  const auto greeting = Res::Load<engine::TextAsset>("Town/greeting.txt");
  ASSERT_TRUE(greeting);
  // The mismatch is found in the bundle this time, and the null result must not overwrite the good
  // entry in the cache.
  EXPECT_EQ(Res::LoadAssetSingle<engine::Texture2D>("Town/greeting.txt"), nullptr);
  EXPECT_EQ(Res::afCache.at("Town/greeting.txt"), greeting);
  EXPECT_EQ(Res::Load<engine::TextAsset>("Town/greeting.txt"), greeting);

  // The asynchronous load the same.
  int calls = 0;
  // Starts as a real texture, so the null check below proves that the handler was given null and
  // not that the variable was never touched.
  std::shared_ptr<engine::Texture2D> texture = std::make_shared<engine::Texture2D>(1, 1);
  Res::LoadAssetAsyncSingle<engine::Texture2D>("Town/farewell.txt",
                                               [&](std::shared_ptr<engine::Texture2D> t) {
                                                 ++calls;
                                                 texture = std::move(t);
                                               });
  ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
  EXPECT_EQ(texture, nullptr);
  EXPECT_FALSE(Res::afCache.count("Town/farewell.txt"));
  EXPECT_EQ(TextOf(Res::Load<engine::TextAsset>("Town/farewell.txt")), "bye");

  // A path that its bundle lacks altogether is still remembered as empty.
  EXPECT_EQ(Res::Load<engine::TextAsset>("Town/Scenes/Lost.scene"), nullptr);
  // The table maps this path to plaza.bundle, which loads but has no such entry. That result is
  // the same for any type and is stored as null, unlike a wrong type, which leaves no entry.
  ASSERT_TRUE(Res::afCache.count("Town/Scenes/Lost.scene"));
  EXPECT_EQ(Res::afCache.at("Town/Scenes/Lost.scene"), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(ResTest, UnknownPathsGiveNothingQuietly) {
  LogCapture log;
  EXPECT_EQ(Res::Load("Town/not-in-the-table.txt"), nullptr);
  EXPECT_EQ(Res::GetDllWithPath("Town/not-in-the-table.txt"), std::nullopt);
  // A missing path yields a default record, so a caller can't tell it from a stored record with
  // default values. GetDllWithPath answers nullopt instead.
  EXPECT_EQ(Res::GetABInfo("Town/not-in-the-table.txt"), AssetsBundleInfo{});
  EXPECT_EQ(Res::GetDllWithPath("Plaza"), "bundles/plaza.bundle");
  int calls = 0;
  std::shared_ptr<engine::Object> got = std::make_shared<engine::TextAsset>("x", "x");
  Res::LoadAssetAsync("Town/not-in-the-table.txt", [&](std::shared_ptr<engine::Object> a) {
    ++calls;
    got = a;
  });
  // No frame has been stepped, so the handler ran within the call: with no record there is nothing
  // to wait for.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(ResTest, AFailedBundleIsRememberedAndEveryLoadEnds) {
  // Two ways to fail: the first file exists in neither folder, the second exists but its content
  // is not a bundle.
  for (const char* asset : {"Town/missing.txt", "Town/broken.txt"}) {
    SCOPED_TRACE(asset);
    // A fresh capture for each asset, so the message logged for the first can't satisfy the check
    // for the second.
    LogCapture log;
    EXPECT_EQ(Res::Load(asset), nullptr);
    EXPECT_TRUE(log.Contains("could not be loaded"));
    const std::string file = Res::GetABInfo(asset).name;
    ASSERT_TRUE(Res::abCache.count(file));
    // A null entry means "tried and failed", which differs from having no entry at all. It is what
    // keeps the next load from looking for the file again.
    EXPECT_EQ(Res::abCache.at(file), nullptr);
    const auto asked_before = asked.size();
    EXPECT_EQ(Res::Load(asset), nullptr);
    EXPECT_EQ(asked.size(), asked_before) << "a failed bundle is not read again until the cache is cleared";

    // The asynchronous load of an asset of that bundle completes, with no asset.
    int calls = 0;
    Res::LoadAssetAsync(asset, [&](std::shared_ptr<engine::Object> a) {
      ++calls;
      EXPECT_EQ(a, nullptr);
    });
    // The check accepts a handler that ran within the call as well as one that runs some frames
    // later; what matters is that it runs exactly once.
    StepUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(ResTest, AnAsyncLoadOfAnUncachedFailedBundleCompletesWithNothing) {
  std::vector<float> progress;
  int calls = 0;
  LogCapture log;
  // No synchronous load came before, so there is no null entry to answer from and the file really
  // has to be read and rejected.
  Res::LoadAssetAsync(
      "Town/broken.txt",
      [&](std::shared_ptr<engine::Object> a) {
        ++calls;
        EXPECT_EQ(a, nullptr);
      },
      [&](float p) { progress.push_back(p); });
  EXPECT_TRUE(StepUntil([&] { return calls > 0; }));
  // Two further frames give a handler that is wrongly called twice the chance to show up in the
  // count.
  StepFrames(2);
  EXPECT_EQ(calls, 1);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(Res::abCache.count("bundles/broken.bundle"), 0u)
      << "the asynchronous path does not cache bundles";
}

TEST_F(ResTest, NamesLeavingTheTownsFoldersAreRefused) {
  // One record climbs out with "..", the other is an absolute path. SetUp wrote a valid
  // outside.bundle at the first location, so a null result there can't be blamed on a missing
  // file.
  for (const char* asset : {"Town/outside.txt", "Town/abs.txt"}) {
    SCOPED_TRACE(asset);
    LogCapture log;
    EXPECT_EQ(Res::Load(asset), nullptr);
    EXPECT_TRUE(log.Contains("town bundle"));
    int calls = 0;
    Res::LoadAssetAsync(asset, [&](std::shared_ptr<engine::Object> a) {
      ++calls;
      EXPECT_EQ(a, nullptr);
    });
    // A refused name ends within the call, without a frame being stepped.
    EXPECT_EQ(calls, 1);
  }
  EXPECT_TRUE(asked.empty()) << "a refused name is never even looked up";
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(ResTest, AnAsyncLoadTakesOnlyTheAssetsOwnBundle) {
  std::vector<float> progress;
  std::shared_ptr<engine::Object> got;
  int calls = 0;
  Res::LoadAssetAsync(
      "Town/sign.txt",
      [&](std::shared_ptr<engine::Object> a) {
        ++calls;
        got = a;
      },
      [&](float p) { progress.push_back(p); });
  // The handler must wait for a later frame even though the file is there, so a caller can finish
  // its own set-up first.
  EXPECT_EQ(calls, 0) << "never within the call";
  EXPECT_TRUE(StepUntil([&] { return calls > 0; }));
  StepFrames(2);
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(TextOf(got), "sign of installed");
  EXPECT_EQ(progress.back(), 1.0f);
  const auto loaded = engine::AssetBundle::GetAllLoadedAssetBundles();
  // Only plaza.bundle is loaded. The synchronous load of the same asset would also have brought in
  // shared.bundle, so an asset that needs its dependency can't rely on this path to load it.
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]->filePath(), (installed / "bundles" / "plaza.bundle").string());
  EXPECT_EQ(Res::afCache.at("Town/sign.txt"), got);
  // A bundle that did load is entered in the cache, while the broken one in the test further up
  // leaves no entry.
  EXPECT_EQ(Res::abCache.at("bundles/plaza.bundle"), loaded[0]);

  // Cached now: given at once after a progress of 1.
  progress.clear();
  std::shared_ptr<engine::TextAsset> typed;
  Res::LoadAssetAsync<engine::TextAsset>(
      "Town/sign.txt", [&](std::shared_ptr<engine::TextAsset> a) { typed = a; },
      [&](float p) { progress.push_back(p); });
  // No step lies between the call and this check, so a cached asset is delivered before
  // LoadAssetAsync returns. Callers have to cope with both timings.
  EXPECT_EQ(typed, got);
  EXPECT_EQ(progress, std::vector<float>{1.0f});
}

TEST_F(ResTest, AHeldSceneLoadPausesBeforeItLoads) {
  std::vector<std::string> events;
  std::vector<float> progress;
  Res::LoadScene(
      "Plaza", false, [&](float p) { progress.push_back(p); },
      [&] {
        // The position in the list is what counts: "paused" has to come before "loaded true", and
        // the scene must not be active yet at that point.
        events.push_back("paused");
        EXPECT_NE(engine::SceneManager::GetActiveScene().name(), "Plaza") << "not active before the pause";
      },
      [&](bool ok) { events.push_back(ok ? "loaded true" : "loaded false"); });
  // Stops as soon as both events are in. The limit of 20 frames turns a load that never finishes
  // into a failed comparison instead of a hang.
  for (int i = 0; i < 20 && events.size() < 2; ++i) {
    Step();
    if (events.empty()) {
      EXPECT_NE(engine::SceneManager::GetActiveScene().name(), "Plaza");
    }
  }
  EXPECT_EQ(events, (std::vector<std::string>{"paused", "loaded true"}));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.0f);
  // Progress reported before the final value lies at 0.8 or above. Writing the bound as i + 1 <
  // size leaves out the last entry without subtracting from an unsigned size.
  for (std::size_t i = 0; i + 1 < progress.size(); ++i) EXPECT_GE(progress[i], 0.8f);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Plaza");
  engine::GameObject* stage = FindRoot("Stage");
  ASSERT_TRUE(stage);
  auto* greeter = stage->GetComponent<Greeter>();
  ASSERT_TRUE(greeter && greeter->text);
  EXPECT_EQ(greeter->text->text(), "welcome from installed") << "the dependency was loaded for the scene";
  // Activating the scene replaces the objects of the old one. The object that Res runs its work on
  // has to outlive that, or the loaded handler would never be reached.
  EXPECT_TRUE(Res::_GetInstance()) << "the host object survives the scene load";
}

TEST_F(ResTest, TheTownsSceneLoadsFromThePackagedCopy) {
  installed_present = false;
  bool loaded = false;
  // Empty handlers stand for "not wanted": the load has to go on to the end without a pause
  // handler to call.
  Res::LoadScene("Plaza", false, {}, {}, [&](bool ok) { loaded = ok; });
  for (int i = 0; i < 20 && !loaded; ++i) Step();
  ASSERT_TRUE(loaded);
  engine::GameObject* stage = FindRoot("Stage");
  ASSERT_TRUE(stage && stage->GetComponent<Greeter>()->text);
  EXPECT_EQ(stage->GetComponent<Greeter>()->text->text(), "welcome from packaged");
}

TEST_F(ResTest, ASceneLoadWithOnlyAProgressHandlerEndsAtOne) {
  std::vector<float> progress;
  bool loaded = false;
  Res::LoadScene(
      "Plaza", false, [&](float p) { progress.push_back(p); }, {}, [&](bool ok) { loaded = ok; });
  for (int i = 0; i < 20 && !loaded; ++i) Step();
  EXPECT_TRUE(loaded);
  ASSERT_FALSE(progress.empty());
  // The closing 1 is reported even though no pause handler was given.
  EXPECT_EQ(progress.back(), 1.0f);
}

TEST_F(ResTest, ASceneWithoutALoadedHandlerLoadsThisFrameAndReportsNothing) {
  Res::LoadScene("Plaza", false);
  // A single frame is enough here, in contrast to the loops above that allow up to 20.
  Step();
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Plaza");
  EXPECT_TRUE(FindRoot("Stage"));
}

TEST_F(ResTest, ScenesThatCantStartFailAtTheEndOfTheFrame) {
  // Each row fails at a later stage: no record for the path, a record whose bundle can't be
  // opened, and a bundle that opens but lacks the scene. The caller sees the same single false for
  // all three.
  const struct {
    const char* scene;
    const char* why;
  } cases[] = {
      {"Not/In/The/Table", "not in the table"},
      {"Nowhere", "its bundle is missing"},
      {"Town/Scenes/Lost.scene", "its bundle has no such scene"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    LogCapture log;
    std::vector<bool> results;
    Res::LoadScene(c.scene, false, {}, {}, [&](bool ok) { results.push_back(ok); });
    // The failure is already known at this point but still reported later, so the handler is not
    // run while LoadScene is executing.
    EXPECT_TRUE(results.empty()) << "not within the call";
    Step();
    EXPECT_EQ(results, std::vector<bool>{false});
    // Three more frames make sure the failure is not reported a second time.
    StepFrames(3);
    EXPECT_EQ(results.size(), 1u);
  }
}

TEST_F(ResTest, YieldCallRunsAtTheEndOfTheFrame) {
  std::vector<std::string> order;
  // The hook marks a late phase of the same frame. If YieldCall ran its function at once or in an
  // earlier phase, "yield" would come first in the list.
  engine::Engine::Get().AddHook(engine::FramePhase::LateUpdate, [&] { order.push_back("late update"); });
  Res::YieldCall([&] { order.push_back("yield"); });
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"late update", "yield"}));
}

TEST_F(ResTest, ClearUnloadsEverythingAndCopesWithEmptyEntries) {
  Res::LoadScene("Plaza", false);
  Step();
  // A Ref watches an object and turns false once it is destroyed; it does not keep it alive.
  engine::Ref<engine::GameObject> stage(FindRoot("Stage"));
  // This pointer stays in scope until the end of the test, so the asset is still referenced when
  // the caches are emptied.
  const auto greeting = Res::Load<engine::TextAsset>("Town/greeting.txt");
  engine::Ref<engine::TextAsset> held(greeting.get());
  Res::Load("Town/missing.txt");             // a null bundle entry
  Res::afCache["Town/empty.txt"] = nullptr;  // a null asset entry

  Res::Clear(false);
  EXPECT_TRUE(Res::abCache.empty());
  EXPECT_TRUE(Res::afCache.empty());
  EXPECT_TRUE(Res::reshash.empty());
  // The path table goes along with the caches, so no path can be loaded until SetResHash is called
  // again.
  EXPECT_EQ(Res::GetDllWithPath("Plaza"), std::nullopt);
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
  EXPECT_TRUE(stage) << "objects made from the bundles stay";
  EXPECT_TRUE(held) << "without force, assets still referenced stay";
}

TEST_F(ResTest, ForcedClearDestroysTheLoadedAssets) {
  // The pointer returned by Load is a temporary, so after this line the test holds no ownership of
  // the asset, only a Ref that reports its end.
  engine::Ref<engine::Object> held(Res::Load("Town/greeting.txt").get());
  ASSERT_TRUE(held);
  Res::Clear(true);
  EXPECT_FALSE(held);
  // The table can be set again and the same town loads afresh.
  Res::SetResHash(*ResLoader::SerializeManifest("", kManifest).reshash);
  // Clear emptied the table as well, which is why it had to be set before this load. The two
  // folders from Init remain valid.
  EXPECT_EQ(TextOf(Res::Load("Town/greeting.txt")), "welcome from installed");
}

TEST_F(ResTest, UnloadingCopesWithEmptyEntries) {
  // Leaves shared.bundle and plaza.bundle loaded. The next line adds bundles/gone.bundle as a null
  // entry, so the unload calls below meet both kinds.
  Res::Load("Town/sign.txt");
  Res::Load("Town/missing.txt");
  Res::afCache["Town/empty.txt"] = nullptr;

  Res::UnLoadAsset("Town/empty.txt", true);
  EXPECT_EQ(Res::afCache.count("Town/empty.txt"), 1u) << "an entry holding nothing stays";
  // Taken before the unload, because the cache entry it comes from is removed by the next call.
  engine::Ref<engine::Object> sign(Res::afCache.at("Town/sign.txt").get());
  Res::UnLoadAsset("Town/sign.txt", true);
  EXPECT_EQ(Res::afCache.count("Town/sign.txt"), 0u);
  EXPECT_FALSE(sign);
  // A destroyed asset is decoded afresh from its still loaded bundle.
  EXPECT_EQ(TextOf(Res::Load("Town/sign.txt")), "sign of installed");

  Res::UnLoadAssetBundleSingle("bundles/gone.bundle");  // cached as null
  EXPECT_EQ(Res::abCache.count("bundles/gone.bundle"), 0u);
  // An empty name matches no entry and has to be ignored without an error.
  Res::UnLoadAssetBundleSingle("");
  // The argument is used twice, first as a path whose record lists shared.bundle, then as a bundle
  // name. No bundle is called "Plaza", so plaza.bundle needs the separate call below, by its file
  // name.
  Res::UnLoadAssetBundle("Plaza");  // the record's dependency, then the name itself
  EXPECT_EQ(Res::abCache.count("bundles/shared.bundle"), 0u);
  EXPECT_EQ(Res::abCache.count("bundles/plaza.bundle"), 1u) << "the name is looked up as a bundle file name";
  Res::UnLoadAssetBundleSingle("bundles/plaza.bundle");
  EXPECT_TRUE(Res::abCache.empty());
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(ResTest, SetResHashMergesTables) {
  // One key that exists and one that is new: the first is replaced, the second added, and "Plaza"
  // from the fixture's table must be left as it was.
  Res::SetResHash({{"Town/greeting.txt", {"other.bundle", 5}}, {"New", {"new.bundle", 1}}});
  EXPECT_EQ(Res::GetDllWithPath("Town/greeting.txt"), "other.bundle");
  EXPECT_EQ(Res::GetDllWithPath("New"), "new.bundle");
  EXPECT_EQ(Res::GetDllWithPath("Plaza"), "bundles/plaza.bundle");
}

}  // namespace
