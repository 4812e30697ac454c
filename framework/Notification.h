#pragma once
// Notifications passed through MVCFacade, and the observer interface that receives them.
#include <any>
#include <string>
#include <utility>
#include <vector>

namespace RLFramework {

class INotification {
 public:
  virtual ~INotification() = default;
  virtual const std::string& Name() const = 0;
};

class IObserver {
 public:
  virtual ~IObserver() = default;
  // Called synchronously on the sender's thread; an exception ends the delivery and reaches the sender.
  virtual void HandleNotification(INotification& notification) = 0;
};

// `Notification<>` (also written `Notification` with its name as the only argument) carries a name only;
// `Notification<T>` adds a `Value` and derives from it, so a receiver can test for the typed form with
// dynamic_cast.
template <typename T = void>
class Notification;

template <>
class Notification<void> : public INotification {
 public:
  explicit Notification(std::string name) : m_name(std::move(name)) {}
  const std::string& Name() const override { return m_name; }

 private:
  std::string m_name;
};

template <typename T>
class Notification : public Notification<void> {
 public:
  Notification(std::string name, T value) : Notification<void>(std::move(name)), Value(std::move(value)) {}

  T Value;
};

Notification(std::string)->Notification<void>;
Notification(const char*)->Notification<void>;
template <typename T>
Notification(std::string, T) -> Notification<T>;
template <typename T>
Notification(const char*, T) -> Notification<T>;

// A notification with several values of any type, in the sender's order.
class NotificationMutiParams : public Notification<void> {
 public:
  NotificationMutiParams(std::string name, std::vector<std::any> value)
      : Notification<void>(std::move(name)), Value(std::move(value)) {}

  std::vector<std::any> Value;
};

}  // namespace RLFramework
