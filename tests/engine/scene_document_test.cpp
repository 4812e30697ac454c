// Scene documents: building trees through the component registry, field codecs, errors, and copies of
// prefabs and live objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/prefab.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_document.h"
#include "platform/engine/text_asset.h"
#include "platform/engine/transform.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Rect;
using engine::Ref;
using engine::SceneDocument;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using nlohmann::json;

// Where DocSpinner writes its events. Components are made by the registry and can't be handed the
// fixture, so they reach its list through this pointer; it is null outside a test.
std::vector<std::string>* g_events = nullptr;

// The values leave a gap, so the number 3 in a document must map to Happy by value and not by
// position.
enum class Mood { Calm = 0, Happy = 3 };

// A plain struct with its own Fields, used both as a single field and as a list element, so nested
// objects go through the same field code as components.
struct Slot {
  std::string label;
  int count = 0;
  static void Fields(engine::FieldList<Slot>& f) {
    f("label", &Slot::label);
    f("count", &Slot::count);
  }
};

// Records its lifecycle, and at Awake what its refs already show, so a test can tell whether fields were
// set before anything woke.
class DocSpinner : public engine::MonoBehaviour {
 public:
  float speed = 1.0f;
  int count = 0;
  Ref<GameObject> target;
  Ref<DocSpinner> buddy;
  Ref<Transform> anchor;
  std::shared_ptr<engine::TextAsset> config;

  // Covers a number, an integer, references to an object, a component and a transform, and an
  // asset. The strings are the keys used in the documents and in the error lines.
  static void Fields(engine::FieldList<DocSpinner>& f) {
    f("speed", &DocSpinner::speed);
    f("count", &DocSpinner::count);
    f("target", &DocSpinner::target);
    f("buddy", &DocSpinner::buddy);
    f("anchor", &DocSpinner::anchor);
    f("config", &DocSpinner::config);
  }

  // Casts speeds to int so the text reads "speed=2" and not "speed=2.000000". The buddy part
  // appears only when the reference is set, and its value shows whether the other component's
  // fields were already filled at this moment.
  void Awake() override {
    std::string seen = gameObject()->name() + ":Awake speed=" + std::to_string(static_cast<int>(speed));
    if (buddy) seen += " buddy.speed=" + std::to_string(static_cast<int>(buddy->speed));
    Record(seen);
  }
  void OnEnable() override { Record(gameObject()->name() + ":OnEnable"); }

 private:
  // Does nothing while no fixture listens, so a component that wakes or enables outside a test has
  // nowhere wrong to write.
  static void Record(const std::string& s) {
    if (g_events) g_events->push_back(s);
  }
};

// Every value kind, with defaults that differ from what the tests write.
class DocAllKinds : public engine::MonoBehaviour {
 public:
  bool flag = false;
  int number = 0;
  double precise = 0;
  std::string text;
  Mood mood = Mood::Calm;
  Vector2 v2;
  Vector3 v3;
  Vector4 v4;
  Quaternion q = Quaternion::identity();
  Color color;
  Rect rect;
  std::vector<int> numbers;
  std::vector<Vector3> points;
  Slot slot;
  std::vector<Slot> slots;
  const std::string& title() const { return title_; }
  // Adds a mark on each call, so the text shows how often a value went through the setter: "Hi"
  // becomes "Hi!" when built and "Hi!!" in a copy.
  void set_title(const std::string& t) { title_ = t + "!"; }

  static void Fields(engine::FieldList<DocAllKinds>& f) {
    f("flag", &DocAllKinds::flag);
    f("number", &DocAllKinds::number);
    f("precise", &DocAllKinds::precise);
    f("text", &DocAllKinds::text);
    f("mood", &DocAllKinds::mood);
    f("v2", &DocAllKinds::v2);
    f("v3", &DocAllKinds::v3);
    f("v4", &DocAllKinds::v4);
    f("q", &DocAllKinds::q);
    f("color", &DocAllKinds::color);
    f("rect", &DocAllKinds::rect);
    f("numbers", &DocAllKinds::numbers);
    f("points", &DocAllKinds::points);
    f("slot", &DocAllKinds::slot);
    f("slots", &DocAllKinds::slots);
    // Bound through a getter and a setter instead of a member pointer, so loading must call the
    // setter and copying must read the getter.
    f("title", &DocAllKinds::title, &DocAllKinds::set_title);
  }

