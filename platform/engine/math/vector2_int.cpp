/*
 * Provides checked component access, text output and two-integer JSON conversion for Vector2Int.
 */
#include "platform/engine/math/vector2_int.h"

#include <stdexcept>

#include "platform/engine/math/detail/int_members.h"

namespace engine {

int& Vector2Int::operator[](int index) {
  switch (index) {
    case 0:
      return x;
    case 1:
      return y;
    default:
      throw std::out_of_range("Vector2Int index " + std::to_string(index) + " is out of range");
  }
}

int Vector2Int::operator[](int index) const {
  // Shares the switch above, including its exception; the cast is used for reading only.
  return const_cast<Vector2Int&>(*this)[index];
}

std::string Vector2Int::ToString() const {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

bool FieldCodec<Vector2Int, void>::Read(const nlohmann::json& in, Vector2Int& out, ReadContext& ctx) {
  std::array<int, 2> v{};
  if (!detail::ReadInts(in, v, ctx)) return false;
  // Reading goes through a temporary array, so `out` keeps its old value when ReadInts fails.
  out = {v[0], v[1]};
  return true;
}

nlohmann::json FieldCodec<Vector2Int, void>::Write(const Vector2Int& v, WriteContext&) {
  return detail::WriteInts(std::array<int, 2>{v.x, v.y});
}

}  // namespace engine
