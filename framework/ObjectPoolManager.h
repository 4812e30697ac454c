#pragma once
// Released scene objects kept by a caller-chosen key, to be taken again instead of being made anew.
//
// Each key has its own pool, made on the first release into it, with a depth: the most objects it keeps;
// a released object beyond the depth is destroyed. A pooled object is inactive and hangs under the
// manager's "PoolParent" object, which survives scene loads; an object taken out is detached again,
// keeping its world position. The most recently released object is taken first. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace RLFramework {

class ObjectPoolManager : public Singleton<ObjectPoolManager> {
 public:
  // One key's objects.
  class InternalPool {
   public:
    InternalPool(int poolDepth, engine::Ref<engine::GameObject> poolParent)
        : m_poolDepth(poolDepth), m_poolParent(std::move(poolParent)) {}

    // The most recently released object still alive, activated when `setActive` and detached from
    // "PoolParent" keeping its world position; null when the pool holds none.
    engine::GameObject* Get(bool setActive);
    // Pools `go` (deactivated, under "PoolParent"), or destroys it when the pool is full. An object the
    // pool already holds is only deactivated, never pooled twice.
    void Release(engine::GameObject* go);
    // A new depth (clamped to [0, 1000]) destroys the objects beyond it, most recently released first.
    void SetPoolDepthAndKeepNum(int poolDepth);
    // Destroys (end of frame) the objects beyond the depth, from the top.
    void CleanToDepthNum();
    // Destroys every object at once.
    void Clean();
    int GetCount() const { return static_cast<int>(m_pool.size()); }
    int depth() const { return m_poolDepth; }

   private:
    std::vector<engine::Ref<engine::GameObject>> m_pool;  // the back is the top
    int m_poolDepth;
    engine::Ref<engine::GameObject> m_poolParent;
  };

  static constexpr int kMaxPoolDepth = 1000;

  // The depth of pools made from now on for keys without a depth of their own; setting clamps to
  // [0, 1000].
  int PoolDepth() const { return m_defaultPoolDepth; }
  void SetPoolDepth(int depth);

  // An object of `key`'s pool (see InternalPool::Get); null when the key has no pool or it is empty.
  engine::GameObject* Get(const std::string& key, bool setActive = true);
  // Without `isIntoPool`, destroys `go`. Otherwise releases it into `key`'s pool, making the pool first
  // when missing (with the key's own depth when one was set, else the default). Nothing for a missing
  // object.
  void Release(const std::string& key, engine::GameObject* go, bool isIntoPool = true);
  // Every pool destroys its objects at once; the depths set for keys without a pool are forgotten. The
  // pools and their depths stay.
  void Clean();
  // The number of objects in `key`'s pool; 0 without a pool.
  int GetGameObjectNum(const std::string& key) const;
  // With a pool: its SetPoolDepthAndKeepNum. Without one: the depth the pool gets when made (replacing
  // an earlier one, not clamped).
  void SetKeyPoolDepthAndKeepNum(const std::string& key, int poolDepth);
  // Destroys "PoolParent" with every pooled object, forgets every pool and depth, and ends the singleton:
  // the next Instance() makes a new manager.
  void Dispose() override;

 private:
  friend class Singleton<ObjectPoolManager>;
  ObjectPoolManager();

  engine::Ref<engine::GameObject> m_poolParent;
  std::map<std::string, std::unique_ptr<InternalPool>> m_pools;
  std::map<std::string, int> m_poolSeparateDepth;
  int m_defaultPoolDepth = 10;
};

}  // namespace RLFramework
