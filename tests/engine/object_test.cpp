// Engine objects: ids, handles, hierarchy, finds, scenes and frame time.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "platform/engine/async_operation.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "tests/common/engine_fixture.h"
#include "tests/common/log_capture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// Adds nothing to the shared fixture, whose Step, StepFrames and clock let the tests below advance
// frames by hand.
class ObjectTest : public testing_support::EngineTest {};

TEST_F(ObjectTest, InstanceIdsAreNonZeroAndNeverReused) {
  // Lives across all the rounds, so an id handed out again after a destroy or an engine reset
  // fails to insert. The three rounds must give 60 different ids, since a game object and its
  // transform draw from the same numbers.
  std::set<int> seen;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 10; ++i) {
      GameObject* go = GameObject::Create();
      EXPECT_NE(go->GetInstanceID(), 0);
      EXPECT_TRUE(seen.insert(go->GetInstanceID()).second);
      EXPECT_TRUE(seen.insert(go->transform()->GetInstanceID()).second);
      engine::Object::DestroyImmediate(go);
    }
    engine::Engine::Reset();
  }
}

TEST_F(ObjectTest, HandlesReadNullAfterDestructionAndCompareByIdentity) {
  GameObject* go = GameObject::Create("x");
  // Two handles made apart from the same pointer must be equal. The transform handle is there to
  // show that a component dies with its object.
  Ref<GameObject> a(go), b(go);
  Ref<Transform> t(go->transform());
  EXPECT_TRUE(a == b);
  EXPECT_EQ(go->ToString(), "x (GameObject)");
  // Takes effect at once, with no frame step. From here on `go` must not be dereferenced; only the
  // handles may be asked.
  engine::Object::DestroyImmediate(go);
  EXPECT_FALSE(a);
  EXPECT_FALSE(t);
  EXPECT_TRUE(a == nullptr);
  // A living object with the same name must not match the dead handle, which would happen if
  // equality went by name or if a dead handle matched whatever came next.
  Ref<GameObject> fresh(GameObject::Create("x"));
  EXPECT_FALSE(a == fresh);
  EXPECT_TRUE(Ref<GameObject>(nullptr) == nullptr);
}

TEST_F(ObjectTest, WorldPoseFollowsTheParents) {
  GameObject* p = GameObject::Create("p");
  GameObject* c = GameObject::Create("c");
  p->transform()->set_localPosition({10, 0, 0});
  p->transform()->set_localRotation(Quaternion::Euler(0, 0, 90));
  p->transform()->set_localScale({2, 2, 2});
  // With false the child keeps its local values, so its local scale stays 1 and its world scale
  // becomes 2. Keeping the world pose here would turn the local scale into 0.5.
  c->transform()->SetParent(p->transform(), false);
  c->transform()->set_localPosition({1, 0, 0});
  // Rotated 90 degrees about z: local +x points along world +y, scaled by 2.
  EXPECT_EQ(c->transform()->position(), (Vector3{10, 2, 0}));
  EXPECT_EQ(c->transform()->lossyScale(), (Vector3{2, 2, 2}));

  // Keeping the world pose while moving to the root and back.
  c->transform()->SetParent(nullptr, true);
  // Without a parent, local and world values are the same, so the parent's offset and scale now
  // show up in the child's own fields.
  EXPECT_EQ(c->transform()->localPosition(), (Vector3{10, 2, 0}));
  EXPECT_EQ(c->transform()->localScale(), (Vector3{2, 2, 2}));
  c->transform()->SetParent(p->transform(), true);
  EXPECT_EQ(c->transform()->localPosition(), (Vector3{1, 0, 0}));
  // Going back through the parent: (10, 4, 0) less its position is (0, 4, 0), turned by -90
  // degrees is (4, 0, 0), and divided by the scale 2 is (2, 0, 0).
  c->transform()->set_position({10, 4, 0});
  EXPECT_EQ(c->transform()->localPosition(), (Vector3{2, 0, 0}));
  EXPECT_EQ(c->transform()->InverseTransformPoint({10, 4, 0}), Vector3::zero());
}

