// Scenes stored in bundles, loaded through the scene manager: by name or path, asynchronously with held
// activation, failures, and unloading.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/async_operation.h"
#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/bundle_writer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/text_asset.h"
#include "tests/common/log_capture.h"
#include "tests/engine/bundle/bundle_test_support.h"

namespace {

using bundle_tests::AssetHolder;
using engine::AssetBundle;
using engine::BundleWriter;
using engine::LoadSceneMode;
using engine::Scene;
using engine::SceneManager;

constexpr const char* kTownScene = R"({"objects": [
  {"name": "Stage", "components": [{"type": "AssetHolder",
                                    "fields": {"text": {"$asset": "Town/greeting.txt", "type": "TextAsset"}}}],
   "children": [{"name": "Prop"}]}]})";

class BundleSceneTest : public bundle_tests::BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    BundleWriter w;
    w.SetName("town.bundle");
    ASSERT_TRUE(w.AddAsset("Town/greeting.txt", {"TextAsset"}, "welcome"));
    ASSERT_TRUE(w.AddScene("Town/Scenes/Plaza.scene", kTownScene));
    // The writer stores a scene's text without parsing it, so the malformed document gets into the
    // bundle and fails only when the scene is loaded.
    ASSERT_TRUE(w.AddScene("Town/Scenes/Broken.scene", "{ not a scene"));
    bundle = AssetBundle::LoadFromFile(WriteBundle(w, "town.bundle"));
    ASSERT_TRUE(bundle);
    // The handler captures this fixture, while the event belongs to SceneManager and outlives it.
    // TearDown has to unsubscribe, or a later scene load would call into a destroyed object.
    loaded_token = SceneManager::sceneLoaded().Subscribe(
        [this](Scene& s, LoadSceneMode) { loaded_names.push_back(s.name()); });
  }
  // gtest runs this even when an ASSERT in SetUp has failed. In that case loaded_token still has
  // its default value.
  void TearDown() override {
    SceneManager::sceneLoaded().Unsubscribe(loaded_token);
    BundleTest::TearDown();
  }
  // Looks only at the roots of the active scene. "Stage" can be found this way, but its child
  // "Prop" can't; null means that no root has the name.
  static engine::GameObject* Find(const std::string& name) {
    for (engine::GameObject* g : SceneManager::GetActiveScene().GetRootGameObjects())
      if (g->name() == name) return g;
    return nullptr;
  }

  std::shared_ptr<AssetBundle> bundle;
  std::vector<std::string> loaded_names;
  engine::Event<Scene&, LoadSceneMode>::Token loaded_token{};
};

TEST_F(BundleSceneTest, ABundleSceneLoadsByNameOrPathWithItsAssets) {
  for (const std::string name : {"Plaza", "Town/Scenes/Plaza.scene"}) {
    SCOPED_TRACE(name);
    testing_support::LogCapture log;
    SceneManager::LoadScene(name);
    // This holds on both passes: on the second one the active scene is still "Plaza" from the
    // first, which differs from the full path.
    EXPECT_NE(SceneManager::GetActiveScene().name(), name)
        << "a scene load takes effect at the end of the frame";
    Step();
    // The loaded scene carries the string it was asked for, so loading by path gives a scene named
    // by that path and not "Plaza".
    EXPECT_EQ(SceneManager::GetActiveScene().name(), name);
    engine::GameObject* stage = Find("Stage");
    ASSERT_TRUE(stage);
    ASSERT_EQ(stage->transform()->childCount(), 1);
    auto* holder = stage->GetComponent<AssetHolder>();
    ASSERT_TRUE(holder && holder->text);
    EXPECT_EQ(holder->text, bundle->LoadAsset<engine::TextAsset>("Town/greeting.txt"));
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
  }
}

