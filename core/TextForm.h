#pragma once
// The default text form of plain values, as the lobby writes them into log lines and diagnostic strings:
// numbers in their shortest form that reads back to the same value ("4", "-96", "0.5", "0.1"), booleans
// as "True" / "False", text unchanged, anything else through its stream output operator.
#include <charconv>
#include <concepts>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace NV::Game::Core {

// Shortest round-trip form. Plain decimal notation for magnitudes from 1e-5 up to below 1e15, exponent
// notation ("1e+20", "1e-07") outside that range; "NaN", "Infinity", "-Infinity" for the special values.
std::string FormatNumber(float value);
std::string FormatNumber(double value);

template <typename T>
concept Streamable = requires(std::ostream& os, const T& v) {
  os << v;
};

template <typename T>
concept TextForm =
    std::is_convertible_v<const T&, std::string_view> || std::is_arithmetic_v<T> || Streamable<T>;

template <TextForm T>
std::string ToText(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_floating_point_v<T>) {
    if constexpr (std::is_same_v<T, float>) {
      return FormatNumber(value);
    } else {
      return FormatNumber(static_cast<double>(value));
    }
  } else if constexpr (std::is_same_v<T, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_integral_v<T>) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
  } else {
    std::ostringstream os;
    os << value;
    return os.str();
  }
}

}  // namespace NV::Game::Core