TEST_F(ObjectTest, ChildrenKeepOrderAndCycleIsRefused) {
  GameObject* p = GameObject::Create("p");
  std::vector<GameObject*> kids;
  for (const char* n : {"a", "b", "c"}) {
    kids.push_back(GameObject::Create(n));
    kids.back()->transform()->SetParent(p->transform());
  }
  // The order goes from a, b, c to c, a, b, so "a" moves from index 0 to 1.
  kids[2]->transform()->SetAsFirstSibling();
  EXPECT_EQ(p->transform()->GetChild(0)->gameObject()->name(), "c");
  EXPECT_EQ(kids[0]->transform()->GetSiblingIndex(), 1);
  // Valid indexes are 0 to 2; one past the end gives null and does not throw.
  EXPECT_EQ(p->transform()->GetChild(3), nullptr);

  // Opened just before the refused call, so that the count covers that call alone. Putting "p"
  // under its own child "a" would close a loop, so the parent stays null and one error is logged.
  testing_support::LogCapture log;
  p->transform()->SetParent(kids[0]->transform());
  EXPECT_EQ(p->transform()->parent(), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

TEST_F(ObjectTest, FindByNameAndPathTable) {
  GameObject* root = GameObject::Create("Canvas");
  GameObject* mid = GameObject::Create("Loading");
  GameObject* leaf = GameObject::Create("Pro_Text");
  mid->transform()->SetParent(root->transform());
  leaf->transform()->SetParent(mid->transform());
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->SetActive(false);

  struct Row {
    const char* query;
    GameObject* expected;
  };
  // A path without a leading slash may start at any depth, as "Loading/Pro_Text" does. A leading
  // slash ties the first name to a root, so "/Loading" finds nothing. An empty element in the
  // middle matches no object, and inactive objects are passed over.
  const Row rows[] = {
      {"Canvas", root},         {"Canvas/Loading/Pro_Text", leaf}, {"/Canvas/Loading", mid},
      {"Loading/Pro_Text", leaf}, {"/Loading", nullptr},           {"Hidden", nullptr},
      {"Canvas//Loading", nullptr}, {"Nope", nullptr},
  };
  for (const auto& r : rows) EXPECT_EQ(GameObject::Find(r.query), r.expected) << r.query;
  EXPECT_EQ(root->transform()->Find("Loading/Pro_Text"), leaf->transform());
  EXPECT_EQ(leaf->transform()->GetPath(), "Canvas/Loading/Pro_Text");
  // Transform::Find also sees inactive objects.
  mid->SetActive(false);
  EXPECT_EQ(root->transform()->Find("Loading"), mid->transform());
  EXPECT_EQ(GameObject::Find("Canvas/Loading"), nullptr);
}

struct Tagged : engine::MonoBehaviour {};

TEST_F(ObjectTest, ComponentQueries) {
  GameObject* p = GameObject::Create("p");
  GameObject* c = GameObject::Create("c");
  c->transform()->SetParent(p->transform());
  // Two components of one type on one object: the single-result queries must return the first one
  // added, the list query both.
  auto* t1 = c->AddComponent<Tagged>();
  auto* t2 = c->AddComponent<Tagged>();
  EXPECT_EQ(p->GetComponentInChildren<Tagged>(), t1);
  EXPECT_EQ(p->GetComponentsInChildren<Tagged>().size(), 2u);
  // The search starts at the object itself, so it returns the child's own transform and not the
  // parent's.
  EXPECT_EQ(c->GetComponentInParent<Transform>(), c->transform());
  EXPECT_EQ(engine::Engine::FindObjectOfType<Tagged>(), t1);
  c->SetActive(false);
  EXPECT_EQ(p->GetComponentInChildren<Tagged>(), nullptr);
  EXPECT_EQ(p->GetComponentInChildren<Tagged>(true), t1);
  // The transform every object starts with holds index 0, which puts the two added components at 1
  // and 2.
  EXPECT_EQ(c->GetComponentIndex(t2), 2);
  testing_support::LogCapture log;
  // An object has exactly one transform; asking for a second gives null and an error.
  EXPECT_EQ(c->AddComponent<Transform>(), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

TEST_F(ObjectTest, SingleLoadReplacesSceneObjectsAndKeepsPersistentOnes) {
  int built = 0;
  // A source answers with a builder for a name it knows and with nullopt otherwise. The load of
  // "Unknown" further down relies on that second answer: it is logged and the active scene stays
  // as it was.
  engine::SceneManager::AddSceneSource([&](const std::string& name) -> std::optional<engine::SceneBuilder> {
    if (name != "GameLobby") return std::nullopt;
    return [&](const std::string&) {
      ++built;
      GameObject::Create("LobbyRoot");
      return true;
    };
  });
  Ref<GameObject> old(GameObject::Create("Old"));
  Ref<GameObject> kept(GameObject::Create("Kept"));
  GameObject* kept_child = GameObject::Create("KeptChild");
  kept_child->transform()->SetParent(kept->transform());
  // The call names the child, yet the checks below look at the root: persistence applies to the
  // whole tree.
  engine::Object::DontDestroyOnLoad(kept_child);  // keeps its root

  std::vector<std::string> loaded;
  engine::SceneManager::sceneLoaded().Subscribe(
      [&](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name()); });
  engine::SceneManager::LoadScene("GameLobby");
  EXPECT_TRUE(old);  // the load happens at the end of the frame
  Step();
  EXPECT_FALSE(old);
  EXPECT_TRUE(kept);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(loaded, (std::vector<std::string>{"GameLobby"}));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "GameLobby");
  EXPECT_NE(GameObject::Find("LobbyRoot"), nullptr);
  EXPECT_EQ(GameObject::Find("LobbyRoot")->scene(), &engine::SceneManager::GetActiveScene());
  EXPECT_EQ(kept->scene(), &engine::SceneManager::persistentScene());

  testing_support::LogCapture log;
  engine::SceneManager::LoadScene("Unknown");
  Step();
  EXPECT_TRUE(log.Contains("Unknown"));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "GameLobby");
}

TEST_F(ObjectTest, AsyncLoadHoldsActivationAtNinetyPercent) {
  engine::SceneManager::AddSceneSource([](const std::string&) -> std::optional<engine::SceneBuilder> {
    return [](const std::string&) {
      GameObject::Create("Town");
      return true;
    };
  });
  auto op = engine::SceneManager::LoadSceneAsync("Town");
  ASSERT_TRUE(op);
  // Must be cleared before the first step, or the load could finish in that frame. While it is
  // off, progress stops at 0.9 and the builder's object does not appear, however many frames pass.
  op->allowSceneActivation = false;
  StepFrames(3);
  EXPECT_FALSE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_EQ(GameObject::Find("Town"), nullptr);
  op->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_NE(GameObject::Find("Town"), nullptr);
}

TEST_F(ObjectTest, AdditiveLoadAndUnload) {
  engine::SceneManager::AddSceneSource([](const std::string& n) -> std::optional<engine::SceneBuilder> {
    return [](const std::string& name) {
      GameObject::Create(name + "Root");
      return true;
    };
    (void)n;
  });
  GameObject::Create("MainRoot");
  engine::SceneManager::LoadScene("Extra", engine::LoadSceneMode::Additive);
  Step();
  EXPECT_EQ(engine::SceneManager::sceneCount(), 2);
  EXPECT_NE(GameObject::Find("MainRoot"), nullptr);
  GameObject* extra = GameObject::Find("ExtraRoot");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->scene()->name(), "Extra");
  // Unloading is finished when the call returns, so the checks need no step. `extra` dangles
  // afterwards, which is why the object is looked up by name again.
  auto op = engine::SceneManager::UnloadSceneAsync("Extra");
  ASSERT_TRUE(op);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(GameObject::Find("ExtraRoot"), nullptr);
  EXPECT_EQ(engine::SceneManager::sceneCount(), 1);
}