 private:
  std::string title_;
};

// A type with no declared fields still loads.
class DocMarker : public engine::MonoBehaviour {};

// Fails while being made, after earlier objects of the document exist.
bool g_explode = false;
class DocExploding : public engine::MonoBehaviour {
 public:
  // Throws only while the flag is set, so the type can be registered and stay harmless until one
  // test turns it on.
  DocExploding() {
    if (g_explode) throw std::runtime_error("constructor refused");
  }
};

// Removes the object's first DocMarker as it wakes, as a component that replaces a placeholder would.
class DocPruner : public engine::MonoBehaviour {
 public:
  // Removes the component at once, not at the end of the frame, so the object's component list
  // changes while the tree is still being woken.
  void Awake() override { engine::Object::DestroyImmediate(GetComponent<DocMarker>()); }
};

// Not registered: a live copy leaves it out.
class DocUnregistered : public engine::MonoBehaviour {};

// Keeps the event list and the packaged folder for the tests below. BuildText is the path for
// plain documents; prefab tests go through Resources or Prefab instead.
class SceneDocumentTest : public testing_support::EngineTest {
 protected:
  // The packaged folder is needed by the tests whose fields name assets by path.
  void Configure(engine::EngineSettings& settings) override {
    settings.packaged_path = (tempDir() / "res").string();
  }
  // Registers each test component except DocUnregistered, which must stay unknown for the live
  // copy test. The global pointer is set to this fixture's list, and the throw flag is cleared in
  // case an earlier test left it on.
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(engine::ComponentRegistry::Register<DocSpinner>("DocSpinner"));
    ASSERT_TRUE(engine::ComponentRegistry::Register<DocAllKinds>("DocAllKinds"));
    ASSERT_TRUE(engine::ComponentRegistry::Register<DocMarker>("DocMarker"));
    ASSERT_TRUE(engine::ComponentRegistry::Register<DocExploding>("DocExploding"));
    ASSERT_TRUE(engine::ComponentRegistry::Register<DocPruner>("DocPruner"));
    g_events = &events;
    g_explode = false;
  }
  // Clears the pointer before the engine is taken down, since the list it points to dies with the
  // fixture.
  void TearDown() override {
    g_events = nullptr;
    EngineTest::TearDown();
  }

  // Writes in binary mode and creates missing folders, so a test can name a nested path directly.
  void WriteResource(const std::string& relative, const std::string& text) {
    const auto file = tempDir() / "res" / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // Parses and builds `text`; the roots, or nullopt when either step failed.
  std::optional<std::vector<GameObject*>> BuildText(const std::string& text) {
    // The label "test-doc" goes to both steps, because either may fail and the error tests look
    // for it in the log.
    auto doc = SceneDocument::Parse(text, "test-doc");
    if (!doc) return std::nullopt;
    return SceneDocument::Build(*doc, "test-doc");
  }
  // Counts all objects the engine knows. Taken before and after a failed build, it shows whether
  // anything was left behind.
  static std::size_t LiveObjects() { return engine::Engine::Get().AllGameObjects().size(); }

  // Events in the order they happened, over all objects, so tests can compare order across a whole
  // tree.
  std::vector<std::string> events;
};

// A prefab whose root and child refer to each other, to an object, to a transform and to an asset.
constexpr const char* kWiredPrefab = R"({"objects": [{
  "name": "Root", "id": "root",
  "components": [{"type": "DocSpinner", "id": "rootSpin",
                  "fields": {"speed": 2, "target": {"$ref": "kid"}, "buddy": {"$ref": "kidSpin"},
                             "anchor": {"$ref": "kid"},
                             "config": {"$asset": "Config/settings", "type": "TextAsset"}}}],
  "children": [
    {"name": "Kid", "id": "kid", "layer": 5, "tag": "Player",
     "transform": {"position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "DocSpinner", "id": "kidSpin",
                     "fields": {"speed": 7, "buddy": {"$ref": "rootSpin"}}},
                    {"type": "DocMarker"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "DocSpinner"}]}
  ]}]})";

