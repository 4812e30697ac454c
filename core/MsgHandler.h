#pragma once
// A handler of the message bus: one callback with a comparable identity, the signature it takes and the
// code that added it (the lobby or a town's script domain).
//
// The lobby makes handlers from C++ callables (`MsgHandler::Make`, `MsgHandler::Bind`, a free function).
// Town scripts reach the same handler sets through their script runtime, which plugs in its own
// `IMsgHandlerImpl`; the bus itself never knows which kind it is calling.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace NV::Game::Core {

// The code that added a handler: 0 is the lobby, any other value is the id of a town's script domain.
using MsgOrigin = std::int32_t;
inline constexpr MsgOrigin kLobbyOrigin = 0;

// How one argument travels on the bus. Text is shared by C++ `std::string` and script strings; Object is
// a reference to an object of one named type (a C++ `T*`, or a script object reference).
enum class MsgArgKind : std::uint8_t { Bool, Int32, Int64, Float, Double, Text, Object };

struct MsgArgType {
  MsgArgKind kind = MsgArgKind::Bool;
  // The object's type name for Object; empty for every other kind. Two Object arguments match only when
  // their names are equal.
  std::string_view objectType;

  friend constexpr bool operator==(const MsgArgType&, const MsgArgType&) = default;
};

// The name a C++ type `T` carries as an Object argument (`T*` on the bus). By default the qualified C++
// name ("engine::Object"). Specialise it so that a script class and the engine type it stands for agree
// on one name.
template <class T>
struct MsgObjectTypeName;

// The ordered argument types of a handler or of a trigger: zero to four.
class MsgSignature {
 public:
  static constexpr std::size_t kMaxArgs = 4;

  constexpr MsgSignature() = default;
  // Throws std::length_error for more than kMaxArgs arguments.
  constexpr MsgSignature(std::initializer_list<MsgArgType> args) {
    if (args.size() > kMaxArgs) throw std::length_error("a message takes at most four arguments");
    for (const MsgArgType& arg : args) args_[count_++] = arg;
  }

  constexpr std::size_t size() const { return count_; }
  constexpr const MsgArgType& operator[](std::size_t i) const { return args_[i]; }

  friend constexpr bool operator==(const MsgSignature& a, const MsgSignature& b) {
    if (a.count_ != b.count_) return false;
    for (std::size_t i = 0; i < a.count_; ++i) {
      if (!(a.args_[i] == b.args_[i])) return false;
    }
    return true;
  }

  // "(Int32, Object engine::Object)": for error messages.
  std::string ToString() const;

  // The one descriptor of the C++ argument types `A...` (as a handler takes them or a trigger passes
  // them; references and const are ignored, `long` and `int64_t` are one type). The same types always
  // give the same object, so the typed path compares descriptors by address.
  template <class... A>
  static const MsgSignature& Of();

 private:
  std::array<MsgArgType, kMaxArgs> args_{};
  std::uint8_t count_ = 0;
};

// The arguments of one trigger, as every handler receives them. `values[i]` (i < signature->size())
// points at argument i in its bus representation, valid only during the call:
//   Bool -> bool, Int32 -> std::int32_t, Int64 -> std::int64_t, Float -> float, Double -> double,
//   Text -> std::string, Object -> a `T*` (possibly null) of the named type.
// The bus calls a handler only when `signature` equals the handler's own signature.
struct MsgArgs {
  const MsgSignature* signature = nullptr;
  std::array<const void*, MsgSignature::kMaxArgs> values{};
};

// The body of a handler. The C++ forms live in core/detail; a town's script runtime adds its own, wrapping
// a script delegate: Signature() describes the delegate's parameters (its Object names are the script
// classes' names, or the engine names they stand for), Invoke() converts each slot of MsgArgs into a
// script value (a Text slot into a new script string, an Object slot into the script reference of that
// object) and calls the delegate, turning a script exception into a C++ exception or swallowing it;
// Equals() compares target and method as script delegates do; Origin() returns the script domain's id.
// Before a domain goes, its runtime calls `Msg::RemoveHandlersOfOrigin` with that id.
class IMsgHandlerImpl {
 public:
  virtual ~IMsgHandlerImpl() = default;
  // Called only with arguments of Signature(). May throw; the bus drops the exception.
  virtual void Invoke(const MsgArgs& args) = 0;
  // Must outlive this object, and never change.
  virtual const MsgSignature& Signature() const = 0;
  // Same callback: removal finds a handler by this. Must be symmetric.
  virtual bool Equals(const IMsgHandlerImpl& other) const = 0;
  virtual MsgOrigin Origin() const = 0;
};

