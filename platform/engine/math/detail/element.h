#pragma once
// Indexed access to the float members of a small math type, checked.
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine::detail {

template <typename T, std::size_t N>
float& Element(T& value, int index, const std::array<float T::*, N>& members, const char* type) {
  if (index < 0 || static_cast<std::size_t>(index) >= N)
    throw std::out_of_range(std::string(type) + " index " + std::to_string(index) + " is out of range");
  return value.*members[static_cast<std::size_t>(index)];
}

}  // namespace engine::detail
