// Asset references between bundles: a prefab of one bundle naming assets of the bundles it depends on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/bundle_writer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/prefab.h"
#include "platform/engine/text_asset.h"
#include "tests/common/log_capture.h"
#include "tests/engine/bundle/bundle_test_support.h"

namespace {

using bundle_tests::AssetHolder;
using bundle_tests::HolderPrefab;
using engine::AssetBundle;
using engine::BundleWriter;
using engine::Prefab;
using engine::TextAsset;

// base.bundle <- props.bundle <- town.bundle: the town's hero holds the props' button prefab, whose
// holder names the base's text.
class BundleDependencyTest : public bundle_tests::BundleTest {
 protected:
  // SetUp only writes the three files and keeps their paths; it loads none of them. Each test
  // chooses which bundles to load and when, because that decides whether a reference can be
  // resolved.
  void SetUp() override {
    BundleTest::SetUp();
    BundleWriter base;
    base.SetName("base.bundle");
    ASSERT_TRUE(base.AddAsset("Shared/words.txt", {"TextAsset"}, "hello"));
    base_file = WriteBundle(base, "base.bundle");

    BundleWriter props;
    props.SetName("props.bundle");
    props.AddDependency("base.bundle");
    // The writer accepts a reference to a path that this bundle doesn't hold. "Shared/words.txt"
    // lives in the base, and whether it can be found is settled only when the prefab is
    // instantiated.
    ASSERT_TRUE(props.AddAsset(
        "Props/Button.prefab", {"Prefab"},
        HolderPrefab("Button", R"({"text": {"$asset": "Shared/words.txt", "type": "TextAsset"}})")));
    props_file = WriteBundle(props, "props.bundle");

    BundleWriter town;
    town.SetName("town.bundle");
    town.AddDependency("props.bundle");
    town.AddDependency("base.bundle");
    // The hero names the button as "props/button.prefab" although it was added as
    // "Props/Button.prefab". The chain test expects that field to be filled, so it also covers
    // lookups that ignore case.
    ASSERT_TRUE(
        town.AddAsset("Town/Hero.prefab", {"Prefab"},
                      HolderPrefab("Hero", R"({"prefab": {"$asset": "props/button.prefab", "type": "Prefab"},
                                 "text": {"$asset": "Shared/words.txt", "type": "TextAsset"}})")));
    town_file = WriteBundle(town, "town.bundle");
  }
  std::string base_file, props_file, town_file;
};

TEST_F(BundleDependencyTest, ReferencesResolveThroughTheLoadedBundlesAlongTheChain) {
  auto base = AssetBundle::LoadFromFile(base_file);
  auto props = AssetBundle::LoadFromFile(props_file);
  auto town = AssetBundle::LoadFromFile(town_file);
  ASSERT_TRUE(base && props && town);
  // The dependencies come back in the order in which SetUp declared them, not sorted: sorting
  // would put "base.bundle" first.
  EXPECT_EQ(town->GetAllDependencies(), (std::vector<std::string>{"props.bundle", "base.bundle"}));

  testing_support::LogCapture log;
  auto hero_prefab = town->LoadAsset<Prefab>("Town/Hero.prefab");
  ASSERT_TRUE(hero_prefab);
  engine::GameObject* hero = engine::Instantiate(*hero_prefab);
  ASSERT_TRUE(hero);
  auto* hero_holder = hero->GetComponent<AssetHolder>();
  ASSERT_TRUE(hero_holder);
  EXPECT_EQ(hero_holder->prefab, props->LoadAsset<Prefab>("Props/Button.prefab"))
      << "the very asset the dependency serves";
  // The handles are compared, not the texts. A second decode of the same bytes would hold an equal
  // string and still fail here.
  EXPECT_EQ(hero_holder->text, base->LoadAsset<TextAsset>("Shared/words.txt"));

  // One level further down the chain.
  engine::GameObject* button = engine::Instantiate(*hero_holder->prefab);
  ASSERT_TRUE(button);
  ASSERT_TRUE(button->GetComponent<AssetHolder>()->text);
  EXPECT_EQ(button->GetComponent<AssetHolder>()->text->text(), "hello");
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(BundleDependencyTest, AMissingDependencyLeavesTheFieldEmptyWithAnErrorLine) {
  // Only props is loaded. Its declared dependency on base.bundle neither stops the load nor brings
  // that file in by itself.
  auto props = AssetBundle::LoadFromFile(props_file);
  ASSERT_TRUE(props);
  auto button_prefab = props->LoadAsset<Prefab>("Props/Button.prefab");
  ASSERT_TRUE(button_prefab);

  // The capture starts after the prefab has loaded, so the line checked below comes from
  // Instantiate. References are resolved anew for each copy, which is why the same button_prefab
  // gives an empty field now and a filled one once the base is loaded.
  testing_support::LogCapture log;
  engine::GameObject* button = engine::Instantiate(*button_prefab);
  ASSERT_TRUE(button) << "the object still builds";
  EXPECT_FALSE(button->GetComponent<AssetHolder>()->text);
  EXPECT_TRUE(log.Contains("Shared/words.txt")) << "the error names the unresolved asset";

  // Loading the dependency afterwards serves later copies; earlier ones stay as they were built.
  auto base = AssetBundle::LoadFromFile(base_file);
  ASSERT_TRUE(base);
  engine::GameObject* second = engine::Instantiate(*button_prefab);
  ASSERT_TRUE(second->GetComponent<AssetHolder>()->text);
  EXPECT_FALSE(button->GetComponent<AssetHolder>()->text);

  // Unloaded again without its objects: the built copy keeps its asset, a new copy can't resolve it.
  base->Unload(false);
  EXPECT_TRUE(second->GetComponent<AssetHolder>()->text);
  // The failed first copy already logged a line with the same path. Without clearing it, the last
  // check would pass on that old line even if the third copy logged nothing.
  log.Clear();
  engine::GameObject* third = engine::Instantiate(*button_prefab);
  EXPECT_FALSE(third->GetComponent<AssetHolder>()->text);
  EXPECT_TRUE(log.Contains("Shared/words.txt"));
}

TEST_F(BundleDependencyTest, AReferenceOfTheWrongTypeIsNotTakenFromABundle) {
  // One bundle holds both the prefab and the asset it names, so a missing dependency can't be the
  // cause of the empty field. Only the type differs: the reference asks for a Prefab and the path
  // offers a TextAsset.
  BundleWriter w;
  // The path exists in the bundle, but as text: a prefab field naming it must not get it.
  ASSERT_TRUE(w.AddAsset("Shared/thing", {"TextAsset"}, "text"));
  ASSERT_TRUE(
      w.AddAsset("Wrong.prefab", {"Prefab"},
                 HolderPrefab("Wrong", R"({"prefab": {"$asset": "Shared/thing", "type": "Prefab"}})")));
  auto bundle = AssetBundle::LoadFromMemory(w.Build());
  ASSERT_TRUE(bundle);
  testing_support::LogCapture log;
  engine::GameObject* wrong = engine::Instantiate(*bundle->LoadAsset<Prefab>("Wrong.prefab"));
  ASSERT_TRUE(wrong);
  EXPECT_FALSE(wrong->GetComponent<AssetHolder>()->prefab);
  EXPECT_TRUE(log.Contains("Shared/thing"));
}

}  // namespace
