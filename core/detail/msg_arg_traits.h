#pragma once
// How each C++ argument type maps onto the bus: its kind and the type it is carried as ("stored"). Handler
// parameters and trigger arguments go through the same table, so equal signatures always mean equal
// stored types, which is what lets a handler read a slot without checking it again.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace NV::Game::Core {
template <class T>
struct MsgObjectTypeName;
}

namespace NV::Game::Core::detail {

template <class T>
constexpr std::string_view RawTypeName() {
  return __PRETTY_FUNCTION__;
}

// The qualified name of `T` as the compiler spells it ("engine::Object"). Types in an anonymous namespace
// all read "{anonymous}::Name": do not send those on the bus from two translation units under one name.
template <class T>
constexpr std::string_view QualifiedTypeName() {
  constexpr std::string_view raw = RawTypeName<T>();
  constexpr std::size_t begin = raw.find("T = ") + 4;
  constexpr std::size_t end = raw.find_first_of(";]", begin);
  return raw.substr(begin, end - begin);
}

template <class T>
inline constexpr bool kIsCharType =
    std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> ||
    std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> ||
    std::is_same_v<T, char32_t>;

template <class T>
inline constexpr bool kIsBusInteger =
    std::is_integral_v<T>&& std::is_signed_v<T> && !std::is_same_v<T, bool> && !kIsCharType<T>;

template <class T>
inline constexpr bool kAlwaysFalse = false;

// `T` is a type without cv or reference. `Stored` is what a slot points at; `kType` the argument type.
template <class T, class = void>
struct MsgArgTraits {
  static_assert(kAlwaysFalse<T>,
                "message arguments are bool, int32, int64, float, double, text (std::string) or a T*");
};

template <>
struct MsgArgTraits<bool> {
  using Stored = bool;
  static constexpr MsgArgType kType{MsgArgKind::Bool, {}};
};

template <class T>
struct MsgArgTraits<T, std::enable_if_t<kIsBusInteger<T> && sizeof(T) == 4>> {
  using Stored = std::int32_t;
  static constexpr MsgArgType kType{MsgArgKind::Int32, {}};
};

template <class T>
struct MsgArgTraits<T, std::enable_if_t<kIsBusInteger<T> && sizeof(T) == 8>> {
  using Stored = std::int64_t;
  static constexpr MsgArgType kType{MsgArgKind::Int64, {}};
};

template <>
struct MsgArgTraits<float> {
  using Stored = float;
  static constexpr MsgArgType kType{MsgArgKind::Float, {}};
};

template <>
struct MsgArgTraits<double> {
  using Stored = double;
  static constexpr MsgArgType kType{MsgArgKind::Double, {}};
};

struct MsgTextTraits {
  using Stored = std::string;
  static constexpr MsgArgType kType{MsgArgKind::Text, {}};
};

// A handler may take its text as std::string or std::string_view; a trigger may also pass a literal or a
// C string, copied into a std::string for the call.
template <>
struct MsgArgTraits<std::string> : MsgTextTraits {};
template <>
struct MsgArgTraits<std::string_view> : MsgTextTraits {};
template <>
struct MsgArgTraits<const char*> : MsgTextTraits {};
template <>
struct MsgArgTraits<char*> : MsgTextTraits {};
template <std::size_t N>
struct MsgArgTraits<char[N]> : MsgTextTraits {};

// Any other object pointer. The pointee's const is not part of the type: a handler may take `const T*`,
// but a trigger must pass a `T*` (see kMsgTriggerable), so no handler is handed a const object as mutable.
template <class T>
struct MsgArgTraits<
    T*, std::enable_if_t<!kIsCharType<std::remove_cv_t<T>> && !std::is_void_v<T> && !std::is_function_v<T>>> {
  using Stored = std::remove_cv_t<T>*;
  static constexpr MsgArgType kType{MsgArgKind::Object, MsgObjectTypeName<std::remove_cv_t<T>>::value};
};

template <class T>
inline constexpr bool kMsgTriggerable = true;
template <class T>
inline constexpr bool kMsgTriggerable<T*> = !std::is_const_v<T> || kIsCharType<std::remove_cv_t<T>>;

// The descriptor of the stored types `S...`; one object per list, so the typed path compares addresses.
template <class... S>
inline constexpr MsgSignature kMsgSignatureOf{MsgArgTraits<S>::kType...};

// A trigger argument as its stored type: the argument itself when it already is one, else a temporary
// that lives until the end of the trigger's full expression.
template <class A>
decltype(auto) ToStoredMsgArg(const A& arg) {
  static_assert(kMsgTriggerable<A>, "pass a non-const T* to a message: handlers may take it as T*");
  using Stored = typename MsgArgTraits<A>::Stored;
  if constexpr (std::is_same_v<A, Stored>) {
    return (arg);
  } else {
    return Stored(arg);
  }
}

// Reads a slot for a handler parameter `P` (by value or by const reference).
template <class P>
struct MsgParam {
  static_assert(!std::is_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                "a message handler takes its arguments by value or by const reference");
  using Stored = typename MsgArgTraits<std::remove_cvref_t<P>>::Stored;
  static const Stored& From(const void* slot) { return *static_cast<const Stored*>(slot); }
};

}  // namespace NV::Game::Core::detail
