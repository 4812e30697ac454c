#pragma once
// One subscription to a host notification: a target object and a handler, compared as a pair so that a
// subscriber can be found and removed again. Lives in the bridge because the bridge itself subscribes
// (`RegisterSystemNotification`); the lobby's `NotificationCenter` keeps lists of these.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace NV::Third::Native {

class NotificationHandler {
 public:
  // (notification name, parameter object); the target is bound in.
  using Call = std::function<void(const std::string& name, const nlohmann::json& params)>;

  NotificationHandler() = default;

  // `method` of `target`, called as target->method(name, params). The handler does not own or watch the
  // target: a subscriber removes itself before it is destroyed.
  template <typename T>
  static NotificationHandler Member(T* target, void (T::*method)(const std::string& name,
                                                                 const nlohmann::json& params)) {
    if (target == nullptr || method == nullptr) return {};
    return NotificationHandler(
        Identity(target), std::make_shared<KeyOf<decltype(method)>>(method),
        [target, method](const std::string& n, const nlohmann::json& p) { (target->*method)(n, p); });
  }

  // A plain function given the target first, called as fn(target, name, params).
  template <typename T>
  static NotificationHandler Function(T* target, void (*fn)(T* target, const std::string& name,
                                                            const nlohmann::json& params)) {
    if (target == nullptr || fn == nullptr) return {};
    return NotificationHandler(
        Identity(target), std::make_shared<KeyOf<decltype(fn)>>(fn),
        [target, fn](const std::string& n, const nlohmann::json& p) { fn(target, n, p); });
  }

  // The identity of a target as handlers compare it: the address of the whole object, so a subscriber
  // seen through any of its bases is the same target.
  template <typename T>
  static const void* Identity(const T* target) {
    if constexpr (std::is_polymorphic_v<T>) {
      return target == nullptr ? nullptr : dynamic_cast<const void*>(target);
    } else {
      return target;
    }
  }

  // False for a handler made without a target or a function: `NotificationCenter` ignores those.
  bool valid() const { return target_ != nullptr && key_ != nullptr; }
  const void* target() const { return target_; }

  void operator()(const std::string& name, const nlohmann::json& params) const { call_(name, params); }

  // The same target with an equal handler (the same method or function).
  friend bool operator==(const NotificationHandler& a, const NotificationHandler& b) {
    if (a.target_ != b.target_) return false;
    if (a.key_ == nullptr || b.key_ == nullptr) return a.key_ == b.key_;
    return a.key_->Equals(*b.key_);
  }

 private:
  struct Key {
    virtual ~Key() = default;
    virtual bool Equals(const Key& other) const = 0;
  };
  template <typename F>
  struct KeyOf final : Key {
    explicit KeyOf(F f) : fn(f) {}
    bool Equals(const Key& other) const override {
      const auto* same = dynamic_cast<const KeyOf*>(&other);
      return same != nullptr && same->fn == fn;
    }
    F fn;
  };

  NotificationHandler(const void* target, std::shared_ptr<const Key> key, Call call)
      : target_(target), key_(std::move(key)), call_(std::move(call)) {}

  const void* target_ = nullptr;
  std::shared_ptr<const Key> key_;
  Call call_;
};

}  // namespace NV::Third::Native