// Scenes left behind by loads are freed once their objects are: a run of many town visits holds no more
// scenes than the ones loaded, and objects kept across loads keep working.
TEST_F(ObjectTest, UnloadedScenesAreFreedOnceTheirObjectsAre) {
  engine::SceneManager::AddSceneSource([](const std::string&) -> std::optional<engine::SceneBuilder> {
    return [](const std::string& name) {
      GameObject::Create(name + "Root")->AddComponent<Tagged>();
      return true;
    };
  });
  GameObject* kept = GameObject::Create("Kept");
  engine::Object::DontDestroyOnLoad(kept);
  for (int visit = 0; visit < 5; ++visit) {
    for (const char* name : {"Town", "GameLobby"}) {
      engine::SceneManager::LoadScene(name);
      Step();
      EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), name);
    }
  }
  engine::SceneManager::LoadScene("Extra", engine::LoadSceneMode::Additive);
  Step();
  ASSERT_TRUE(engine::SceneManager::UnloadSceneAsync("Extra"));
  Step();
  EXPECT_EQ(engine::SceneManager::unloadedSceneCount(), 0);
  // Only the last "GameLobby" counts. The persistent scene that holds "Kept" is not included in
  // this number.
  EXPECT_EQ(engine::SceneManager::sceneCount(), 1);
  ASSERT_EQ(GameObject::Find("Kept"), kept);
  EXPECT_EQ(kept->scene(), &engine::SceneManager::persistentScene());
  GameObject* lobby = GameObject::Find("GameLobbyRoot");
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(lobby->scene(), &engine::SceneManager::GetActiveScene());
  EXPECT_NE(lobby->GetComponent<Tagged>(), nullptr);
}

