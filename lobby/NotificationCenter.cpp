/*
 * Keeps a map from notification name to an ordered list of handlers and delivers posts from it.
 * `Register` goes through `Instance` and may build the center, while posting, removing and
 * inspecting go through `Existing` and do nothing or report nothing when there is none. Both
 * removals erase a name whose list becomes empty, so `HasName` is true just for names with a
 * subscription.
 */
#include "lobby/NotificationCenter.h"

#include <algorithm>

namespace NV::GameLobby {

void NotificationCenter::Register(std::string_view notificationName, const Handler& handler) {
  if (notificationName.empty() || !handler.valid()) return;
  NotificationCenter& self = Instance();
  auto it = self._queue.find(notificationName);
  if (it == self._queue.end())
    it = self._queue.emplace(std::string(notificationName), std::vector<Handler>{}).first;
  std::vector<Handler>& list = it->second;
  if (std::find(list.begin(), list.end(), handler) != list.end()) return;
  list.push_back(handler);
}

void NotificationCenter::Post(std::string_view notificationName, const nlohmann::json& paramsObj) {
  if (notificationName.empty()) return;
  NotificationCenter* self = Existing();
  if (self == nullptr) return;
  const auto it = self->_queue.find(notificationName);
  if (it == self->_queue.end()) return;
  // The copy keeps the loop valid when a handler registers for this name, which may reallocate the
  // list, or removes the last subscription, which erases the map entry.
  const std::vector<Handler> snapshot = it->second;
  const std::string name(notificationName);
  for (const Handler& handler : snapshot) handler(name, paramsObj);
}

void NotificationCenter::RemoveTarget(const void* target, std::string_view notificationName) {
  if (target == nullptr || notificationName.empty()) return;
  NotificationCenter* self = Existing();
  if (self == nullptr) return;
  const auto it = self->_queue.find(notificationName);
  if (it == self->_queue.end()) return;
  std::erase_if(it->second, [target](const Handler& h) { return h.target() == target; });
  if (it->second.empty()) self->_queue.erase(it);
}

void NotificationCenter::RemoveTarget(const void* target) {
  if (target == nullptr) return;
  NotificationCenter* self = Existing();
  if (self == nullptr) return;
  for (auto it = self->_queue.begin(); it != self->_queue.end();) {
    std::erase_if(it->second, [target](const Handler& h) { return h.target() == target; });
    // Erasing returns the next entry, and other map iterators stay valid, so the walk can go on.
    it = it->second.empty() ? self->_queue.erase(it) : std::next(it);
  }
}

bool NotificationCenter::HasName(std::string_view notificationName) {
  NotificationCenter* self = Existing();
  return self != nullptr && self->_queue.find(notificationName) != self->_queue.end();
}

std::size_t NotificationCenter::Count(std::string_view notificationName) {
  NotificationCenter* self = Existing();
  if (self == nullptr) return 0;
  const auto it = self->_queue.find(notificationName);
  return it == self->_queue.end() ? 0 : it->second.size();
}

void NotificationCenter::Dispose() {
  _queue.clear();
  // Cleared before the base class disposes the instance, so static calls made from then on find no
  // center.
  if (s_current == this) s_current = nullptr;
  Singleton::Dispose();
}

NotificationCenter* NotificationCenter::Existing() {
  return s_current;
}

}  // namespace NV::GameLobby
