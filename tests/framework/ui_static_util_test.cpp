// The framework's static helpers: text forms, descendant search, overlap tests, typed values from text,
// components added by name, and shuffling.
#include "framework/StaticUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/FrameworkSlots.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using RLFramework::StaticUtil;

// Feeds StaticUtil's helpers small inputs and compares exact results, above all where null,
// unmatched and malformed input part ways. Null text is an empty optional: the TryParse forms
// answer it with a default value and keep std::nullopt for text that does not match, while the
// Parse forms return a value in both cases. The plain tests need no engine; those on
// StaticUtilSceneTest build objects through Child and Element inside a running test engine.
// Registered parsers, registered components and the host slot are static state, so a test that
// sets the slot clears it again.
TEST(StaticUtilTextForms, VectorsReadTheFirstMatchWithSpacesIgnored) {
  // In text, nullopt means null input; in tryParse it means that nothing matched. The last case
  // shows the difference: null text does parse, to zero.
  struct Case {
    std::optional<std::string> text;
    std::optional<Vector3> tryParse;
    Vector3 parse;
  };
  const std::vector<Case> cases{
      {"( 1, -2 , 3.5 )", Vector3{1, -2, 3.5f}, Vector3{1, -2, 3.5f}},
      {"pos=(+4,5,6) then (7,8,9)", Vector3{4, 5, 6}, Vector3{4, 5, 6}},
      {"((1,2,3)", Vector3{1, 2, 3}, Vector3{1, 2, 3}},
      {"1, -2, 3.5", std::nullopt, Vector3::zero()},
      {"(1,2)", std::nullopt, Vector3::zero()},
      // Matches the pattern but is no number.
      {"(1,2,--)", std::nullopt, Vector3::zero()},
      {std::nullopt, Vector3::zero(), Vector3::zero()},
  };
  for (const Case& c : cases) {
    // Keeps null apart from text that is merely empty.
    const StaticUtil::Text text = c.text ? StaticUtil::Text(*c.text) : std::nullopt;
    EXPECT_EQ(StaticUtil::Vector3TryParse(text), c.tryParse) << c.text.value_or("null");
    EXPECT_EQ(StaticUtil::Vector3Parse(text), c.parse) << c.text.value_or("null");
  }
  EXPECT_EQ(StaticUtil::Vector2Parse("(0.5, 2)"), (Vector2{0.5f, 2}));
  EXPECT_EQ(StaticUtil::Vector2TryParse(std::nullopt), (Vector2{0, 0}));
  // The closing bracket must follow the second number, so three components are no match rather
  // than a vector made of the first two.
  EXPECT_EQ(StaticUtil::Vector2TryParse("(1,2,3)"), std::nullopt);
}

