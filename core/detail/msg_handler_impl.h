/*
 * Wraps a callable in an IMsgHandlerImpl whose parameter list serves twice: Signature describes it
 * and Invoke reads the argument slots by it. MsgApply does the reading for all three handler
 * classes without checking types, so Invoke must only be given arguments that match Signature. For
 * a closure, MsgClosureHandlerOf first deduces the parameters from the type of its call operator.
 */
#pragma once
// The C++ handler bodies: a free function, a bound member function and a closure. Included by
// core/MsgHandler.h only.
#include <cstddef>
#include <type_traits>
#include <utility>

#include "core/detail/msg_arg_traits.h"

namespace NV::Game::Core::detail {

// Pairs parameter i with slot i. For (int, std::string_view), slot 0 is read as std::int32_t and
// slot 1 as std::string, which then converts; the view points into the slot's string, so a handler
// must copy text it wants to keep.
template <class... P>
struct MsgApply {
  static_assert(sizeof...(P) <= MsgSignature::kMaxArgs, "a message takes at most four arguments");

  template <class F>
  static void Call(F&& f, const MsgArgs& args) {
    Call(std::forward<F>(f), args, std::index_sequence_for<P...>{});
  }

 private:
  template <class F, std::size_t... I>
  static void Call(F&& f, [[maybe_unused]] const MsgArgs& args, std::index_sequence<I...>) {
    std::forward<F>(f)(MsgParam<P>::From(args.values[I])...);
  }
};

template <class... P>
class MsgFunctionHandler final : public IMsgHandlerImpl {
 public:
  using Function = void (*)(P...);
  explicit MsgFunctionHandler(Function fn) : fn_(fn) {}

  void Invoke(const MsgArgs& args) override { MsgApply<P...>::Call(fn_, args); }
  const MsgSignature& Signature() const override { return MsgSignature::Of<P...>(); }
  bool Equals(const IMsgHandlerImpl& other) const override {
    // The cast succeeds only for the same parameter list, so a function taking std::string never
    // equals one taking std::string_view, though both are carried as text.
    const auto* same = dynamic_cast<const MsgFunctionHandler*>(&other);
    return same != nullptr && same->fn_ == fn_;
  }
  MsgOrigin Origin() const override { return kLobbyOrigin; }

 private:
  Function fn_;
};

// `C` is the member's class, const when the member is.
template <class C, class Method, class... P>
class MsgMemberHandler final : public IMsgHandlerImpl {
 public:
  // The object is not owned: it must stay alive for as long as the handler may be invoked.
  MsgMemberHandler(C* object, Method method) : object_(object), method_(method) {}

  void Invoke(const MsgArgs& args) override {
    MsgApply<P...>::Call([this](auto&&... a) { (object_->*method_)(std::forward<decltype(a)>(a)...); }, args);
  }
  const MsgSignature& Signature() const override { return MsgSignature::Of<P...>(); }
  bool Equals(const IMsgHandlerImpl& other) const override {
    const auto* same = dynamic_cast<const MsgMemberHandler*>(&other);
    return same != nullptr && same->object_ == object_ && same->method_ == method_;
  }
  MsgOrigin Origin() const override { return kLobbyOrigin; }

 private:
  C* object_;
  Method method_;
};

// Equal only to itself: a closure has no identity of its own to compare.
template <class F, class... P>
class MsgClosureHandler final : public IMsgHandlerImpl {
 public:
  template <class G>
  explicit MsgClosureHandler(G&& fn) : fn_(std::forward<G>(fn)) {}

  // The closure is passed as an lvalue, so a mutable one keeps its state from one call to the
  // next.
  void Invoke(const MsgArgs& args) override { MsgApply<P...>::Call(fn_, args); }
  const MsgSignature& Signature() const override { return MsgSignature::Of<P...>(); }
  bool Equals(const IMsgHandlerImpl& other) const override { return this == &other; }
  MsgOrigin Origin() const override { return kLobbyOrigin; }

 private:
  F fn_;
};

// Chosen when the call operator's type fits none of the specialisations below, such as one
// qualified with &. The condition depends on Op so that it fires only when this template is
// instantiated.
template <class Op>
struct MsgCallOperator {
  static_assert(kAlwaysFalse<Op>, "a message handler needs one non-template call operator");
};

// Splits the operator's type to recover its parameters: [](int, const std::string&) {} matches the
// const form and gives MsgClosureHandler<F, int, const std::string&>.
#define NV_MSG_CALL_OPERATOR(QUALIFIERS)                                   \
  template <class C, class R, class... P>                                  \
  struct MsgCallOperator<R (C::*)(P...) QUALIFIERS> {                      \
    static_assert(std::is_void_v<R>, "a message handler returns nothing"); \
    template <class F>                                                     \
    using Handler = MsgClosureHandler<F, P...>;                            \
  };
// Since noexcept is part of a member function's type, it needs forms of its own beside the plain
// and const ones.
NV_MSG_CALL_OPERATOR()
NV_MSG_CALL_OPERATOR(const)
NV_MSG_CALL_OPERATOR(noexcept)
NV_MSG_CALL_OPERATOR(const noexcept)
#undef NV_MSG_CALL_OPERATOR

template <class F>
struct MsgClosureHandlerOf {
  using type = typename MsgCallOperator<decltype(&F::operator())>::template Handler<F>;
};

}  // namespace NV::Game::Core::detail