// A handler value. Copies are the same handler. Default-constructed, it is the null handler: adding it
// only makes the name present, and it has no signature.
class MsgHandler {
 public:
  MsgHandler() = default;
  // Null `impl` gives the null handler.
  explicit MsgHandler(std::shared_ptr<IMsgHandlerImpl> impl) : impl_(std::move(impl)) {}

  // A free function; two handlers of the same function are the same handler. A null pointer gives the
  // null handler.
  template <class... P>
  MsgHandler(void (*fn)(P...));  // NOLINT(google-explicit-constructor): lets a function be passed as is

  // A member function bound to `object`; the same object and the same member are the same handler.
  // Throws std::invalid_argument when `object` or `method` is null.
  template <class T, class C, class... P>
  static MsgHandler Bind(T* object, void (C::*method)(P...));
  template <class T, class C, class... P>
  static MsgHandler Bind(const T* object, void (C::*method)(P...) const);

  // Any callable with one non-template call operator returning void. Every call makes a new handler,
  // equal only to its own copies: keep the value to remove it later.
  template <class F>
  static MsgHandler Make(F&& callable);
  template <class... P>
  static MsgHandler Make(void (*fn)(P...)) {
    return MsgHandler(fn);
  }

  explicit operator bool() const { return impl_ != nullptr; }
  // Null for the null handler.
  const MsgSignature* Signature() const { return impl_ ? &impl_->Signature() : nullptr; }
  MsgOrigin Origin() const { return impl_ ? impl_->Origin() : kLobbyOrigin; }

  // Two null handlers are equal; a null and a non-null never are.
  friend bool operator==(const MsgHandler& a, const MsgHandler& b) {
    if (a.impl_ == b.impl_) return true;
    return a.impl_ && b.impl_ && a.impl_->Equals(*b.impl_);
  }

  // Calls a non-null handler; `args` must match Signature().
  void Invoke(const MsgArgs& args) const { impl_->Invoke(args); }

 private:
  std::shared_ptr<IMsgHandlerImpl> impl_;
};

}  // namespace NV::Game::Core

#include "core/detail/msg_handler_impl.h"

namespace NV::Game::Core {

template <class T>
struct MsgObjectTypeName {
  static constexpr std::string_view value = detail::QualifiedTypeName<T>();
};

template <class... A>
const MsgSignature& MsgSignature::Of() {
  static_assert(sizeof...(A) <= kMaxArgs, "a message takes at most four arguments");
  return detail::kMsgSignatureOf<typename detail::MsgArgTraits<std::remove_cvref_t<A>>::Stored...>;
}

template <class... P>
MsgHandler::MsgHandler(void (*fn)(P...)) {
  if (fn != nullptr) impl_ = std::make_shared<detail::MsgFunctionHandler<P...>>(fn);
}

template <class T, class C, class... P>
MsgHandler MsgHandler::Bind(T* object, void (C::*method)(P...)) {
  static_assert(std::is_base_of_v<C, T>, "the member must belong to the object's class");
  if (object == nullptr || method == nullptr)
    throw std::invalid_argument("cannot bind a message handler to null");
  return MsgHandler(std::make_shared<detail::MsgMemberHandler<C, void (C::*)(P...), P...>>(object, method));
}

template <class T, class C, class... P>
MsgHandler MsgHandler::Bind(const T* object, void (C::*method)(P...) const) {
  static_assert(std::is_base_of_v<C, T>, "the member must belong to the object's class");
  if (object == nullptr || method == nullptr)
    throw std::invalid_argument("cannot bind a message handler to null");
  return MsgHandler(
      std::make_shared<detail::MsgMemberHandler<const C, void (C::*)(P...) const, P...>>(object, method));
}

template <class F>
MsgHandler MsgHandler::Make(F&& callable) {
  using Callable = std::decay_t<F>;
  using Impl = typename detail::MsgClosureHandlerOf<Callable>::type;
  return MsgHandler(std::make_shared<Impl>(std::forward<F>(callable)));
}

}  // namespace NV::Game::Core
