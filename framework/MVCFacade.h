#pragma once
// The in-process notification hub: observers per notification name, one command per name and proxies
// by name. Delivery is synchronous, on the sender's thread, in registration order. Main thread only;
// nothing is locked.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/Command.h"
#include "framework/Notification.h"
#include "framework/Proxy.h"
#include "framework/Singleton.h"

namespace RLFramework {

class MVCFacade : public Singleton<MVCFacade>, public IObserver {
 public:
  // Appends `observer` to the list of `name` (also when it is already there: it is then called once per
  // entry). The facade does not own observers: an observer is removed before it is destroyed. Throws
  // std::invalid_argument for a null observer.
  void RegisterObserver(std::string_view name, IObserver* observer);
  // Removes the first entry of `name` that is `observer`; a name whose list becomes empty is removed.
  void RemoveObserver(std::string_view name, const IObserver* observer);
  // Calls every observer of the notification's name on a copy of the list taken first, so observers
  // added or removed by a handler take effect from the next notification. No exception is caught: one
  // ends the delivery and reaches the caller.
  void NotifyObservers(INotification& notification);

  // The facade as an observer: runs the command currently mapped to the notification's name, if any.
  // Each RegisterCommand adds one facade entry to the name's observers, so the command runs once per entry.
  void HandleNotification(INotification& notification) override;

  // Adds the facade as an observer of `name`, then maps `name` to `command`, replacing an earlier one.
  // Throws std::invalid_argument for a null command.
  void RegisterCommand(std::string_view name, std::shared_ptr<ICommand> command);
  // Takes away one facade entry of `name`, then the command of `name`.
  void RemoveCommand(std::string_view name);

  // Maps the proxy's name to it, replacing an earlier proxy of that name. Throws std::invalid_argument for
  // a null proxy.
  void RegisterProxy(std::shared_ptr<IProxy> proxy);
  // The proxy of `name`, or null.
  std::shared_ptr<IProxy> RetrieveProxy(std::string_view name) const;
  bool HasProxy(std::string_view name) const;
  void RemoveProxy(std::string_view name);

  // The proxy's current value as T; T{} when there is no proxy, its value is empty or not a T, or
  // reading it fails. Every failure is swallowed.
  template <typename T>
  T GetProxy(std::string_view name) const {
    try {
      const auto proxy = RetrieveProxy(name);
      if (!proxy) return T{};
      const std::any value = proxy->ProxyValue();
      if (const T* typed = std::any_cast<T>(&value)) return *typed;
    } catch (...) {
    }
    return T{};
  }

  // Writes `value` through the proxy of `name` when there is one. Every failure is swallowed.
  template <typename T>
  void SetProxy(std::string_view name, T value) {
    try {
      if (const auto proxy = RetrieveProxy(name)) proxy->ProxyValue(std::any(std::move(value)));
    } catch (...) {
    }
  }

  // Notifies the observers of `name` through the facade's Instance.
  static void SendNotification(std::string_view name);
  // Notifies the observers of `name` with a Notification<T> carrying `value`.
  template <typename T>
  static void SendNotification(std::string_view name, T value) {
    Notification<T> notification{std::string(name), std::move(value)};
    Instance().NotifyObservers(notification);
  }

 private:
  friend class Singleton<MVCFacade>;
  MVCFacade() = default;

  std::map<std::string, std::shared_ptr<IProxy>, std::less<>> m_proxyMap;
  std::map<std::string, std::vector<IObserver*>, std::less<>> m_observerMap;
  std::map<std::string, std::shared_ptr<ICommand>, std::less<>> m_commandMap;
};

}  // namespace RLFramework
