/*
 * Keeps released scene objects in one stack per key and hands them back last in, first out.
 * Releasing creates a key's pool on demand, and the pool then decides between storing the object
 * and destroying it. Entries are weak references, so an object destroyed elsewhere reads as null
 * and is skipped when taken. All pools share the parent object made by the constructor.
 */
#include "framework/ObjectPoolManager.h"

#include <algorithm>

#include "platform/engine/transform.h"

namespace RLFramework {
namespace {

int ClampDepth(int depth) {
  return std::clamp(depth, 0, ObjectPoolManager::kMaxPoolDepth);
}

}  // namespace

engine::GameObject* ObjectPoolManager::InternalPool::Get(bool setActive) {
  while (!m_pool.empty()) {
    engine::GameObject* go = m_pool.back().get();
    m_pool.pop_back();
    // An object destroyed by someone else while pooled is only dropped.
    if (!go) continue;
    if (setActive) go->SetActive(true);
    go->transform()->SetParent(nullptr, true);
    return go;
  }
  return nullptr;
}

void ObjectPoolManager::InternalPool::Release(engine::GameObject* go) {
  if (!engine::IsAlive(go)) return;
  // Tested before the depth: otherwise releasing a held object again into a full pool would
  // destroy it while its entry stayed in the stack.
  const bool held = std::any_of(m_pool.begin(), m_pool.end(), [go](const auto& r) { return r.get() == go; });
  if (held) {
    go->SetActive(false);
    return;
  }
  // With depth 2 and two entries, a third object is destroyed; depth 0 stores nothing. Entries
  // whose object has died count too, until they are popped.
  if (GetCount() >= m_poolDepth) {
    engine::Object::Destroy(go);
    return;
  }
  go->SetActive(false);
  go->transform()->SetParent(m_poolParent ? m_poolParent->transform() : nullptr, false);
  m_pool.emplace_back(go);
}

void ObjectPoolManager::InternalPool::SetPoolDepthAndKeepNum(int poolDepth) {
  // Compares the unclamped request: 5000 on a pool of depth 1000 passes, is clamped back to 1000,
  // and the trim then removes nothing.
  if (poolDepth == m_poolDepth) return;
  m_poolDepth = ClampDepth(poolDepth);
  CleanToDepthNum();
}

void ObjectPoolManager::InternalPool::CleanToDepthNum() {
  while (GetCount() > m_poolDepth) {
    engine::Object::Destroy(m_pool.back().get());
    m_pool.pop_back();
  }
}

void ObjectPoolManager::InternalPool::Clean() {
  while (!m_pool.empty()) {
    engine::GameObject* go = m_pool.back().get();
    m_pool.pop_back();
    if (go) engine::Object::DestroyImmediate(go);
  }
}

ObjectPoolManager::ObjectPoolManager() {
  engine::GameObject* parent = engine::GameObject::Create("PoolParent");
  engine::Object::DontDestroyOnLoad(parent);
  m_poolParent = engine::Ref<engine::GameObject>(parent);
}

void ObjectPoolManager::SetPoolDepth(int depth) {
  m_defaultPoolDepth = ClampDepth(depth);
}

engine::GameObject* ObjectPoolManager::Get(const std::string& key, bool setActive) {
  auto it = m_pools.find(key);
  return it == m_pools.end() ? nullptr : it->second->Get(setActive);
}

void ObjectPoolManager::Release(const std::string& key, engine::GameObject* go, bool isIntoPool) {
  if (!engine::IsAlive(go)) return;
  if (!isIntoPool) {
    engine::Object::Destroy(go);
    return;
  }
  auto it = m_pools.find(key);
  if (it == m_pools.end()) {
    // Depth is chosen only when the pool is made, so later changes to the default leave existing
    // pools as they are.
    const auto separate = m_poolSeparateDepth.find(key);
    const int depth = separate != m_poolSeparateDepth.end() ? separate->second : m_defaultPoolDepth;
    it = m_pools.emplace(key, std::make_unique<InternalPool>(depth, m_poolParent)).first;
  }
  it->second->Release(go);
}

void ObjectPoolManager::Clean() {
  for (auto& [key, pool] : m_pools) pool->Clean();
  m_poolSeparateDepth.clear();
}

int ObjectPoolManager::GetGameObjectNum(const std::string& key) const {
  auto it = m_pools.find(key);
  return it == m_pools.end() ? 0 : it->second->GetCount();
}

void ObjectPoolManager::SetKeyPoolDepthAndKeepNum(const std::string& key, int poolDepth) {
  if (auto it = m_pools.find(key); it != m_pools.end())
    it->second->SetPoolDepthAndKeepNum(poolDepth);
  else
    m_poolSeparateDepth[key] = poolDepth;
}

void ObjectPoolManager::Dispose() {
  engine::Object::Destroy(m_poolParent.get());
  m_poolParent = {};
  m_pools.clear();
  m_poolSeparateDepth.clear();
  // Comes last because it ends the singleton; the members are emptied before that.
  Singleton::Dispose();
}

}  // namespace RLFramework