TEST_F(SceneDocumentTest, PrefabBuildsWiredTreeAndWakesParentFirstAfterAllFieldsAreSet) {
  WriteResource("UI/Wired.prefab.json", kWiredPrefab);
  // The asset must exist before the prefab is instantiated, because that is when the "$asset"
  // reference is needed.
  WriteResource("Config/settings.txt", "volume=3");
  auto prefab = engine::Resources::Load<engine::Prefab>("UI/Wired");
  ASSERT_TRUE(prefab);

  GameObject* root = engine::Instantiate(*prefab);
  ASSERT_NE(root, nullptr);
  // Only the root's name gets the suffix; the child is still found as "Kid".
  EXPECT_EQ(root->name(), "Root(Clone)");
  Transform* kid = root->transform()->Find("Kid");
  ASSERT_NE(kid, nullptr);
  auto* root_spin = root->GetComponent<DocSpinner>();
  auto* kid_spin = kid->gameObject()->GetComponent<DocSpinner>();
  ASSERT_TRUE(root_spin && kid_spin);
  EXPECT_NE(kid->gameObject()->GetComponent<DocMarker>(), nullptr);

  // The id "kid" belongs to an object. It fills the GameObject field here and the Transform field
  // `anchor` below, where it gives that object's transform.
  EXPECT_EQ(root_spin->target.get(), kid->gameObject());
  EXPECT_EQ(root_spin->buddy.get(), kid_spin);
  EXPECT_EQ(root_spin->anchor.get(), kid);
  // The two spinners point at each other, so neither could be completed before the other existed:
  // references have to be resolved after all components are made.
  EXPECT_EQ(kid_spin->buddy.get(), root_spin);
  ASSERT_TRUE(root_spin->config);
  EXPECT_EQ(root_spin->config->text(), "volume=3");
  // The field holds the cached asset itself, not a copy loaded for this prefab.
  EXPECT_EQ(root_spin->config, engine::Resources::Load<engine::TextAsset>("Config/settings"));

  EXPECT_EQ(kid->gameObject()->layer(), 5);
  EXPECT_EQ(kid->gameObject()->tag(), "Player");
  EXPECT_EQ(kid->localPosition(), Vector3(1, 2, 3));
  // Compared with a tolerance, as angles read back from a rotation may carry rounding.
  EXPECT_NEAR(kid->localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(kid->localScale(), Vector3(2, 2, 2));

  // Find also reaches inactive children; only the child's own flag is off, and the root stays
  // active.
  GameObject* hidden = root->transform()->Find("Hidden")->gameObject();
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_TRUE(root->activeInHierarchy());
  // Each Awake already sees the other's fields; the inactive child never wakes.
  EXPECT_EQ(events,
            (std::vector<std::string>{"Root(Clone):Awake speed=2 buddy.speed=7", "Root(Clone):OnEnable",
                                      "Kid:Awake speed=7 buddy.speed=2", "Kid:OnEnable"}));
}

// An Awake that destroys a later sibling component must not stop the rest of the tree from waking.
TEST_F(SceneDocumentTest, AwakeDestroyingASiblingStillWakesTheRest) {
  // The pruner comes first, the marker it removes second and a spinner third, with a child below.
  // A wake pass that tripped over the removed component would miss the last two.
  auto roots = BuildText(R"({"objects": [{"name": "Root",
    "components": [{"type": "DocPruner"}, {"type": "DocMarker"}, {"type": "DocSpinner"}],
    "children": [{"name": "Kid", "components": [{"type": "DocSpinner"}]}]}]})");
  ASSERT_TRUE(roots);
  EXPECT_EQ((*roots)[0]->GetComponent<DocMarker>(), nullptr);
  // Both spinners woke with their default speed of 1, since the document gives them no fields.
  EXPECT_EQ(events, (std::vector<std::string>{"Root:Awake speed=1", "Root:OnEnable", "Kid:Awake speed=1",
                                              "Kid:OnEnable"}));
}

