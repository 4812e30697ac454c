// Resources from the packaged folder: lookup by type, caching, path checks, async loads, and packaged
// scenes loaded through the scene manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/prefab.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/text_asset.h"
#include "platform/engine/transform.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using engine::GameObject;
using engine::Prefab;
using engine::Resources;
using engine::TextAsset;

// Counts Awake calls over all ResMarker instances. It is a file-level variable that outlives a
// single test, so SetUp must set it back to 0 or one test's count would leak into the next.
int g_awakes = 0;

// A registered component with one field, enough to show that a packaged scene both fills fields
// from its JSON and wakes what it builds.
class ResMarker : public engine::MonoBehaviour {
 public:
  int level = 0;
  // Binds the JSON key "level" to the member. An object whose component entry has no "fields"
  // keeps the default 0.
  static void Fields(engine::FieldList<ResMarker>& f) { f("level", &ResMarker::level); }
  void Awake() override { ++g_awakes; }
};

class ResourcesTest : public testing_support::EngineTest {
 protected:
  // Puts the packaged folder one level below the temp folder, so a test can also place files
  // beside it that a load must not reach.
  void Configure(engine::EngineSettings& settings) override {
    settings.packaged_path = (tempDir() / "res").string();
  }
  // The base SetUp runs first because the registrations need a running fixture. Registering under
  // the name "ResMarker" is what lets a scene file name the type as text, and the scene source is
  // what turns LoadScene("Level") into Scenes/Level.scene.json in the packaged folder.
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(engine::ComponentRegistry::Register<ResMarker>("ResMarker"));
    engine::RegisterPackagedSceneSource();
    g_awakes = 0;
  }
  // Creates the parent folders and writes in binary mode, so newlines and zero bytes reach the
  // disk unchanged. Writing the same path again replaces the file, which the cache test relies on.
  void WriteResource(const std::string& relative, const std::string& text) {
    const auto file = tempDir() / "res" / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
};

TEST_F(ResourcesTest, TypeDecidesTheFileAndTextAssetsHoldTheBytes) {
  // Both UI files share the path "UI/Toast" once the extension is dropped, so only the requested
  // type can tell them apart.
  WriteResource("UI/Toast.prefab.json", R"({"objects": [{"name": "Toast"}]})");
  WriteResource("UI/Toast.csv", "a,b\n1,2\n");
  // The explicit length 3 keeps the leading zero byte; building the string from the bare literal
  // would stop there and give an empty file.
  WriteResource("Config/blob.bytes", std::string("\x00\x01\xff", 3));

  auto prefab = Resources::Load<Prefab>("UI/Toast");
  ASSERT_TRUE(prefab);
  EXPECT_EQ(prefab->document()["objects"][0]["name"], "Toast");
  auto text = Resources::Load<TextAsset>("UI/Toast");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "a,b\n1,2\n");
  EXPECT_EQ(text->name(), "Toast");
  auto blob = Resources::Load<TextAsset>("Config/blob");
  ASSERT_TRUE(blob);
  ASSERT_EQ(blob->bytes().size(), 3u);
  // Needs an unsigned element type: as a signed 8-bit value the same byte would read -1 and not
  // equal 255.
  EXPECT_EQ(blob->bytes()[2], 0xff);

  // Missing is a null without an error line; the caller decides.
  testing_support::LogCapture log;
  EXPECT_FALSE(Resources::Load<Prefab>("UI/Nothing"));
  EXPECT_FALSE(Resources::Load<Prefab>("UI/Toast.prefab.json"));  // no extensions in paths
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(ResourcesTest, SecondLoadIsTheSameAssetAndUnloadKeepsOnlyHeldOnes) {
  WriteResource("Config/a.txt", "A");
  WriteResource("Config/b.txt", "B");
  auto a = Resources::Load<TextAsset>("Config/a");
  // The returned shared pointer is a temporary, so after this statement the test itself holds
  // nothing and only the cache can keep the asset alive.
  std::weak_ptr<TextAsset> b_weak = Resources::Load<TextAsset>("Config/b");
  ASSERT_TRUE(a);
  // Compares pointers and not text, so an equal second copy would fail here.
  EXPECT_EQ(Resources::Load<TextAsset>("Config/a"), a);
  EXPECT_FALSE(b_weak.expired());  // the cache holds it
  EXPECT_EQ(Resources::PathOf(*a), "Config/a");

  // Changes the file while `a` is still held, so old text or new text later tells whether the
  // asset came from the cache or was read again.
  WriteResource("Config/a.txt", "changed on disk");
  Resources::UnloadUnusedAssets();
  EXPECT_TRUE(b_weak.expired());
  // Still held by the test: the same asset comes back, not a second copy.
  EXPECT_EQ(Resources::Load<TextAsset>("Config/a"), a);
  // Drops the last outside holder. The next unload may now let the asset go, and the load after it
  // has to read the file again.
  a.reset();
  Resources::UnloadUnusedAssets();
  EXPECT_EQ(Resources::Load<TextAsset>("Config/a")->text(), "changed on disk");
}

