// Asset bundles: a written bundle read back (assets by path and type, scenes, dependencies), one load per
// file, asynchronous asset loads, and unloading with and without the loaded objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/bundle_writer.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/prefab.h"
#include "platform/engine/resources.h"
#include "platform/engine/text_asset.h"
#include "tests/common/log_capture.h"
#include "tests/engine/bundle/bundle_test_support.h"

namespace {

using bundle_tests::AssetHolder;
using bundle_tests::HolderPrefab;
using engine::AssetBundle;
using engine::BundleWriter;
using engine::Prefab;
using engine::Ref;
using engine::TextAsset;

// Writes small bundles, loads them from a file or from memory, and checks which objects come out
// and how long they live. Strong pointers and weak Ref handles to the same asset are held side by
// side: the first keep the memory, the second show whether the engine still counts the object as
// alive. Loaded bundles are listed globally and a file stays taken until its bundle is unloaded,
// so many tests check that list or load the same file again. Asynchronous requests finish only
// when a frame is stepped.
const std::string kBlob("\x00\x01\xff\r\n", 5);

// A small bundle: a prefab, two text assets (one binary), a scene, one dependency.
BundleWriter ArtBundle() {
  BundleWriter w;
  w.SetName("art.bundle");
  w.AddDependency("shared.bundle");
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so can't be used in a
  // function that returns one. The order of adding is the order in which the asset names are
  // listed later.
  EXPECT_TRUE(w.AddAsset("Art/Hero.prefab", {"Prefab"}, HolderPrefab("Hero")));
  EXPECT_TRUE(w.AddAsset("Data/table.csv", {"TextAsset"}, "a,b\n1,2\n"));
  // The blob was built with an explicit length because it starts with a zero byte, which would end
  // a C string at once. It also holds 0xff and a CR LF pair, so any text conversion on the way
  // would change it.
  EXPECT_TRUE(w.AddAsset("Data/blob.bytes", {"TextAsset"}, kBlob));
  EXPECT_TRUE(w.AddScene("Scenes/Main.scene", R"({"objects": []})"));
  return w;
}

using AssetBundleTest = bundle_tests::BundleTest;

TEST_F(AssetBundleTest, WrittenBundleReadsBackWithItsTable) {
  const std::string file = WriteBundle(ArtBundle(), "art.bundle");
  // Starts after the bundle is written, so the error count covers the load and the queries alone.
  testing_support::LogCapture log;
  auto bundle = AssetBundle::LoadFromFile(file);
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->isLoaded());
  EXPECT_EQ(bundle->name(), "art.bundle");
  EXPECT_EQ(bundle->filePath(), file);
  EXPECT_EQ(bundle->GetAllDependencies(), std::vector<std::string>{"shared.bundle"});
  // Names come back with their case and in the order of adding. The scene is not among them;
  // scenes have a list of their own.
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"Art/Hero.prefab", "Data/table.csv", "Data/blob.bytes"}));
  EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Scenes/Main.scene"});
  // A scene is found by its bare name as well as by its full path, unlike an asset, which needs
  // the full path.
  EXPECT_TRUE(bundle->ContainsScene("Main"));
  EXPECT_TRUE(bundle->ContainsScene("Scenes/Main.scene"));
  EXPECT_FALSE(bundle->ContainsScene("Other"));
  ASSERT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles()[0], bundle);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(AssetBundleTest, AssetsLoadByFullPathIgnoringCaseAndByType) {
  auto bundle = AssetBundle::LoadFromFile(WriteBundle(ArtBundle(), "art.bundle"));
  ASSERT_TRUE(bundle);
  testing_support::LogCapture log;

  struct Case {
    const char* path;
    bool contained;
  };
  // Only letter case is forgiven: leaving out the folder or the extension makes it a different
  // path, and an empty path matches nothing.
  for (const Case& c : {Case{"Art/Hero.prefab", true}, Case{"art/hero.PREFAB", true},
                        Case{"Hero.prefab", false}, Case{"Art/Hero", false}, Case{"", false}}) {
    EXPECT_EQ(bundle->Contains(c.path), c.contained) << c.path;
  }

  auto prefab = bundle->LoadAsset<Prefab>("Art/Hero.prefab");
  ASSERT_TRUE(prefab);
  EXPECT_EQ(prefab->name(), "Hero");
  EXPECT_EQ(prefab->document()["objects"][0]["name"], "Hero");
  // Loading again, in any spelling or form, gives the same object.
  EXPECT_EQ(bundle->LoadAsset<Prefab>("ART/HERO.prefab"), prefab);
  EXPECT_EQ(bundle->LoadAsset("Art/Hero.prefab"), prefab);            // its main type
  EXPECT_EQ(bundle->LoadAsset("Art/Hero.prefab", "Prefab"), prefab);  // by type name

  auto table = bundle->LoadAsset<TextAsset>("Data/table.csv");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->text(), "a,b\n1,2\n");
  EXPECT_EQ(table->name(), "table");
  auto blob = bundle->LoadAsset<TextAsset>("Data/blob.bytes");
  ASSERT_TRUE(blob);
  // Compared by pointer and size, since reading the bytes as a C string would stop at the leading
  // zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob->bytes().data()), blob->bytes().size()), kBlob);

  // A type the asset does not offer, or a path the bundle lacks: null, and the caller decides.
  EXPECT_FALSE(bundle->LoadAsset<TextAsset>("Art/Hero.prefab"));
  EXPECT_FALSE(bundle->LoadAsset<Prefab>("Data/missing.prefab"));
  EXPECT_FALSE(bundle->LoadAsset("Data/table.csv", "Prefab"));
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);

  // The two text assets and the prefab; the scene does not count as an asset.
  EXPECT_EQ(bundle->LoadAllAssets().size(), 3u);
  auto texts = bundle->LoadAllAssets<TextAsset>();
  ASSERT_EQ(texts.size(), 2u);
  // Results follow the order of adding and are the objects loaded earlier, not second copies.
  EXPECT_EQ(texts[0], table);
  EXPECT_EQ(texts[1], blob);
}