TEST(StaticUtilTextForms, QuaternionsFallBackDifferentlyForNullAndNoMatch) {
  EXPECT_EQ(StaticUtil::QuaternionParse("(0, 0.5, 0, 1)"), (Quaternion{0, 0.5f, 0, 1}));
  const Quaternion none = StaticUtil::QuaternionParse("nothing");
  // Compares the parts one by one, so the check does not depend on how Quaternion defines
  // equality. Text without a match gives four zeros, unlike the identity that null gives below.
  EXPECT_EQ((std::vector<float>{none.x, none.y, none.z, none.w}), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(StaticUtil::QuaternionTryParse("nothing"), std::nullopt);
  EXPECT_EQ(StaticUtil::QuaternionTryParse(std::nullopt), Quaternion::identity());
}

TEST(StaticUtilTextForms, RectanglesTravelAsMinAndMaxCorners) {
  // Position (1, 2) and size 3 x 4, so the far corner is (1 + 3, 2 + 4) = (4, 6). Parsing has to
  // subtract again, which the round trip below checks.
  const Rect r{1, 2, 3, 4};
  EXPECT_EQ(StaticUtil::RectToString(r), "(1,2,4,6)");
  EXPECT_EQ(StaticUtil::RectParse(StaticUtil::RectToString(r)), r);
  EXPECT_EQ(StaticUtil::RectToString(Rect{0.1f, -2.5f, 1, 1}), "(0.1,-2.5,1.1,-1.5)");
  EXPECT_EQ(StaticUtil::RectParse("(1,2)"), Rect::zero());
  EXPECT_EQ(StaticUtil::RectTryParse(std::nullopt), Rect::zero());
}

TEST(StaticUtilValues, StringToObjectParsesByTypeName) {
  EXPECT_FALSE(StaticUtil::StringToObject(std::nullopt).has_value());
  // Text without a type prefix comes back whole, as a string.
  EXPECT_EQ(std::any_cast<std::string>(StaticUtil::StringToObject("plain text")), "plain text");
  // any_cast throws unless the stored type is exactly the one asked for, so these lines check the
  // type as well as the value.
  EXPECT_EQ(std::any_cast<std::int32_t>(StaticUtil::StringToObject("System.Int32:42")), 42);
  EXPECT_EQ(std::any_cast<float>(StaticUtil::StringToObject("System.Single:2.5")), 2.5f);
  EXPECT_EQ(std::any_cast<bool>(StaticUtil::StringToObject("System.Boolean:True")), true);
  // Split at the first colon: the value may hold more.
  StaticUtil::RegisterParser("Test.Text", [](std::string_view t) { return std::any(std::string(t)); });
  EXPECT_EQ(std::any_cast<std::string>(StaticUtil::StringToObject("Test.Text:a:b")), "a:b");
  // An unknown type and a value that does not parse both give an empty result, not an exception.
  EXPECT_FALSE(StaticUtil::StringToObject("No.Such.Type:1").has_value());
  EXPECT_FALSE(StaticUtil::StringToObject("System.Int32:forty").has_value());
}

TEST(StaticUtilValues, RandomListKeepsEveryElement) {
  std::vector<int> data{1, 2, 3, 4, 5, 6, 7, 8};
  StaticUtil::RandomList(data);
  // The order after shuffling is random, so a sorted copy is compared: a lost or doubled element
  // would still show.
  std::vector<int> sorted = data;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  std::vector<int> empty;
  StaticUtil::RandomList(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(StaticUtilValues, DateToStringAsksTheHost) {
  // Echoes both arguments, so the result proves that time and format reach the host unchanged. The
  // cast drops the decimals that std::to_string would print for a double.
  RLFramework::FrameworkSlots::dateStringWithSystemTimezone = [](double t, const std::string& f) {
    return f + "@" + std::to_string(static_cast<long long>(t));
  };
  EXPECT_EQ(StaticUtil::DateToString(86400, "yyyy"), "yyyy@86400");
  // Removes the hook for the tests that follow and sets up the next check: without a host the
  // answer is empty text.
  RLFramework::FrameworkSlots::Clear();
  EXPECT_EQ(StaticUtil::DateToString(86400, "yyyy"), "");
}

class StaticUtilSceneTest : public testing_support::EngineTest {
 protected:
  // The order of calls gives the order of siblings, which the search test depends on.
  engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform());
    return go;
  }
  engine::RectTransform* Element(Vector3 position, Vector2 size, engine::Transform* parent = nullptr) {
    auto* go = engine::GameObject::Create("e", std::make_unique<engine::RectTransform>());
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    // The parent is set first and without keeping the world position, so the size and position
    // that follow are local to it.
    if (parent) rt->SetParent(parent, false);
    rt->set_sizeDelta(size);
    rt->set_localPosition(position);
    return rt;
  }
};

TEST_F(StaticUtilSceneTest, FindPrefersDirectChildrenThenSearchesDepthFirst) {
  auto* root = engine::GameObject::Create("root");
  auto* first = Child(root, "first");
  // Sits three levels down, while secondTarget sits two down. A breadth-first search would return
  // secondTarget, so the first check below tells the two orders apart.
  auto* deep = Child(Child(first, "inner"), "Target");
  auto* second = Child(root, "second");
  auto* secondTarget = Child(second, "Target");

  // The first child's subtree is searched before the second child's.
  EXPECT_EQ(StaticUtil::FindGameObjectByName(root, "Target"), deep);
  // A direct child of that name wins over a deeper namesake.
  auto* direct = Child(root, "Target");
  EXPECT_EQ(StaticUtil::FindGameObjectByName(root, "Target"), direct);
  // Paths and inactive objects.
  second->SetActive(false);
  // The path picks this one out of three objects named Target, although its parent is inactive.
  EXPECT_EQ(StaticUtil::FindGameObjectByName(root, "second/Target"), secondTarget);
  EXPECT_EQ(StaticUtil::FindGameObjectByName(root, "nothing"), nullptr);

  testing_support::LogCapture log;
  EXPECT_EQ(StaticUtil::FindGameObjectByName(nullptr, "Target"), nullptr);
  EXPECT_EQ(StaticUtil::FindGameObjectByName(root, ""), nullptr);
  // One message for the null root and one for the empty name. The ordinary miss above came before
  // the capture and is not counted.
  EXPECT_EQ(log.Count("参数错误,有null参数，无法查找节点"), 2);
}

// Each element is centred on its position, so the fixed one spans -50 to 50 on both axes. At x =
// 100 the other spans 50 to 150: they share the line x = 50 but no area, which does not count. At
// (50, 50) they share a 50 x 50 square.
TEST_F(StaticUtilSceneTest, OverlapTestsNeedSharedInteriors) {
  struct Case {
    const char* name;
    Vector3 position;
    bool overlaps;
  };
  // A 100 x 100 element at the origin against another of the same size.
  const std::vector<Case> cases{
      {"same place", {0, 0, 0}, true},      {"half over", {50, 50, 0}, true},
      {"edge to edge", {100, 0, 0}, false}, {"corner to corner", {100, 100, 0}, false},
      {"apart", {0, 300, 0}, false},
  };
  engine::RectTransform* fixed = Element({0, 0, 0}, {100, 100});
  for (const Case& c : cases) {
    engine::RectTransform* other = Element(c.position, {100, 100});
    EXPECT_EQ(StaticUtil::CheckIntersectWithLocal(fixed, other), c.overlaps) << c.name;
    EXPECT_EQ(StaticUtil::CheckIntersectWithWorld(fixed, other), c.overlaps) << c.name;
  }
  EXPECT_FALSE(StaticUtil::CheckIntersectWithLocal(fixed, nullptr));
}

TEST_F(StaticUtilSceneTest, TheWorldTestSeesParentsThatTheLocalTestDoesNot) {
  // Two elements at the same local place under parents far apart.
  auto* leftParent = engine::GameObject::Create("l")->transform();
  auto* rightParent = engine::GameObject::Create("r")->transform();
  rightParent->set_position({1000, 0, 0});
  engine::RectTransform* a = Element({0, 0, 0}, {100, 100}, leftParent);
  engine::RectTransform* b = Element({0, 0, 0}, {100, 100}, rightParent);
  // The local test compares positions under each element's own parent, both zero here, and so
  // reports an overlap although the elements lie 1000 apart.
  EXPECT_TRUE(StaticUtil::CheckIntersectWithLocal(a, b));
  EXPECT_FALSE(StaticUtil::CheckIntersectWithWorld(a, b));
  // A scaled parent grows the world rectangle: 100 x 100 scaled by 4 reaches 200 either side.
  rightParent->set_position({200, 0, 0});
  // b now spans x from 150 to 250, still clear of a, which ends at 50. With the scale set below it
  // spans 0 to 400 and shares 0 to 50 with a.
  EXPECT_FALSE(StaticUtil::CheckIntersectWithWorld(a, b));
  rightParent->set_localScale({4, 4, 1});
  EXPECT_TRUE(StaticUtil::CheckIntersectWithWorld(a, b));
}

TEST_F(StaticUtilSceneTest, ScreenRectangleOfAnOverlayElement) {
  engine::RectTransform* e = Element({300, 200, 0}, {100, 50});
  // With no camera, world units are taken as pixels. The result starts at the lower corner: 300 -
  // 100 / 2 = 250 and 200 - 50 / 2 = 175.
  EXPECT_EQ(StaticUtil::RectTransToScreenPos(e, nullptr), (Rect{250, 175, 100, 50}));
}

// Takes a text parameter when added by name.
class Configurable : public engine::MonoBehaviour, public StaticUtil::ITextParams {
 public:
  void SetParams(const std::string& params) override { received = params; }
  // Stays empty unless SetParams is called, which is how the test sees that a byte parameter was
  // not passed on.
  std::string received;
};

TEST_F(StaticUtilSceneTest, ComponentsAddedByNameGetTheirParameter) {
  // Has to come before ApplyAddComponents, which knows the component by this name alone.
  ASSERT_TRUE(engine::ComponentRegistry::Register<Configurable>("StaticUtilConfigurable"));
  auto* target = engine::GameObject::Create("target");
  // A std::map runs in key order, so NoSuchComponent comes first. Its failure is logged and must
  // not keep the next entry from being added.
  const std::map<std::string, StaticUtil::ComponentParam> add{
      {"StaticUtilConfigurable", std::string("speed=3")},
      {"NoSuchComponent", std::string("x")},
  };
  testing_support::LogCapture log;
  StaticUtil::ApplyAddComponents(&add, target);
  ASSERT_NE(target->GetComponent<Configurable>(), nullptr);
  EXPECT_EQ(target->GetComponent<Configurable>()->received, "speed=3");
  EXPECT_TRUE(log.Contains("NoSuchComponent"));

  // Bytes do not reach a component that takes text; a null map adds nothing.
  auto* other = engine::GameObject::Create("other");
  const std::map<std::string, StaticUtil::ComponentParam> bytes{
      {"StaticUtilConfigurable", std::vector<std::uint8_t>{1, 2}}};
  StaticUtil::ApplyAddComponents(&bytes, other);
  // The component is still added; just its parameter is left out.
  EXPECT_EQ(other->GetComponent<Configurable>()->received, "");
  StaticUtil::ApplyAddComponents(nullptr, other);
  EXPECT_EQ(other->GetComponents<Configurable>().size(), 1u);
}

TEST_F(StaticUtilSceneTest, DestroyCommonDefersWhilePlaying) {
  engine::Ref<engine::GameObject> go(engine::GameObject::Create("x"));
  StaticUtil::Destroy_Common(go.get());
  // Still alive right after the call: the object goes when the next frame runs.
  EXPECT_TRUE(go);
  Step();
  EXPECT_FALSE(go);
}

}  // namespace