TEST_F(ResourcesTest, PathsThatLeaveTheFolderAreRefused) {
  WriteResource("Config/ok.txt", "ok");
  // Lies beside the packaged folder, so "../secret" names a file that really exists; a null result
  // therefore comes from the refusal and not from a missing file.
  std::ofstream(tempDir() / "secret.txt") << "secret";
  std::filesystem::create_directories(tempDir() / "res" / "Links");
  // The path "Links/out" has no ".." and looks like an inside path. Only a check of where the link
  // leads can refuse it.
  std::filesystem::create_symlink(tempDir() / "secret.txt", tempDir() / "res" / "Links" / "out.txt");

  const struct {
    const char* path;
    const char* expect;
  } cases[] = {
      {"", "empty path"},
      {"/etc/passwd", "absolute path"},
      {"../secret", "\"..\" segment"},
      {"Config/../../secret", "\"..\" segment"},
      {"Config/..", "\"..\" segment"},
      {"Links/out", "outside the resources"},
  };
  // Each row gets its own log capture, so a message from an earlier row can't satisfy a later one.
  // The log must also quote the path as given, which for the empty path is just two quote marks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    testing_support::LogCapture log;
    EXPECT_FALSE(Resources::Load<TextAsset>(c.path));
    EXPECT_TRUE(log.Contains(c.expect));
    EXPECT_TRUE(log.Contains("'" + std::string(c.path) + "'"));
  }
  EXPECT_TRUE(Resources::Load<TextAsset>("Config/ok"));
}

TEST_F(ResourcesTest, BrokenPrefabFileIsAnErrorNamingIt) {
  WriteResource("UI/Broken.prefab.json", R"({"objects": [)");
  // Valid JSON with two roots. A scene may have several, as the Level scene below does, but a
  // prefab must have one.
  WriteResource("UI/TwoRoots.prefab.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
  testing_support::LogCapture log;
  EXPECT_FALSE(Resources::Load<Prefab>("UI/Broken"));
  EXPECT_TRUE(log.Contains("Broken.prefab.json': malformed JSON"));
  EXPECT_FALSE(Resources::Load<Prefab>("UI/TwoRoots"));
  EXPECT_TRUE(log.Contains("exactly one root object"));
}

TEST_F(ResourcesTest, LoadAsyncCompletesInTheNextFrame) {
  WriteResource("Config/a.txt", "A");
  auto op = Resources::LoadAsync<TextAsset>("Config/a");
  ASSERT_TRUE(op);
  bool listener_ran = false;
  op->AddCompletedListener([&](engine::AsyncOperation&) { listener_ran = true; });
  // The operation stays open until a frame has run, so a caller has time to add a listener after
  // LoadAsync returns.
  EXPECT_FALSE(op->isDone());
  Step();
  ASSERT_TRUE(op->isDone());
  // Async and direct loads share one cache, so both give the same pointer.
  EXPECT_EQ(op->GetAsset<TextAsset>(), Resources::Load<TextAsset>("Config/a"));
  // The listener is checked one frame after completion is seen; the test does not settle in which
  // of the two frames it runs.
  Step();
  EXPECT_TRUE(listener_ran);

  // A missing asset still completes, with a null asset, so whoever waits for it is not left
  // waiting.
  auto missing = Resources::LoadAsync<TextAsset>("Config/none");
  Step();
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->asset(), nullptr);
}

