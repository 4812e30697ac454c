#pragma once
// Registering an object's notification handlers as commands and its properties as proxies, from an
// explicit table that the object's class writes beside its handlers. The names are appended to a list the
// object keeps (`m_commandNames`, `m_proxyNames`), so that it can remove them again later.
#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/MVCFacade.h"

namespace RLFramework {

// One handler: the notification name and a member function of Object (or of a public base) taking the
// notification; its result is ignored.
template <typename Object>
struct NotificationHandler {
  std::string name;
  std::function<void(Object&, INotification&)> method;
};

// One property: the proxy name, a getter (a member function or data member of Object, or a callable taking
// Object&) and a setter (a member function taking the value, a data member written directly, or nullptr
// for a read-only property). The proxy's value is std::any holding the getter's result type; a value of
// another type written through the proxy throws std::bad_any_cast.
template <typename Object>
struct ProxyProperty {
  template <typename Get, typename Set = std::nullptr_t>
  ProxyProperty(std::string proxyName, Get get, Set set = nullptr) : name(std::move(proxyName)) {
    using Value = std::decay_t<std::invoke_result_t<Get, Object&>>;
    getter = [get](Object& object) -> std::any { return Value(std::invoke(get, object)); };
    if constexpr (std::is_member_object_pointer_v<Set>) {
      setter = [set](Object& object, std::any value) {
        std::invoke(set, object) = std::any_cast<Value>(value);
      };
    } else if constexpr (!std::is_null_pointer_v<Set>) {
      setter = [set](Object& object, std::any value) {
        std::invoke(set, object, std::any_cast<Value>(value));
      };
    }
  }

  std::string name;
  std::function<std::any(Object&)> getter;
  std::function<void(Object&, std::any)> setter;  // empty for a read-only property
};

// For each handler in table order: appends its name to `commandNames` and registers a Command on `object`
// with the facade's Instance. `object` must outlive the registrations.
template <typename Object>
void RegisterNotificationHandlers(
    Object* object, std::initializer_list<NotificationHandler<std::type_identity_t<Object>>> handlers,
    std::vector<std::string>& commandNames) {
  for (const auto& handler : handlers) {
    commandNames.push_back(handler.name);
    MVCFacade::Instance().RegisterCommand(handler.name, std::make_shared<Command>(object, handler.method));
  }
}

// For each property in table order: appends its name to `proxyNames` and registers a Proxy over `object`
// with the facade's Instance. `object` must outlive the registrations.
template <typename Object>
void RegisterProxies(Object* object,
                     std::initializer_list<ProxyProperty<std::type_identity_t<Object>>> properties,
                     std::vector<std::string>& proxyNames) {
  for (const auto& property : properties) {
    proxyNames.push_back(property.name);
    Proxy::Getter getter = [object, get = property.getter] { return get(*object); };
    Proxy::Setter setter;
    if (property.setter)
      setter = [object, set = property.setter](std::any value) { set(*object, std::move(value)); };
    MVCFacade::Instance().RegisterProxy(
        std::make_shared<Proxy>(property.name, std::move(getter), std::move(setter)));
  }
}

}  // namespace RLFramework