TEST_F(BundleSceneTest, HeldActivationStallsAtNinetyPercentUntilReleased) {
  auto op = SceneManager::LoadSceneAsync("Plaza");
  ASSERT_TRUE(op);
  // Must be set before the first Step, since a request that is free to activate would do so at the
  // end of that frame. Progress then waits at 0.9, and the remaining tenth is the activation
  // itself.
  op->allowSceneActivation = false;
  for (int i = 0; i < 5; ++i) {
    Step();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
  }
  EXPECT_FALSE(Find("Stage"));
  EXPECT_TRUE(loaded_names.empty());

  op->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_TRUE(Find("Stage"));
  // A few more frames after completion would reveal a finished request that is processed again.
  StepFrames(3);
  EXPECT_EQ(loaded_names, std::vector<std::string>{"Plaza"}) << "the loaded event runs once";
}

TEST_F(BundleSceneTest, AnUnknownSceneIsRefusedAtOnceAndNothingChanges) {
  const std::string before = SceneManager::GetActiveScene().name();
  testing_support::LogCapture log;
  EXPECT_FALSE(SceneManager::LoadSceneAsync("Nowhere"));
  SceneManager::LoadScene("Nowhere");
  // One line from each call: the asynchronous one, which also returns null, and the plain one.
  EXPECT_EQ(log.Count("'Nowhere'"), 2);
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), before);
  EXPECT_TRUE(loaded_names.empty());

  // Once its bundle is unloaded, a bundle scene is unknown too.
  bundle->Unload(false);
  EXPECT_FALSE(SceneManager::LoadSceneAsync("Plaza"));
}

TEST_F(BundleSceneTest, ABundleUnloadedBeforeActivationFailsTheSceneAtTheEndOfTheFrame) {
  auto op = SceneManager::LoadSceneAsync("Plaza");
  ASSERT_TRUE(op);
  // The request was accepted while the bundle was loaded, but the scene is built from it only at
  // the end of the frame. Unloading in between makes the activation fail. The request must still
  // finish, or code waiting on it would wait forever.
  bundle->Unload(false);
  testing_support::LogCapture log;
  Step();
  EXPECT_TRUE(op->isDone()) << "the request still ends";
  EXPECT_TRUE(log.Contains("the asset bundle that holds it was unloaded"));
  EXPECT_FALSE(Find("Stage"));
}

TEST_F(BundleSceneTest, AMalformedSceneDocumentIsAnErrorNamingTheBundleAndScene) {
  testing_support::LogCapture log;
  SceneManager::LoadScene("Broken");
  Step();
  EXPECT_TRUE(log.Contains("town.bundle:Town/Scenes/Broken.scene"));
  EXPECT_TRUE(SceneManager::GetActiveScene().GetRootGameObjects().empty());
}

TEST_F(BundleSceneTest, AnAdditiveBundleSceneUnloads) {
  SceneManager::LoadScene("Plaza", LoadSceneMode::Additive);
  Step();
  Scene* scene = SceneManager::GetSceneByName("Plaza");
  ASSERT_TRUE(scene);
  ASSERT_EQ(scene->rootCount(), 1);
  // A Ref turns empty once its object is destroyed, so it can be tested after the unload, when a
  // raw pointer would dangle.
  engine::Ref<engine::GameObject> stage(scene->GetRootGameObjects()[0]);
  std::vector<std::string> unloaded;
  auto token = SceneManager::sceneUnloaded().Subscribe([&](Scene& s) { unloaded.push_back(s.name()); });

  auto op = SceneManager::UnloadSceneAsync("Plaza");
  ASSERT_TRUE(op);
  StepFrames(2);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(stage);
  EXPECT_FALSE(SceneManager::GetSceneByName("Plaza"));
  EXPECT_EQ(unloaded, std::vector<std::string>{"Plaza"});
  // The handler refers to the local list, so it has to be removed before that list goes out of
  // scope.
  SceneManager::sceneUnloaded().Unsubscribe(token);
}

}  // namespace
