#pragma once
// Host notifications by name, delivered to (target, handler) subscriptions. Every host message without a
// handler of its own in `AppNativeCommunicator` is posted here under its name with its parameter object;
// screens and services subscribe and remove themselves when they close. The operations are static and act
// on the one instance. Main thread only: posts arrive through the bridge's per-frame queue.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/NotificationHandler.h"
#include "framework/Singleton.h"

namespace NV::GameLobby {

class NotificationCenter : public RLFramework::Singleton<NotificationCenter> {
 public:
  using Handler = NV::Third::Native::NotificationHandler;

  // Appends the subscription to the name's list. Nothing for an empty name or an invalid handler (no
  // target or no function), and nothing when the list already holds the same target with an equal
  // handler. The center does not own or watch targets: a target removes itself before it is destroyed.
  static void Register(std::string_view notificationName, const Handler& handler);
  template <typename T>
  static void Register(std::string_view notificationName, T* target,
                       void (T::*method)(const std::string& name, const nlohmann::json& params)) {
    Register(notificationName, Handler::Member(target, method));
  }

  // Calls every subscription of the name, in list order, with (name, paramsObj), on a copy of the list
  // taken first: subscriptions added or removed by a handler take effect from the next post. Nothing for
  // an empty name or one without subscriptions. An exception from a handler ends the delivery (later
  // handlers are not called) and reaches the poster.
  static void Post(std::string_view notificationName, const nlohmann::json& paramsObj);

  // Removes every subscription of the name whose target is `target`, keeping the order of the others; a
  // name left without subscriptions is removed. Nothing for a null target or an empty or unknown name.
  template <typename T>
  static void Remove(const T* target, std::string_view notificationName) {
    RemoveTarget(Handler::Identity(target), notificationName);
  }
  // The same for every name.
  template <typename T>
  static void Remove(const T* target) {
    RemoveTarget(Handler::Identity(target));
  }

  // Kept for start-up's call order; there is nothing to prepare.
  static void Init() {}

  // Inspection for tests and diagnostics.
  static bool HasName(std::string_view notificationName);
  static std::size_t Count(std::string_view notificationName);

  void Dispose() override;

 private:
  friend class RLFramework::Singleton<NotificationCenter>;
  NotificationCenter() { s_current = this; }
  ~NotificationCenter() override {
    if (s_current == this) s_current = nullptr;
  }

  static void RemoveTarget(const void* target, std::string_view notificationName);
  static void RemoveTarget(const void* target);
  // The current instance without building one: a removal during shutdown must not build a new center.
  static NotificationCenter* Existing();

  std::map<std::string, std::vector<Handler>, std::less<>> _queue;
  static inline NotificationCenter* s_current = nullptr;
};

}  // namespace NV::GameLobby