// A kind of asset another layer registers (as the media layer does): decoded through its `decode`.
class Gadget : public engine::Object {
 public:
  explicit Gadget(std::string payload) : payload(std::move(payload)) {}
  std::string_view TypeName() const override { return "Gadget"; }
  std::string payload;
};

void RegisterGadgetOnce() {
  // The static runs the registration once per process, however many tests call this, and later
  // calls check the remembered result.
  static const bool registered = engine::Resources::RegisterAssetType(
      engine::AssetType{.name = "TestGadget",
                        .type = typeid(Gadget),
                        .extensions = {".gadget"},
                        .load = nullptr,
                        .decode = [](std::span<const std::uint8_t> bytes, const std::string&,
                                     std::string& error) -> std::shared_ptr<engine::Object> {
                          // A decoder reports failure by filling `error` and returning null; the
                          // text then ends up in the bundle's log line.
                          if (bytes.empty()) {
                            error = "an empty gadget";
                            return nullptr;
                          }
                          // Takes pointer and size, because the payload is raw bytes without a
                          // terminating zero.
                          return std::make_shared<Gadget>(
                              std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
                        }});
  // On failure this leaves only this helper; the calling test goes on.
  ASSERT_TRUE(registered);
}

TEST_F(AssetBundleTest, PayloadsDecodeThroughTheAssetTypeRegistryAndFailuresAreLogged) {
  RegisterGadgetOnce();
  // One asset for each way a load can go: it decodes, the decoder refuses it, the content doesn't
  // parse, and the type is unknown. The writer accepts all four, so the faults appear only on
  // loading.
  BundleWriter w;
  ASSERT_TRUE(w.AddAsset("Toys/spinner.gadget", {"TestGadget"}, "whirr"));
  ASSERT_TRUE(w.AddAsset("Toys/empty.gadget", {"TestGadget"}, ""));
  ASSERT_TRUE(w.AddAsset("Toys/broken.prefab", {"Prefab"}, "{ not json"));
  ASSERT_TRUE(w.AddAsset("Toys/odd.thing", {"NoSuchType"}, "?"));
  auto bundle = AssetBundle::LoadFromMemory(w.Build(), "toys");
  ASSERT_TRUE(bundle);

  auto gadget = bundle->LoadAsset<Gadget>("Toys/spinner.gadget");
  ASSERT_TRUE(gadget);
  EXPECT_EQ(gadget->payload, "whirr");
  EXPECT_EQ(gadget->name(), "spinner");  // named after the path when the decoder left it unnamed

  testing_support::LogCapture log;
  EXPECT_FALSE(bundle->LoadAsset<Gadget>("Toys/empty.gadget"));
  EXPECT_TRUE(log.Contains("'Toys/empty.gadget' failed to load: an empty gadget")) << log.lines()[0].text;
  EXPECT_FALSE(bundle->LoadAsset<Prefab>("Toys/broken.prefab"));
  EXPECT_TRUE(log.Contains("'Toys/broken.prefab' failed to load"));
  // Loaded without a type, so the type name stored in the bundle is used, and nothing is
  // registered under it.
  EXPECT_FALSE(bundle->LoadAsset("Toys/odd.thing"));
  EXPECT_TRUE(log.Contains("no asset type 'NoSuchType' is registered"));
  // LoadAllAssets skips the broken ones and keeps the rest.
  EXPECT_EQ(bundle->LoadAllAssets().size(), 1u);
}

TEST_F(AssetBundleTest, OneFileLoadsOnceWhileLoadedButMemoryBundlesAreIndependent) {
  const std::string file = WriteBundle(ArtBundle(), "art.bundle");
  auto first = AssetBundle::LoadFromFile(file);
  ASSERT_TRUE(first);
  {
    testing_support::LogCapture log;
    EXPECT_FALSE(AssetBundle::LoadFromFile(file));
    // Spelled with an extra "." folder, so the check has to compare the resolved file and not the
    // text of the path.
    EXPECT_FALSE(AssetBundle::LoadFromFile((tempDir() / "." / "art.bundle").string()));  // the same file
    EXPECT_EQ(log.Count("is loaded already"), 2);
  }
  // Bundles from memory have no file to clash over, so two with the same content can be loaded at
  // once. With the one from the file that makes three.
  auto a = AssetBundle::LoadFromMemory(ArtBundle().Build());
  auto b = AssetBundle::LoadFromMemory(ArtBundle().Build());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 3u);

  // Unloading releases the file, even though `first` still points to the unloaded bundle.
  first->Unload(false);
  auto again = AssetBundle::LoadFromFile(file);
  ASSERT_TRUE(again);
  // `first` is still held, so its address can't have been reused and different pointers do mean
  // different bundles.
  EXPECT_NE(again, first);
  // A fresh load decodes fresh assets.
  EXPECT_NE(again->LoadAsset<Prefab>("Art/Hero.prefab"), a->LoadAsset<Prefab>("Art/Hero.prefab"));
}