TEST_F(ObjectTest, FrameTimeFromTheClock) {
  Step(5.0);  // first frame: no delta, however long start-up took
  EXPECT_EQ(engine::Time::frameCount(), 1);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.0f);
  engine::Time::set_timeScale(0.5f);
  Step(0.2);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.2f);
  // The first frame adds its 5 seconds to unscaled time but nothing to game time: 0 + 0.2 * 0.5 =
  // 0.1 here, against 5 + 0.2 = 5.2 below.
  EXPECT_FLOAT_EQ(engine::Time::time(), 0.1f);
  EXPECT_FLOAT_EQ(engine::Time::unscaledTime(), 5.2f);
  clock().Advance(1.0);  // between frames: only the live reading moves
  EXPECT_FLOAT_EQ(engine::Time::unscaledTime(), 5.2f);
  EXPECT_FLOAT_EQ(engine::Time::realtimeSinceStartup(), 6.2f);
  // A negative scale is clamped to zero, so game time can stop but not run backwards.
  engine::Time::set_timeScale(-3);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(ObjectTest, FixedStepsFollowGameTimeAndCapLongStalls) {
  struct Counter : engine::MonoBehaviour {
    int fixed = 0;
    float dt = 0;
    void FixedUpdate() override {
      ++fixed;
      // Inside a fixed step, deltaTime reads the fixed interval and not the frame's own delta.
      dt = engine::Time::deltaTime();
    }
  };
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  // Uses up the first frame, which has no delta; otherwise the 0.1 seconds below would be lost.
  // They then give 0.1 / 0.02 = 5 steps.
  Step(0);
  Step(0.1);
  EXPECT_EQ(c->fixed, 5);
  EXPECT_FLOAT_EQ(c->dt, 0.02f);
  c->fixed = 0;
  // Uncapped, 100 seconds would mean 5000 steps. The 16 or 17 accepted below cover 0.32 to 0.34
  // seconds of game time.
  Step(100.0);  // a stall runs a bounded number of steps
  EXPECT_LE(c->fixed, 17);
  EXPECT_GE(c->fixed, 16);
}

TEST_F(ObjectTest, PostedWorkFromAnotherThreadRunsOnTheMainThreadInTheFrame) {
  const auto main_id = std::this_thread::get_id();
  std::thread::id ran_on;
  std::thread worker([&] { engine::Engine::Get().Post([&] { ran_on = std::this_thread::get_id(); }); });
  // Joining first makes sure the work is queued before the step. A default thread id afterwards
  // shows that posting alone ran nothing.
  worker.join();
  EXPECT_EQ(ran_on, std::thread::id());
  Step();
  EXPECT_EQ(ran_on, main_id);
}

TEST_F(ObjectTest, CompletedListenersRunInTheNextAsyncStep) {
  auto op = std::make_shared<engine::AsyncOperation>();
  int calls = 0;
  op->AddCompletedListener([&](engine::AsyncOperation& o) {
    EXPECT_TRUE(o.isDone());
    ++calls;
  });
  // Completing on another thread must not call listeners there; they wait for the next step.
  std::thread([op] { op->Complete(); }).join();
  EXPECT_EQ(calls, 0);
  Step();
  EXPECT_EQ(calls, 1);
  // A listener added after completion still gets its call, again in the next step. The total of 2
  // also shows that the first listener is not called a second time.
  op->AddCompletedListener([&](engine::AsyncOperation&) { ++calls; });
  Step();
  EXPECT_EQ(calls, 2);
}

TEST_F(ObjectTest, HooksRunInTheirPhaseAndCanRemoveThemselves) {
  std::vector<std::string> order;
  struct U : engine::MonoBehaviour {
    std::vector<std::string>* order;
    void Update() override { order->push_back("Update"); }
    void LateUpdate() override { order->push_back("LateUpdate"); }
  };
  // The pointer has no initial value, so it must be set before the first step calls Update.
  GameObject::Create("u")->AddComponent<U>()->order = &order;
  engine::Engine& e = engine::Engine::Get();
  e.AddHook(engine::FramePhase::Input, [&] { order.push_back("Input"); });
  e.AddHook(engine::FramePhase::EndOfFrame, [&] { order.push_back("EndOfFrame"); });
  // Declared ahead of AddHook because the hook captures it by reference and reads it only when it
  // runs, after the assignment. It has to outlive the step.
  engine::Engine::HookToken once = 0;
  once = e.AddHook(engine::FramePhase::AsyncWork, [&] {
    order.push_back("Async");
    engine::Engine::Get().RemoveHook(once);
  });
  Step();
  Step();
  // "Async" falls between Update and LateUpdate in the first frame and is absent from the second,
  // since the hook removed itself while running. The other hooks are undisturbed by that.
  EXPECT_EQ(order, (std::vector<std::string>{"Input", "Update", "Async", "LateUpdate", "EndOfFrame", "Input",
                                             "Update", "LateUpdate", "EndOfFrame"}));
}

}  // namespace