TEST_F(ResourcesTest, PackagedSceneReplacesTheOldSceneAndKeepsPersistentObjects) {
  WriteResource("Scenes/Level.scene.json", R"({"objects": [
    {"name": "Board", "components": [{"type": "ResMarker", "fields": {"level": 4}}],
     "children": [{"name": "Piece", "components": [{"type": "ResMarker"}]}]},
    {"name": "Sky"}]})");
  // A Ref tests false once its object is destroyed, so these two can be checked after the scene
  // change without touching a dead object.
  engine::Ref<GameObject> old_object = GameObject::Create("Old");
  engine::Ref<GameObject> kept = GameObject::Create("Kept");
  engine::Object::DontDestroyOnLoad(kept.get());

  engine::SceneManager::LoadScene("Level");
  // The scene change is seen after the next frame, not in the LoadScene call alone.
  Step();
  EXPECT_FALSE(old_object);
  EXPECT_TRUE(kept);
  engine::Scene& scene = engine::SceneManager::GetActiveScene();
  EXPECT_EQ(scene.name(), "Level");
  // Counts Board and Sky only: the persistent object lives on but is not a root of the new scene.
  // The assert also guards the index 0 below.
  ASSERT_EQ(scene.rootCount(), 2);
  GameObject* board = scene.GetRootGameObjects()[0];
  EXPECT_EQ(board->name(), "Board");
  EXPECT_EQ(board->GetComponent<ResMarker>()->level, 4);
  EXPECT_NE(board->transform()->Find("Piece"), nullptr);
  // One Awake for Board and one for its child Piece; Sky has no component.
  EXPECT_EQ(g_awakes, 2);
}

TEST_F(ResourcesTest, BrokenOrUnknownPackagedSceneIsLoggedAndBuildsNothing) {
  WriteResource("Scenes/Bad.scene.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  testing_support::LogCapture log;
  engine::SceneManager::LoadScene("Bad");
  Step();
  EXPECT_TRUE(log.Contains("Scenes/Bad.scene.json': object 'A': unknown component type 'Nope'"));
  // The object 'A' comes before the error in the file, yet no half-built root stays in the scene.
  EXPECT_EQ(engine::SceneManager::GetActiveScene().rootCount(), 0);

  // No frame is stepped before the log check, so an unknown name is reported by the LoadScene call
  // itself.
  engine::SceneManager::LoadScene("Absent");
  EXPECT_TRUE(log.Contains("Scene 'Absent' couldn't be loaded"));
  // The path would lead back to the existing Bad scene file, but ".." is refused whatever it
  // resolves to.
  engine::SceneManager::LoadScene("../Scenes/Bad");
  EXPECT_TRUE(log.Contains("refused path"));
}

}  // namespace

namespace {

TEST_F(ResourcesTest, HideFlagsKeepAssetsLoadedAndObjectsOutOfCopies) {
  WriteResource("Config/keep.txt", "K");
  std::weak_ptr<TextAsset> keep = Resources::Load<TextAsset>("Config/keep");
  // The pointer from lock() is gone at the end of this statement. From then on only the cache
  // holds the asset, so its survival comes from the flag.
  keep.lock()->set_hideFlags(engine::HideFlags::DontUnloadUnusedAsset);
  Resources::UnloadUnusedAssets();
  EXPECT_FALSE(keep.expired());

  GameObject* root = GameObject::Create("Root");
  GameObject* saved = GameObject::Create("Saved");
  GameObject* scratch = GameObject::Create("Scratch");
  saved->transform()->SetParent(root->transform());
  scratch->transform()->SetParent(root->transform());
  // The flag is set on one of two sibling children, so the copy shows both outcomes: Saved is
  // copied and Scratch is left out.
  scratch->set_hideFlags(engine::HideFlags::DontSave);
  GameObject* copy = engine::Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->transform()->Find("Saved"), nullptr);
  EXPECT_EQ(copy->transform()->Find("Scratch"), nullptr);
}

}  // namespace