TEST_F(AssetBundleTest, UnloadKeepingObjectsLeavesThemToUnloadUnusedAssets) {
  auto bundle = AssetBundle::LoadFromFile(WriteBundle(ArtBundle(), "art.bundle"));
  ASSERT_TRUE(bundle);
  // Weak handles: they watch the objects without keeping them alive.
  Ref<AssetBundle> bundle_ref(bundle.get());
  auto text = bundle->LoadAsset<TextAsset>("Data/table.csv");
  auto prefab = bundle->LoadAsset<Prefab>("Art/Hero.prefab");
  ASSERT_TRUE(text && prefab);
  Ref<TextAsset> text_ref(text.get());
  Ref<Prefab> prefab_ref(prefab.get());
  // The prefab stays in use by a scene object; nothing but the bundle held the text.
  auto* holder = engine::GameObject::Create("holder")->AddComponent<AssetHolder>();
  holder->prefab = prefab;
  // The local pointers have to go before the unload, or they would count as users and the text
  // would never become unused.
  text.reset();
  prefab.reset();

  bundle->Unload(false);
  EXPECT_FALSE(bundle->isLoaded());
  // Reads null although `bundle` still holds the object: unloading ends the bundle's life as an
  // engine object.
  EXPECT_FALSE(bundle_ref);
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
  EXPECT_TRUE(text_ref) << "assets of a bundle unloaded without its objects live until UnloadUnusedAssets";
  EXPECT_TRUE(prefab_ref);
  {
    testing_support::LogCapture log;
    // Loading from an unloaded bundle gives null and logs it, while the queries below simply
    // answer as for an empty one.
    EXPECT_FALSE(bundle->LoadAsset<TextAsset>("Data/table.csv"));
    EXPECT_TRUE(log.Contains("unloaded bundle"));
    EXPECT_FALSE(bundle->Contains("Data/table.csv"));
    EXPECT_TRUE(bundle->GetAllAssetNames().empty());
  }
  // The first call already let go of the assets, so asking for their destruction now can't reach
  // them.
  bundle->Unload(true);  // again: nothing more happens
  EXPECT_TRUE(text_ref);

  // The text has no holder left and goes; the prefab is held by the component and stays.
  engine::Resources::UnloadUnusedAssets();
  EXPECT_FALSE(text_ref);
  ASSERT_TRUE(prefab_ref) << "an asset still held by an object survives";
  EXPECT_EQ(holder->prefab.get(), prefab_ref.get());

  // Destroy takes effect during a frame, hence the step before the last check.
  engine::Object::Destroy(holder->gameObject());
  Step();
  EXPECT_FALSE(prefab_ref) << "freed with its last holder";
}

