// ObjectPoolManager: pools per key with depths, objects parked under "PoolParent" and taken back.
#include "framework/ObjectPoolManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "tests/common/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using RLFramework::ObjectPoolManager;

class ObjectPoolTest : public testing_support::EngineTest {
 protected:
  // The pools are disposed of while the engine fixture is still up, because that destroys engine
  // objects. The base teardown has to come last.
  void TearDown() override {
    ObjectPoolManager::Instance().Dispose();
    EngineTest::TearDown();
  }
  ObjectPoolManager& pools() { return ObjectPoolManager::Instance(); }
  // Objects are named by prefix and index, such as "bullet0". The returned handles do not keep the
  // objects alive: one tests as false once its object is destroyed, which Alive and the checks
  // below rely on.
  std::vector<Ref<GameObject>> Make(int n, const std::string& prefix = "bullet") {
    std::vector<Ref<GameObject>> out;
    for (int i = 0; i < n; ++i) out.emplace_back(GameObject::Create(prefix + std::to_string(i)));
    return out;
  }
  static int Alive(const std::vector<Ref<GameObject>>& objects) {
    int n = 0;
    for (const auto& o : objects) n += o ? 1 : 0;
    return n;
  }
};

TEST_F(ObjectPoolTest, ReleasedObjectsWaitUnderPoolParentAndComeBackLastInFirstOut) {
  GameObject* parent = GameObject::Create("holder");
  auto objects = Make(3);
  // Gives each object a parent of its own, so the move to "PoolParent" is visible, and so is the
  // fact that taking an object back does not return it to "holder".
  for (auto& o : objects) o->transform()->SetParent(parent->transform());
  objects[1]->transform()->set_position({5, 6, 7});
  // Released in the order 0, 1, 2, so the calls to Get below must hand out 2, 1, 0.
  for (auto& o : objects) pools().Release("bullet", o.get());

  GameObject* poolParent = GameObject::Find("PoolParent");
  ASSERT_NE(poolParent, nullptr);
  EXPECT_EQ(pools().GetGameObjectNum("bullet"), 3);
  for (auto& o : objects) {
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(o->transform()->parent(), poolParent->transform());
  }

  EXPECT_EQ(pools().Get("bullet"), objects[2].get());
  // Taken without activating: still inactive, detached, keeping where it was.
  const engine::Vector3 before = objects[1]->transform()->position();
  GameObject* second = pools().Get("bullet", false);
  ASSERT_EQ(second, objects[1].get());
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(second->transform()->parent(), nullptr);
  EXPECT_EQ(second->transform()->position(), before);
  EXPECT_TRUE(objects[2]->activeSelf());
  EXPECT_EQ(pools().Get("bullet"), objects[0].get());
  // An empty pool and a key that was never used both give null; Get does not create an object.
  EXPECT_EQ(pools().Get("bullet"), nullptr);
  EXPECT_EQ(pools().Get("never released"), nullptr);
  EXPECT_EQ(pools().GetGameObjectNum("never released"), 0);
}

TEST_F(ObjectPoolTest, ADepthKeepsSoManyAndDestroysTheRest) {
  auto objects = Make(12);
  // With the default depth of 10, the first ten stay and numbers 10 and 11 are destroyed as they
  // arrive.
  for (auto& o : objects) pools().Release("k", o.get());
  // Ordinary destruction takes effect at the end of the frame, so a frame must pass before the
  // handles are checked.
  Step();
  EXPECT_EQ(pools().GetGameObjectNum("k"), 10);
  EXPECT_EQ(Alive(objects), 10);
  EXPECT_FALSE(objects[10]);
  EXPECT_FALSE(objects[11]);

  // A smaller depth destroys the most recently released.
  pools().SetKeyPoolDepthAndKeepNum("k", 2);
  // The pool held objects 0 to 9. Cutting it to 2 keeps 0 and 1, the earliest released, and
  // destroys the rest.
  Step();
  EXPECT_EQ(pools().GetGameObjectNum("k"), 2);
  EXPECT_TRUE(objects[0]);
  EXPECT_TRUE(objects[1]);
  EXPECT_FALSE(objects[2]);
}

