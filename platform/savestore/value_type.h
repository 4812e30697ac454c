#pragma once
// The types a save-store key can hold. Each stored value carries its type: reading a key as another
// type is an error, never a reinterpretation of its bytes.
#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace savestore {

using Bytes = std::vector<std::uint8_t>;

// The tag written to disk beside each value; the numbers are part of the file format.
enum class ValueType : std::uint8_t {
  String = 1,
  Int32 = 2,
  Int64 = 3,
  Float = 4,
  Bool = 5,
  Bytes = 6,
  Json = 7,
};

// "string", "int32", ... for messages; "unknown" for a tag outside the enumeration.
const char* ValueTypeName(ValueType type);

// std::string (text, stored as its bytes), std::int32_t, std::int64_t, float, bool, Bytes, and JSON
// values (nlohmann::json or ordered_json, stored as their compact text; both read back either way).
template <typename T>
concept StorableValue = std::same_as<T, std::string> || std::same_as<T, std::int32_t> ||
    std::same_as<T, std::int64_t> || std::same_as<T, float> || std::same_as<T, bool> ||
    std::same_as<T, Bytes> || std::same_as<T, nlohmann::json> || std::same_as<T, nlohmann::ordered_json>;

template <StorableValue T>
constexpr ValueType ValueTypeOf() {
  if constexpr (std::same_as<T, std::string>)
    return ValueType::String;
  else if constexpr (std::same_as<T, std::int32_t>)
    return ValueType::Int32;
  else if constexpr (std::same_as<T, std::int64_t>)
    return ValueType::Int64;
  else if constexpr (std::same_as<T, float>)
    return ValueType::Float;
  else if constexpr (std::same_as<T, bool>)
    return ValueType::Bool;
  else if constexpr (std::same_as<T, Bytes>)
    return ValueType::Bytes;
  else
    return ValueType::Json;
}

}  // namespace savestore