TEST_F(SceneDocumentTest, EveryFieldKindReadsAndSurvivesALiveCopy) {
  // One document with a value for each declared field. The list entries of "slots" are partly
  // filled on purpose: the first gives only a label, the second only a count.
  auto roots = BuildText(R"({"objects": [{"name": "All", "components": [{"type": "DocAllKinds", "fields": {
    "flag": true, "number": -42, "precise": 0.125, "text": "héllo", "mood": 3,
    "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "q": [0, 0, 0, 1],
    "color": "#FF000080", "rect": [1, 2, 30, 40],
    "numbers": [1, 2, 3], "points": [[0, 0, 1], [0, 1, 0]],
    "slot": {"label": "a", "count": 2}, "slots": [{"label": "b"}, {"count": 9}],
    "title": "Hi"}}]}]})");
  ASSERT_TRUE(roots);
  ASSERT_EQ(roots->size(), 1u);
  // Used for the built object and again for its copy, so both must hold the same values. The
  // asserts inside leave only this lambda, not the whole test.
  auto check = [](const DocAllKinds& c) {
    EXPECT_TRUE(c.flag);
    EXPECT_EQ(c.number, -42);
    EXPECT_DOUBLE_EQ(c.precise, 0.125);
    EXPECT_EQ(c.text, "héllo");
    EXPECT_EQ(c.mood, Mood::Happy);
    EXPECT_EQ(c.v2, Vector2(1, 2));
    EXPECT_EQ(c.v3, Vector3(1, 2, 3));
    EXPECT_EQ(c.v4, Vector4(1, 2, 3, 4));
    EXPECT_EQ(c.q, Quaternion::identity());
    EXPECT_FLOAT_EQ(c.color.r, 1.0f);
    // The last two hex digits of the color are the alpha: 80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(c.color.a, 128.0f / 255.0f, 1e-4f);
    EXPECT_EQ(c.rect.width, 30.0f);
    EXPECT_EQ(c.numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(c.points.size(), 2u);
    EXPECT_EQ(c.points[1], Vector3(0, 1, 0));
    EXPECT_EQ(c.slot.label, "a");
    EXPECT_EQ(c.slot.count, 2);
    ASSERT_EQ(c.slots.size(), 2u);
    EXPECT_EQ(c.slots[0].label, "b");
    EXPECT_EQ(c.slots[1].count, 9);
  };
  auto* built = (*roots)[0]->GetComponent<DocAllKinds>();
  ASSERT_NE(built, nullptr);
  check(*built);
  EXPECT_EQ(built->title(), "Hi!");  // through the setter

  // Copies the live object, so each value is read out of the component and put back into a new
  // one, which tests the other direction of the field code.
  GameObject* copy = engine::Instantiate((*roots)[0]);
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<DocAllKinds>();
  ASSERT_NE(copied, nullptr);
  check(*copied);
  EXPECT_EQ(copied->title(), "Hi!!");  // the getter's value went through the setter once more
}

