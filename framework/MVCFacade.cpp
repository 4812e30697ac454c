/*
 * Delivers a notification by looking its name up among the observers, and runs commands over the
 * same path: the facade registers itself as an observer and, when called, looks the name up again
 * among the commands. Proxies sit in a separate map and take no part in delivery. The maps compare
 * transparently, so a string_view lookup builds no string until an entry is inserted.
 */
#include "framework/MVCFacade.h"

#include <algorithm>
#include <stdexcept>

namespace RLFramework {

void MVCFacade::RegisterObserver(std::string_view name, IObserver* observer) {
  if (observer == nullptr)
    throw std::invalid_argument("RegisterObserver: null observer for " + std::string(name));
  auto it = m_observerMap.find(name);
  if (it == m_observerMap.end())
    it = m_observerMap.emplace(std::string(name), std::vector<IObserver*>{}).first;
  it->second.push_back(observer);
}

void MVCFacade::RemoveObserver(std::string_view name, const IObserver* observer) {
  const auto it = m_observerMap.find(name);
  if (it == m_observerMap.end()) return;
  auto& list = it->second;
  const auto entry = std::find(list.begin(), list.end(), observer);
  if (entry != list.end()) list.erase(entry);
  // Erasing the map entry destroys the vector that `list` refers to, so this has to stay the last
  // step.
  if (list.empty()) m_observerMap.erase(it);
}

void MVCFacade::NotifyObservers(INotification& notification) {
  const auto it = m_observerMap.find(notification.Name());
  if (it == m_observerMap.end()) return;
  // A handler that removes the last observer of this name erases the map entry, which would
  // invalidate a loop over the original list. Removed observers still in the copy are called, so
  // they must stay alive until this delivery ends.
  const std::vector<IObserver*> observers = it->second;
  for (IObserver* observer : observers) observer->HandleNotification(notification);
}

void MVCFacade::HandleNotification(INotification& notification) {
  const auto it = m_commandMap.find(notification.Name());
  if (it == m_commandMap.end()) return;
  // Held for the call: the command may remove or replace itself while it runs.
  const std::shared_ptr<ICommand> command = it->second;
  command->Execute(notification);
}

void MVCFacade::RegisterCommand(std::string_view name, std::shared_ptr<ICommand> command) {
  // Checked before anything is registered, so a throw here leaves both the observer list and the
  // command map unchanged.
  if (!command) throw std::invalid_argument("RegisterCommand: null command for " + std::string(name));
  RegisterObserver(name, this);
  m_commandMap.insert_or_assign(std::string(name), std::move(command));
}

void MVCFacade::RemoveCommand(std::string_view name) {
  RemoveObserver(name, this);
  const auto it = m_commandMap.find(name);
  if (it != m_commandMap.end()) m_commandMap.erase(it);
}

void MVCFacade::RegisterProxy(std::shared_ptr<IProxy> proxy) {
  if (!proxy) throw std::invalid_argument("RegisterProxy: null proxy");
  m_proxyMap.insert_or_assign(proxy->ProxyName(), std::move(proxy));
}

std::shared_ptr<IProxy> MVCFacade::RetrieveProxy(std::string_view name) const {
  const auto it = m_proxyMap.find(name);
  return it == m_proxyMap.end() ? nullptr : it->second;
}

bool MVCFacade::HasProxy(std::string_view name) const {
  return m_proxyMap.find(name) != m_proxyMap.end();
}

void MVCFacade::RemoveProxy(std::string_view name) {
  const auto it = m_proxyMap.find(name);
  if (it != m_proxyMap.end()) m_proxyMap.erase(it);
}

void MVCFacade::SendNotification(std::string_view name) {
  Notification<> notification{std::string(name)};
  Instance().NotifyObservers(notification);
}

}  // namespace RLFramework