TEST_F(AssetBundleTest, AnAssetDestroyedOnItsOwnIsDecodedAfreshByTheNextLoad) {
  auto bundle = AssetBundle::LoadFromFile(WriteBundle(ArtBundle(), "art.bundle"));
  ASSERT_TRUE(bundle);
  auto first = bundle->LoadAsset<TextAsset>("Data/table.csv");
  ASSERT_TRUE(first);
  // Destroyed behind the bundle's back, while the bundle may still remember it. The next load has
  // to notice that the object is dead and decode the payload again.
  engine::Object::DestroyImmediate(first.get());
  auto second = bundle->LoadAsset<TextAsset>("Data/table.csv");
  ASSERT_TRUE(second);
  // `first` still holds the dead object's memory, so the new one can't share its address.
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->IsAlive());
  EXPECT_EQ(second->text(), "a,b\n1,2\n");
}

TEST_F(AssetBundleTest, UnloadWithObjectsDestroysTheAssetsButNotTheirCopies) {
  auto bundle = AssetBundle::LoadFromFile(WriteBundle(ArtBundle(), "art.bundle"));
  ASSERT_TRUE(bundle);
  auto prefab = bundle->LoadAsset<Prefab>("Art/Hero.prefab");
  ASSERT_TRUE(prefab);
  Ref<Prefab> prefab_ref(prefab.get());
  // The copy is made before the unload and has to stand on its own afterwards.
  engine::GameObject* hero = engine::Instantiate(*prefab);
  ASSERT_TRUE(hero);
  Ref<engine::GameObject> hero_ref(hero);

  bundle->Unload(true);
  EXPECT_FALSE(prefab_ref) << "weak handles read null even while a strong holder remains";
  // The strong pointer keeps the C++ object readable, so its liveness can be asked for directly.
  EXPECT_FALSE(prefab->IsAlive());
  EXPECT_TRUE(hero_ref) << "objects made from the prefab are scene objects and stay";
  // A frame passes so that any destruction put off until then would show as well.
  Step();
  EXPECT_TRUE(hero_ref);
}

// Records, in Update and LateUpdate of each frame, whether an operation is done: completion in the
// async-work step shows as "not done in Update, done in LateUpdate" within one frame.
class DoneWatcher : public engine::MonoBehaviour {
 public:
  // Has to be set before the first frame, as both callbacks use it unchecked.
  std::shared_ptr<engine::AsyncOperation> op;
  std::vector<std::string> seen;
  void Update() override { seen.push_back(op->isDone() ? "U:done" : "U:wait"); }
  void LateUpdate() override { seen.push_back(op->isDone() ? "L:done" : "L:wait"); }
};