// Structural errors: the build fails, nothing stays alive and nothing woke.
TEST_F(SceneDocumentTest, StructuralErrorsFailCleanlyAndNameTheCulprit) {
  // 100000 open brackets and nothing else. The parser must stop at its depth limit, as recursing
  // all the way could use up the stack.
  std::string too_deep_text(100000, '[');
  json too_deep_tree = {{"name", "leaf"}};
  // Wraps the leaf in kMaxDepth + 5 objects, just past the limit. The tree is made directly as
  // JSON, so it never passes the parser and has to be stopped by Build's own depth check.
  for (int i = 0; i < SceneDocument::kMaxDepth + 5; ++i)
    too_deep_tree = {{"name", "n"}, {"children", {too_deep_tree}}};
  const struct {
    const char* label;
    std::string text;  // empty: build `tree` without parsing
    json tree;
    const char* expect;
  } cases[] = {
      {"malformed JSON", R"({"objects": [{"name": "A",}]})", {}, "malformed JSON"},
      {"not an object list", R"({"objects": {"name": "A"}})", {}, "not an object list"},
      {"object list missing", R"([{"name": "A"}])", {}, "not an object list"},
      {"missing name", R"({"objects": [{"name": "A", "children": [{"id": "x"}]}]})", {}, "object 'A'"},
      {"name not text", R"({"objects": [{"name": 5}]})", {}, "no \"name\" text"},
      {"unknown component type",
       R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "DocSpinnr"}]}]})",
       {},
       "object 'B': unknown component type 'DocSpinnr'"},
      {"transform as component",
       R"({"objects": [{"name": "A", "components": [{"type": "Transform"}]}]})",
       {},
       "'Transform' is a transform"},
      {"components not a list",
       R"({"objects": [{"name": "A", "components": {"type": "DocMarker"}}]})",
       {},
       "\"components\" is not an array"},
      {"duplicate id",
       R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
       {},
       "duplicate id 'x'"},
      {"constructor throws after objects exist",
       R"({"objects": [{"name": "A", "components": [{"type": "DocSpinner"}]},
                       {"name": "B", "components": [{"type": "DocExploding"}]}]})",
       {},
       "constructor refused"},
      {"JSON nested too deep", too_deep_text, {}, "nested deeper than 256"},
      {"objects nested too deep", "", json{{"objects", {too_deep_tree}}}, "nested deeper than 256"},
  };
  // Each row gets its own log capture and an empty event list, so neither messages nor events
  // carry over from the row before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing_support::LogCapture log;
    events.clear();
    // Only the row whose label starts with "constructor" makes DocExploding throw.
    g_explode = std::string(c.label).starts_with("constructor");
    // Taken inside the loop, so each row is measured against what was alive just before it.
    const std::size_t before = LiveObjects();
    // An empty text picks the ready-made tree and skips parsing; each other row goes through Parse
    // first.
    auto roots = c.text.empty() ? SceneDocument::Build(c.tree, "test-doc") : BuildText(c.text);
    EXPECT_FALSE(roots.has_value());
    // Also holds for the rows where earlier objects are fine. In the constructor row object 'A'
    // and its spinner come before the throw, so the failed build has to destroy them again.
    EXPECT_EQ(LiveObjects(), before);
    // Proves that waking waits for the whole document: 'A' has a valid spinner in the constructor
    // row, yet it never ran Awake.
    EXPECT_TRUE(events.empty());
    // On failure prints the last log line, if there is one, to show what was said instead.
    EXPECT_TRUE(log.Contains(c.expect)) << (log.lines().empty() ? "" : log.lines().back().text);
    EXPECT_TRUE(log.Contains("test-doc"));
  }
}

