#pragma once
// The bytes of one stored value, by type. Fixed-size numbers are little-endian; text and JSON are their
// bytes as given. Internal to platform/savestore.
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/savestore/value_type.h"

namespace savestore::detail {

template <typename U>
std::string EncodeLittleEndian(U v) {
  std::string out(sizeof(U), '\0');
  for (std::size_t i = 0; i < sizeof(U); ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

template <typename U>
std::optional<U> DecodeLittleEndian(const std::string& bytes) {
  if (bytes.size() != sizeof(U)) return std::nullopt;
  U v = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i)
    v |= static_cast<U>(static_cast<std::uint8_t>(bytes[i])) << (8 * i);
  return v;
}

template <StorableValue T>
std::string EncodeValue(const T& value) {
  if constexpr (std::same_as<T, std::string>) {
    return value;
  } else if constexpr (std::same_as<T, std::int32_t>) {
    return EncodeLittleEndian(static_cast<std::uint32_t>(value));
  } else if constexpr (std::same_as<T, std::int64_t>) {
    return EncodeLittleEndian(static_cast<std::uint64_t>(value));
  } else if constexpr (std::same_as<T, float>) {
    return EncodeLittleEndian(std::bit_cast<std::uint32_t>(value));
  } else if constexpr (std::same_as<T, bool>) {
    return std::string(1, value ? '\1' : '\0');
  } else if constexpr (std::same_as<T, Bytes>) {
    return std::string(value.begin(), value.end());
  } else {
    return value.dump();
  }
}

// Nothing when the bytes are not a valid value of T (a wrong size, a bool other than 0 or 1, text that
// is not JSON): the file was altered.
template <StorableValue T>
std::optional<T> DecodeValue(const std::string& bytes) {
  if constexpr (std::same_as<T, std::string>) {
    return bytes;
  } else if constexpr (std::same_as<T, std::int32_t>) {
    auto v = DecodeLittleEndian<std::uint32_t>(bytes);
    if (!v) return std::nullopt;
    return static_cast<std::int32_t>(*v);
  } else if constexpr (std::same_as<T, std::int64_t>) {
    auto v = DecodeLittleEndian<std::uint64_t>(bytes);
    if (!v) return std::nullopt;
    return static_cast<std::int64_t>(*v);
  } else if constexpr (std::same_as<T, float>) {
    auto v = DecodeLittleEndian<std::uint32_t>(bytes);
    if (!v) return std::nullopt;
    return std::bit_cast<float>(*v);
  } else if constexpr (std::same_as<T, bool>) {
    if (bytes.size() != 1 || static_cast<unsigned char>(bytes[0]) > 1) return std::nullopt;
    return bytes[0] == '\1';
  } else if constexpr (std::same_as<T, Bytes>) {
    return Bytes(bytes.begin(), bytes.end());
  } else {
    T parsed = T::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
  }
}

}  // namespace savestore::detail
