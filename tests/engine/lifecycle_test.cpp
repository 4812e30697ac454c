// Component lifecycle order, shielding of exceptions, and destruction timing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using engine::GameObject;
using engine::MonoBehaviour;

// Points at the running test's event list, and is null outside a test; Log() then drops the event.
std::vector<std::string>* g_events = nullptr;

class Recorder : public MonoBehaviour {
 public:
  // An empty tag makes Log() use the object's name at the time of the call, so renaming or tagging
  // changes the prefix seen in the expected lists.
  explicit Recorder(std::string tag = {}) : tag_(std::move(tag)) {}
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnApplicationPause(bool p) override { Log(p ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationQuit() override { Log("Quit"); }
  void OnTransformParentChanged() override { Log("ParentChanged"); }
  void OnTransformChildrenChanged() override { Log("ChildrenChanged"); }

 private:
  void Log(const char* what) {
    if (g_events) g_events->push_back((tag_.empty() ? gameObject()->name() : tag_) + ":" + what);
  }
  std::string tag_;
};

// Throws on every Update, to show what the engine does with an exception that leaves a callback.
class Thrower : public MonoBehaviour {
 public:
  void Update() override { throw std::runtime_error("boom in update"); }
};

class LifecycleTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_events = &events;
  }
  // The base teardown runs first, while g_events is still set, so callbacks fired by it still land
  // in a live vector. Clearing the pointer afterwards keeps it from dangling once the fixture,
  // which owns the vector, is gone.
  void TearDown() override {
    EngineTest::TearDown();
    g_events = nullptr;
  }
  // Events since the last call.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  std::vector<std::string> events;
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, AddingToActiveObjectRunsAwakeAndOnEnableAtOnceThenStartBeforeFirstUpdate) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (V{"a:Awake", "a:OnEnable"}));
  Step(0.01);  // shorter than a fixed step: no FixedUpdate yet
  EXPECT_EQ(Take(), (V{"a:Start", "a:Update", "a:LateUpdate"}));
  Step(0.02);
  // Start does not come again, and the fixed step runs ahead of Update within the frame.
  EXPECT_EQ(Take(), (V{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
  GameObject* go = GameObject::Create("a");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  Step();
  // Even a whole frame gives an inactive object no callbacks; SetActive(true) below then delivers
  // Awake and OnEnable itself, without another Step().
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(r->awakeCalled());
  go->SetActive(true);
  EXPECT_EQ(Take(), (V{"a:Awake", "a:OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsAwakeButNotOnEnableOrUpdates) {
  GameObject* go = GameObject::Create("a");
  // The object is off while the component is added, so the component can be disabled before it
  // wakes. On an active object AddComponent would already have run OnEnable.
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->set_enabled(false);
  go->SetActive(true);
  EXPECT_EQ(Take(), (V{"a:Awake"}));
  Step();
  // Start is held back along with the updates; it arrives in the first frame after the component
  // is enabled, as checked below.
  EXPECT_TRUE(Take().empty());
  r->set_enabled(true);
  EXPECT_EQ(Take(), (V{"a:OnEnable"}));
  Step(0.01);
  EXPECT_EQ(Take(), (V{"a:Start", "a:Update", "a:LateUpdate"}));
  r->set_enabled(false);
  EXPECT_EQ(Take(), (V{"a:OnDisable"}));
}

TEST_F(LifecycleTest, HierarchyActivationTable) {
  // parent -> child; each row: an action and the callbacks it must produce.
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform());
  parent->AddComponent<Recorder>();
  child->AddComponent<Recorder>();
  // Drops the Awake and OnEnable events of the setup, so that the first row sees only its own
  // callbacks.
  Take();

  struct Row {
    const char* what;
    std::function<void()> act;
    V expected;
    bool child_active;
  };
  // The rows share the two objects and build on each other, so their order matters. The second row
  // clears the child's own flag without any callback, because the child is already inactive
  // through its parent; that is why turning the parent on in the third row enables only p. Awake
  // is absent throughout, since both recorders woke during setup.
  const std::vector<Row> rows = {
      {"deactivate parent", [&] { parent->SetActive(false); }, {"p:OnDisable", "c:OnDisable"}, false},
      {"deactivate child while parent off", [&] { child->SetActive(false); }, {}, false},
      {"activate parent, child stays off", [&] { parent->SetActive(true); }, {"p:OnEnable"}, false},
      {"activate child", [&] { child->SetActive(true); }, {"c:OnEnable"}, true},
      {"activate again is a no-op", [&] { child->SetActive(true); }, {}, true},
  };
  for (const auto& row : rows) {
    row.act();
    EXPECT_EQ(Take(), row.expected) << row.what;
    EXPECT_EQ(child->activeInHierarchy(), row.child_active) << row.what;
  }
}

TEST_F(LifecycleTest, DestroyWaitsForEndOfFrameDestroyImmediateDoesNot) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Recorder>();
  GameObject* b = GameObject::Create("b");
  b->AddComponent<Recorder>();
  // Gets Start out of the way, so that the lists below hold only update and destruction events.
  Step(0.01);
  Take();

  // A Ref turns false once its object is destroyed, so it can be tested where the raw pointer may
  // no longer be used.
  engine::Ref<GameObject> ra(a), rb(b);
  engine::Object::Destroy(a);
  EXPECT_TRUE(ra);  // still alive until the destroy step
  engine::Object::DestroyImmediate(b);
  EXPECT_EQ(Take(), (V{"b:OnDisable", "b:OnDestroy"}));
  EXPECT_FALSE(rb);
  Step(0.01);
  // a still updates this frame, then goes in the destroy step.
  EXPECT_EQ(Take(), (V{"a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
  EXPECT_FALSE(ra);
}

TEST_F(LifecycleTest, DestroyWithDelayCountsGameTime) {
  Step(0);  // the first frame has no delta
  GameObject* a = GameObject::Create("a");
  engine::Ref<GameObject> ra(a);
  engine::Object::Destroy(a, 1.0f);
  engine::Time::set_timeScale(0.5f);
  Step(1.0);  // 0.5 s of game time
  EXPECT_TRUE(ra);
  // The scaled time since Destroy() is now 0.5 + 0.5 = 1.0 s. Reaching the delay exactly is
  // enough, and the object goes within this same step.
  Step(1.0);
  EXPECT_FALSE(ra);
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildrenAndTellsGrandparent) {
  GameObject* gp = GameObject::Create("gp");
  GameObject* p = GameObject::Create("p");
  GameObject* c = GameObject::Create("c");
  p->transform()->SetParent(gp->transform());
  c->transform()->SetParent(p->transform());
  gp->AddComponent<Recorder>();
  p->AddComponent<Recorder>();
  c->AddComponent<Recorder>();
  Take();
  engine::Ref<GameObject> rc(c);
  engine::Object::DestroyImmediate(p);
  // The whole subtree is disabled before any of it gets OnDestroy, parent ahead of child in both
  // passes. The grandparent hears of the change last.
  EXPECT_EQ(Take(), (V{"p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy", "gp:ChildrenChanged"}));
  EXPECT_FALSE(rc);
  EXPECT_EQ(gp->transform()->childCount(), 0);
}

TEST_F(LifecycleTest, NeverActiveObjectGetsNoOnDestroy) {
  GameObject* a = GameObject::Create("a");
  a->SetActive(false);
  a->AddComponent<Recorder>();
  // The recorder never woke, so neither OnDisable nor OnDestroy is owed to it.
  engine::Object::DestroyImmediate(a);
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
  GameObject* a = GameObject::Create("a");
  auto* r = a->AddComponent<Recorder>();
  Take();
  engine::Object::Destroy(r);
  Step(0.01);
  // The destroyed component still gets its first Start and a full frame of updates, because
  // removal waits for the end of the frame.
  EXPECT_EQ(Take(), (V{"a:Start", "a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
  EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(engine::IsAlive(a));
}

TEST_F(LifecycleTest, ExceptionInOneComponentIsLoggedAndTheFrameGoesOn) {
  // Must exist before Step() so that the exception logged during the frame is counted.
  testing_support::LogCapture log;
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Thrower>();
  a->AddComponent<Recorder>();
  Take();
  Step(0.01);
  // Had the exception escaped the update loop, LateUpdate at least would be missing here.
  EXPECT_EQ(Take(), (V{"a:Start", "a:Update", "a:LateUpdate"}));
  EXPECT_EQ(log.Count(engine::LogType::Exception), 1);
  EXPECT_TRUE(log.Contains("boom in update"));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  // Adds one recorder from inside its own Update. The done flag limits this to the first frame;
  // otherwise the second would record another Awake and OnEnable.
  struct Spawner : MonoBehaviour {
    bool done = false;
    void Update() override {
      if (!done) {
        done = true;
        // The tag goes to Recorder's constructor and replaces the object's name "a" in the events.
        gameObject()->AddComponent<Recorder>("late");
      }
    }
  };
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Spawner>();
  Step(0.01);
  // Waking happens inside AddComponent, but the newcomer takes no further part in this frame, not
  // even in LateUpdate.
  EXPECT_EQ(Take(), (V{"late:Awake", "late:OnEnable"}));
  Step(0.01);
  EXPECT_EQ(Take(), (V{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, ReparentingNotifiesAndFollowsActivation) {
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Recorder>();
  Take();
  a->transform()->SetParent(off->transform());
  // The parent change is announced before the activation it causes.
  EXPECT_EQ(Take(), (V{"a:ParentChanged", "a:OnDisable"}));
  EXPECT_FALSE(a->activeInHierarchy());
  // Without a parent, only the object's own flag counts. That was never cleared, so the component
  // is enabled again, with no second Awake.
  a->transform()->SetParent(nullptr);
  EXPECT_EQ(Take(), (V{"a:ParentChanged", "a:OnEnable"}));
}

TEST_F(LifecycleTest, ApplicationEventsReachAwakeComponents) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Recorder>();
  GameObject* sleeping = GameObject::Create("s");
  sleeping->SetActive(false);
  // This recorder has not woken, so the application events must pass it by.
  sleeping->AddComponent<Recorder>();
  Take();
  engine::Engine::Get().SendApplicationPause(true);
  engine::Engine::Get().SendApplicationPause(false);
  engine::Engine::Get().SendApplicationQuit();
  EXPECT_EQ(Take(), (V{"a:Pause(true)", "a:Pause(false)", "a:Quit"}));
  EXPECT_TRUE(engine::Engine::Get().quitRequested());
}

TEST_F(LifecycleTest, ResetDestroysEverythingWithCallbacks) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Recorder>();
  Take();
  engine::Ref<GameObject> ra(a);
  // Destroys at once, with no Step() needed, and the usual callbacks still run in their usual
  // order.
  engine::Engine::Reset();
  EXPECT_EQ(Take(), (V{"a:OnDisable", "a:OnDestroy"}));
  EXPECT_FALSE(ra);
}

}  // namespace