// Bad field values: an error line naming the object, component and field; the field keeps its default and
// the rest of the document still applies.
TEST_F(SceneDocumentTest, BadFieldValuesKeepDefaultsAndTheBuildGoesOn) {
  // Exists so that the last row fails for its type alone: the file loads as text while the
  // document asks for a Prefab.
  WriteResource("Config/real.txt", "x");
  // The number rows sit just outside what the fields hold: 4294967296 is 2^32 and too big for a
  // 32-bit int, and 1e300 is far beyond the largest float, about 3.4e38.
  const struct {
    const char* field;
    const char* value;
    const char* expect;
  } cases[] = {
      {"speed", R"("fast")", "expected a number, got a string"},
      {"speed", "1e300", "number out of range"},
      {"count", "2.5", "expected an integer"},
      {"count", "4294967296", "integer out of range"},
      {"target", R"({"$ref": "nobody"})", "unknown id 'nobody'"},
      {"target", R"("other")", "expected a reference"},
      {"buddy", R"({"$ref": "other"})", "not of the field's type"},
      {"config", R"({"$asset": "Config/missing", "type": "TextAsset"})", "'Config/missing'"},
      {"config", R"({"$asset": "../outside", "type": "TextAsset"})", "refused path"},
      {"config", R"({"$asset": "Config/real", "type": "Prefab"})", "does not match"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value);
    testing_support::LogCapture log;
    // Puts the bad field after good values for speed and count. In the rows that test those two,
    // the key appears twice and the parser keeps the later value, so the good one never reaches
    // the field.
    const std::string text = std::string(R"({"objects": [{"name": "Other", "id": "other"},
      {"name": "Holder", "components": [{"type": "DocSpinner", "fields": {"speed": 5, "count": 3,)") +
                             "\"" + c.field + "\": " + c.value + "}}]}]}";
    auto roots = BuildText(text);
    ASSERT_TRUE(roots);
    // Guards the index 1 below: Other is the first root and Holder the second.
    ASSERT_EQ(roots->size(), 2u);
    auto* spin = (*roots)[1]->GetComponent<DocSpinner>();
    ASSERT_NE(spin, nullptr);
    const std::string field = c.field;
    // In the speed rows the default 1 stays, because the bad value was dropped; in the other rows
    // the 5 from the document is applied even though another field failed. The count works the
    // same way with 0 and 3.
    EXPECT_EQ(spin->speed, field == "speed" ? 1.0f : 5.0f);
    EXPECT_EQ(spin->count, field == "count" ? 0 : 3);
    // No row gives a valid reference, so these three must be empty each time, including the
    // reference that finds an object of the wrong type.
    EXPECT_FALSE(spin->target);
    EXPECT_FALSE(spin->buddy);
    EXPECT_FALSE(spin->config);
    EXPECT_TRUE(log.Contains(c.expect)) << (log.lines().empty() ? "" : log.lines().back().text);
    // The log names the source, the object, the component and the field, in that order, so the
    // entry can be found in a large document.
    EXPECT_TRUE(log.Contains("test-doc': object 'Holder' DocSpinner field '" + std::string(c.field) + "'"));
    // Removes both roots before the next row builds objects with the same names.
    for (GameObject* r : *roots) engine::Object::DestroyImmediate(r);
  }
}

TEST_F(SceneDocumentTest, LiveCopyRemapsInsideRefsAndKeepsOutsideOnes) {
  // Not part of the copied tree, so a reference to it must still point at this same object in the
  // copy.
  GameObject* outside = GameObject::Create("Outside");
  // Made in code and never loaded, so no resource path leads to it. The copy can only keep it by
  // carrying the pointer over.
  auto asset = std::make_shared<engine::TextAsset>("made in code", "data");

  GameObject* root = GameObject::Create("Panel");
  root->transform()->set_position(Vector3(10, 0, 0));
  GameObject* child = GameObject::Create("Icon");
  // Passing false keeps the child's local values and doesn't adjust them to hold its world
  // position, although the parent is already at x = 10.
  child->transform()->SetParent(root->transform(), false);
  child->transform()->set_localPosition(Vector3(0, 1, 0));
  GameObject* off = GameObject::Create("Off");
  off->transform()->SetParent(root->transform(), false);
  off->SetActive(false);
  auto* root_spin = root->AddComponent<DocSpinner>();
  auto* child_spin = child->AddComponent<DocSpinner>();
  root->AddComponent<DocUnregistered>();
  root_spin->speed = 4;
  // From here the fields cover both cases: `buddy` and `anchor` point inside the tree and must be
  // moved to the copy's own objects, while `target` and `config` point outside and must stay.
  root_spin->buddy = child_spin;
  root_spin->target = outside;
  root_spin->anchor = child->transform();
  root_spin->config = asset;
  child_spin->speed = 9;
  child_spin->buddy = root_spin;
  // Switched off after AddComponent, so the original has already woken and enabled; the copy
  // starts out disabled and must not enable.
  child_spin->set_enabled(false);
  // The AddComponent calls above already recorded the originals waking. Clearing leaves only what
  // the copy does.
  events.clear();

  // Starts here so that the line about the unregistered component can only come from the copy.
  testing_support::LogCapture log;
  GameObject* copy = engine::Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Panel(Clone)");
  Transform* copy_child = copy->transform()->Find("Icon");
  ASSERT_NE(copy_child, nullptr);
  auto* copy_root_spin = copy->GetComponent<DocSpinner>();
  auto* copy_child_spin = copy_child->gameObject()->GetComponent<DocSpinner>();
  ASSERT_TRUE(copy_root_spin && copy_child_spin);

  // The first two checks compare with the copy's own components; a plain copy of the references
  // would still point into the original tree.
  EXPECT_EQ(copy_root_spin->buddy.get(), copy_child_spin);
  EXPECT_EQ(copy_child_spin->buddy.get(), copy_root_spin);
  EXPECT_EQ(copy_root_spin->anchor.get(), copy_child);
  EXPECT_EQ(copy_root_spin->target.get(), outside);
  // The same pointer as the original's: assets are shared between copies, not duplicated.
  EXPECT_EQ(copy_root_spin->config, asset);
  EXPECT_EQ(copy_root_spin->speed, 4.0f);
  EXPECT_FALSE(copy_child_spin->enabled());
  // The inactive state is copied too, and the object is included although it is off.
  EXPECT_FALSE(copy->transform()->Find("Off")->gameObject()->activeSelf());
  // A copy made without a parent keeps the root's position, and the child keeps its local offset
  // of 1 on y.
  EXPECT_EQ(copy->transform()->position(), Vector3(10, 0, 0));
  EXPECT_EQ(copy_child->localPosition(), Vector3(0, 1, 0));
  // The unregistered component is left out, and said so.
  EXPECT_EQ(copy->GetComponent<DocUnregistered>(), nullptr);
  // A skipped component is named in the log, so the loss doesn't go unnoticed.
  EXPECT_TRUE(log.Contains("DocUnregistered"));
  // The original is untouched.
  EXPECT_EQ(root_spin->buddy.get(), child_spin);
  // The disabled copy woke (Awake runs on disabled components) but did not enable.
  EXPECT_EQ(events, (std::vector<std::string>{"Panel(Clone):Awake speed=4 buddy.speed=9",
                                              "Panel(Clone):OnEnable", "Icon:Awake speed=9 buddy.speed=4"}));
}

TEST_F(SceneDocumentTest, CopyUnderParentUsesLocalOrWorldValues) {
  GameObject* parent = GameObject::Create("Parent");
  // An offset of 100 keeps the two results far apart: 5 if the world position is kept, 105 if the
  // value is taken as local.
  parent->transform()->set_position(Vector3(100, 0, 0));
  GameObject* original = GameObject::Create("Thing");
  original->transform()->set_position(Vector3(5, 0, 0));
  // Has the same position as the live object, so both kinds of source must give the same result
  // for each setting.
  auto prefab =
      engine::Prefab::FromText(R"({"objects": [{"name": "P", "transform": {"position": [5, 0, 0]}}]})", "P");
  ASSERT_TRUE(prefab);

  for (bool world : {false, true}) {
    SCOPED_TRACE(world ? "world position stays" : "local values");
    // With world off, the stored 5 counts from the parent at 100, which gives 105. With world on,
    // the copy stays at 5 and its local position has to make up for the parent.
    const Vector3 expected = world ? Vector3(5, 0, 0) : Vector3(105, 0, 0);
    GameObject* from_prefab = engine::Instantiate(*prefab, parent->transform(), world);
    GameObject* from_live = engine::Instantiate(original, parent->transform(), world);
    ASSERT_TRUE(from_prefab && from_live);
    EXPECT_EQ(from_prefab->transform()->parent(), parent->transform());
    EXPECT_EQ(from_prefab->transform()->position(), expected);
    EXPECT_EQ(from_live->transform()->position(), expected);
    // The copy belongs to the scene of the parent it was put under.
    EXPECT_EQ(from_live->scene(), parent->scene());
  }
}

TEST_F(SceneDocumentTest, WrittenDocumentBuildsTheSameTree) {
  // The prefab text names this asset. Without the file the field would stay empty and there would
  // be no path to write out.
  WriteResource("Config/settings.txt", "v");
  auto prefab = engine::Prefab::FromText(kWiredPrefab, "Wired");
  ASSERT_TRUE(prefab);
  GameObject* first = engine::Instantiate(*prefab);
  ASSERT_NE(first, nullptr);

  // No outside table: the document stands alone, naming assets by path.
  auto written = SceneDocument::Write({first});
  ASSERT_TRUE(written);
  const std::string text = written->dump();
  // Searches without spaces because dump() with no arguments writes compact JSON. On failure the
  // whole text is printed.
  EXPECT_NE(text.find(R"("$asset":"Config/settings")"), std::string::npos) << text;
  // Goes through text and the parser again instead of building from the JSON in memory, so the
  // result doesn't depend on anything that is lost in writing.
  auto again = SceneDocument::Build(*SceneDocument::Parse(text, "written"), "written");
  ASSERT_TRUE(again);
  ASSERT_EQ(again->size(), 1u);
  GameObject* second = (*again)[0];
  auto* spin = second->GetComponent<DocSpinner>();
  ASSERT_NE(spin, nullptr);
  ASSERT_TRUE(spin->buddy);
  // The buddy sits under the new root, so the reference was resolved inside the second tree and
  // doesn't lead back to the first, which is still alive.
  EXPECT_EQ(spin->buddy->gameObject()->transform()->parent(), second->transform());
  // Both trees share one asset: the written path leads back to the same cached object.
  EXPECT_EQ(spin->config, first->GetComponent<DocSpinner>()->config);
  EXPECT_EQ(second->transform()->Find("Kid")->gameObject()->tag(), "Player");
}

}  // namespace