TEST_F(ObjectPoolTest, ReleasingTwiceKeepsOneEntry) {
  auto objects = Make(1);
  pools().Release("k", objects[0].get());
  // Switched on by hand while still in the pool. The second release must switch it off again
  // without adding an entry, or Get would hand the same object to two users.
  objects[0]->SetActive(true);
  pools().Release("k", objects[0].get());
  EXPECT_EQ(pools().GetGameObjectNum("k"), 1);
  EXPECT_FALSE(objects[0]->activeSelf());
  EXPECT_EQ(pools().Get("k"), objects[0].get());
  EXPECT_EQ(pools().Get("k"), nullptr);
}

TEST_F(ObjectPoolTest, DepthsAreClampedExceptASeparateDepthSetBeforeThePool) {
  // The general depth is kept within 0 and 1000: 5000 becomes 1000 and -3 becomes 0.
  pools().SetPoolDepth(5000);
  EXPECT_EQ(pools().PoolDepth(), 1000);
  pools().SetPoolDepth(-3);
  EXPECT_EQ(pools().PoolDepth(), 0);
  // Depth 0: nothing is kept.
  auto none = Make(1, "none");
  pools().Release("zero", none[0].get());
  Step();
  EXPECT_FALSE(none[0]);

  // No pool exists for "wide" yet, so the depth is only remembered, and without the limit.
  // Releasing 1001 objects, one above the limit, is enough to show it.
  pools().SetKeyPoolDepthAndKeepNum("wide", 5000);
  auto objects = Make(1001, "wide");
  for (auto& o : objects) pools().Release("wide", o.get());
  EXPECT_EQ(pools().GetGameObjectNum("wide"), 1001);
  // Once the pool exists, a new depth is clamped.
  pools().SetKeyPoolDepthAndKeepNum("wide", 4000);
  Step();
  EXPECT_EQ(pools().GetGameObjectNum("wide"), 1000);
}

TEST_F(ObjectPoolTest, NotIntoPoolDestroysAndMissingObjectsAreIgnored) {
  auto objects = Make(1);
  // With false as the last argument the object is destroyed instead of being parked, and the count
  // for the key stays 0.
  pools().Release("k", objects[0].get(), false);
  Step();
  EXPECT_FALSE(objects[0]);
  EXPECT_EQ(pools().GetGameObjectNum("k"), 0);
  pools().Release("k", nullptr);
  EXPECT_EQ(pools().GetGameObjectNum("k"), 0);

  // An object destroyed while pooled is skipped when taking.
  auto pooled = Make(2);
  for (auto& o : pooled) pools().Release("k", o.get());
  // Destroys the entry that would be handed out next. Get must pass over the dead one and return
  // pooled[0].
  engine::Object::DestroyImmediate(pooled[1].get());
  EXPECT_EQ(pools().Get("k"), pooled[0].get());
}

TEST_F(ObjectPoolTest, CleanEmptiesEveryPoolAtOnceAndForgetsPendingDepths) {
  auto objects = Make(3);
  for (auto& o : objects) pools().Release("k", o.get());
  pools().SetKeyPoolDepthAndKeepNum("later", 1);
  pools().Clean();
  EXPECT_EQ(Alive(objects), 0);  // immediately, before the frame ends
  EXPECT_EQ(pools().GetGameObjectNum("k"), 0);
  // The pending depth of "later" is gone: its pool gets the default depth.
  auto more = Make(3, "later");
  // All three stay. The remembered depth of 1 would have kept only one, while the default of 10
  // has room for them.
  for (auto& o : more) pools().Release("later", o.get());
  EXPECT_EQ(pools().GetGameObjectNum("later"), 3);
}

TEST_F(ObjectPoolTest, DisposeDestroysPoolParentAndTheNextInstanceStartsOver) {
  auto objects = Make(2);
  for (auto& o : objects) pools().Release("k", o.get());
  // Kept for its address; after Dispose the pointer is compared but no longer followed.
  ObjectPoolManager* first = &pools();
  first->Dispose();
  Step();
  EXPECT_EQ(Alive(objects), 0);
  EXPECT_EQ(GameObject::Find("PoolParent"), nullptr);
  EXPECT_EQ(pools().GetGameObjectNum("k"), 0);
  EXPECT_NE(&pools(), first);
}

}  // namespace
