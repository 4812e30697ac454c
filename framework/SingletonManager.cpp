#include "framework/SingletonManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/NVLog.h"

namespace RLFramework {

using NV::Game::Core::NVLog;

void SingletonManager::RegisterSingleton(IDisposable* singleton, std::string_view simpleClassName) {
  NVLog::Print("RegisterSingleton: " + std::string(simpleClassName));
  if (m_singletonList == nullptr) m_singletonList = new std::vector<Entry>();
  m_singletonList->push_back({singleton, nullptr});
}

void SingletonManager::ReleaseAllSingleton() {
  NVLog::Print("ReleaseAllSingleton");
  if (m_singletonList == nullptr) return;
  // By index on the live list: a Dispose may build or destroy singletons of its own.
  for (std::size_t i = 0; i < m_singletonList->size(); ++i) (*m_singletonList)[i].object->Dispose();
  // Take the entries out before deleting, so the destructors' Unregister calls find an empty list.
  std::vector<Entry> released = std::move(*m_singletonList);
  m_singletonList->clear();
  released.clear();
}

std::vector<const IDisposable*> SingletonManager::Registered() {
  std::vector<const IDisposable*> out;
  if (m_singletonList == nullptr) return out;
  for (const auto& e : *m_singletonList) out.push_back(e.object);
  return out;
}

std::size_t SingletonManager::Count() {
  return m_singletonList == nullptr ? 0 : m_singletonList->size();
}

void SingletonManager::Adopt(IDisposable* singleton) {
  if (m_singletonList == nullptr) return;
  for (auto& e : *m_singletonList) {
    if (e.object == singleton && !e.owned) {
      e.owned.reset(singleton);
      return;
    }
  }
}

void SingletonManager::Unregister(const IDisposable* singleton) {
  if (m_singletonList == nullptr) return;
  auto it = std::find_if(m_singletonList->begin(), m_singletonList->end(),
                         [singleton](const Entry& e) { return e.object == singleton; });
  if (it == m_singletonList->end()) return;
  // The object is already being destroyed; the entry must not delete it a second time.
  (void)it->owned.release();
  m_singletonList->erase(it);
}

}  // namespace RLFramework
