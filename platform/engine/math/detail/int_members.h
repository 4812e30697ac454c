#pragma once
// The integer counterpart of the float-array form: small integer types travel as [a, b, ...] in member
// order, each element range-checked into an int.
#include <array>
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/serialization.h"

namespace engine::detail {

// False (reported through `ctx`, `out` untouched) unless `in` is an array of exactly N integers.
template <std::size_t N>
bool ReadInts(const nlohmann::json& in, std::array<int, N>& out, ReadContext& ctx) {
  if (!in.is_array() || in.size() != N) {
    ctx.Fail("expected an array of " + std::to_string(N) + " integers, got " +
             (in.is_array() ? "an array of " + std::to_string(in.size()) : JsonKind(in)));
    return false;
  }
  std::array<int, N> values{};
  for (std::size_t i = 0; i < N; ++i) {
    ctx.Push("[" + std::to_string(i) + "]");
    const bool ok = FieldCodec<int>::Read(in[i], values[i], ctx);
    ctx.Pop();
    if (!ok) return false;
  }
  out = values;
  return true;
}

template <std::size_t N>
nlohmann::json WriteInts(const std::array<int, N>& values) {
  nlohmann::json out = nlohmann::json::array();
  for (int v : values) out.push_back(v);
  return out;
}

}  // namespace engine::detail