TEST_F(AssetBundleTest, AsyncAssetLoadsCompleteInTheNextAsyncWorkStep) {
  auto bundle = AssetBundle::LoadFromFile(WriteBundle(ArtBundle(), "art.bundle"));
  ASSERT_TRUE(bundle);
  // Three requests wait for the same step: one asset, all assets of a type, and a path that
  // doesn't exist.
  auto request = bundle->LoadAssetAsync<TextAsset>("Data/table.csv");
  auto all = bundle->LoadAllAssetsAsync(typeid(TextAsset));
  auto missing = bundle->LoadAssetAsync<Prefab>("Data/none.prefab");
  auto* watcher = engine::GameObject::Create("w")->AddComponent<DoneWatcher>();
  watcher->op = request;
  EXPECT_FALSE(request->isDone());
  EXPECT_FALSE(request->asset());

  Step();
  // One step gives two entries: Update still sees it waiting and LateUpdate sees it done, so it
  // completed between the two.
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"U:wait", "L:done"}));
  ASSERT_TRUE(request->isDone());
  EXPECT_FLOAT_EQ(request->progress(), 1.0f);
  // The request delivers the same object that a direct load returns.
  EXPECT_EQ(request->asset(), bundle->LoadAsset<TextAsset>("Data/table.csv"));
  EXPECT_EQ(request->GetAsset<TextAsset>()->text(), "a,b\n1,2\n");
  ASSERT_TRUE(all->isDone());
  EXPECT_EQ(all->allAssets().size(), 2u);
  ASSERT_TRUE(missing->isDone());
  // A missing asset still completes its request, with a null result, so waiting for it always
  // ends.
  EXPECT_FALSE(missing->asset());
  EXPECT_TRUE(missing->allAssets().empty());
}

TEST_F(AssetBundleTest, AsyncWorkOnABundleUnloadedMeanwhileEndsEmpty) {
  auto bundle = AssetBundle::LoadFromFile(WriteBundle(ArtBundle(), "art.bundle"));
  ASSERT_TRUE(bundle);
  auto request = bundle->LoadAssetAsync<TextAsset>("Data/table.csv");
  // Queued after the load, and the step serves them in that order: the asset is loaded first and
  // then destroyed by the unload.
  auto unload = bundle->UnloadAsync(true);
  EXPECT_TRUE(bundle->isLoaded()) << "UnloadAsync unloads in the next async-work step";
  EXPECT_FALSE(unload->isDone());

  testing_support::LogCapture log;
  Step();
  ASSERT_TRUE(request->isDone());
  // The request keeps a strong pointer, so the result is not null even though the object is dead.
  EXPECT_TRUE(request->asset()) << "requested before the unload, served before it";
  EXPECT_FALSE(request->asset()->IsAlive()) << "then destroyed with the bundle's objects";
  EXPECT_TRUE(unload->isDone());
  EXPECT_FALSE(bundle->isLoaded());

  // A request on an unloaded bundle is still created and completes in the next step, with a log
  // line and no asset.
  auto late = bundle->LoadAssetAsync<TextAsset>("Data/table.csv");
  Step();
  ASSERT_TRUE(late->isDone());
  EXPECT_FALSE(late->asset());
  EXPECT_TRUE(log.Contains("unloaded bundle"));
}

TEST_F(AssetBundleTest, UnloadAllAndEngineResetUnloadEveryBundle) {
  const std::string file = WriteBundle(ArtBundle(), "art.bundle");
  auto a = AssetBundle::LoadFromFile(file);
  auto b = AssetBundle::LoadFromMemory(ArtBundle().Build());
  ASSERT_TRUE(a && b);
  // The returned strong pointer is gone at the end of this line, so only the bundle keeps the
  // prefab alive.
  Ref<Prefab> kept(a->LoadAsset<Prefab>("Art/Hero.prefab").get());
  // Passing false keeps the assets, so the prefab outlives its bundle until the unused assets are
  // collected below.
  AssetBundle::UnloadAllAssetBundles(false);
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
  EXPECT_FALSE(a->isLoaded());
  EXPECT_FALSE(b->isLoaded());
  EXPECT_TRUE(kept);
  engine::Resources::UnloadUnusedAssets();
  EXPECT_FALSE(kept);

  auto c = AssetBundle::LoadFromFile(file);
  ASSERT_TRUE(c);
  // Held strongly across the reset, so IsAlive can still be asked afterwards.
  auto prefab = c->LoadAsset<Prefab>("Art/Hero.prefab");
  // Works like unloading every bundle together with its objects, and also forgets which files are
  // taken.
  engine::Engine::Reset();
  EXPECT_FALSE(c->isLoaded());
  EXPECT_FALSE(prefab->IsAlive()) << "a reset ends the run's bundles with their assets";
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
  auto d = AssetBundle::LoadFromFile(file);
  EXPECT_TRUE(d) << "the file is free again after a reset";
}

}  // namespace
