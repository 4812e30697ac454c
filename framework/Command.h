#pragma once
// Commands: what MVCFacade runs when a notification of their name is delivered.
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "framework/Notification.h"

namespace RLFramework {

class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute(INotification& notification) = 0;
};

// A handler method of an object. The object is not owned: it must outlive the command's registration.
// The method's result, if any, is ignored.
class Command : public ICommand {
 public:
  // `method` is a member function of Object (or of a public base of it) taking the notification, or any
  // callable invocable as method(object&, notification).
  template <typename Object>
  Command(Object* object, std::function<void(std::type_identity_t<Object>&, INotification&)> method)
      : m_object(object),
        m_method([object, method = std::move(method)](INotification& n) { method(*object, n); }) {}

  // Throws std::invalid_argument when the command was built without an object or a method.
  void Execute(INotification& notification) override {
    if (m_object == nullptr || !m_method)
      throw std::invalid_argument("Command has no target object or method");
    m_method(notification);
  }

  // The target object, for identity only.
  const void* Target() const { return m_object; }

 private:
  const void* m_object;
  std::function<void(INotification&)> m_method;
};

// A callback taking the notification; an empty callback makes Execute do nothing.
class SimpleCommand : public ICommand {
 public:
  explicit SimpleCommand(std::function<void(INotification&)> func) : m_func(std::move(func)) {}

  void Execute(INotification& notification) override {
    if (m_func) m_func(notification);
  }

 private:
  std::function<void(INotification&)> m_func;
};

}  // namespace RLFramework
