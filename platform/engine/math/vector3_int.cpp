/*
 * Holds the int vector's out-of-line members: indexed access, text form and a JSON codec that
 * delegates to shared int-array helpers, with x, y, z in that order.
 */
#include "platform/engine/math/vector3_int.h"

#include <stdexcept>

#include "platform/engine/math/detail/int_members.h"

namespace engine {

int& Vector3Int::operator[](int index) {
  switch (index) {
    case 0:
      return x;
    case 1:
      return y;
    case 2:
      return z;
    default:
      throw std::out_of_range("Vector3Int index " + std::to_string(index) + " is out of range");
  }
}

int Vector3Int::operator[](int index) const {
  // Shares the switch and its exception with the mutable overload; the reference is only read
  // here.
  return const_cast<Vector3Int&>(*this)[index];
}

std::string Vector3Int::ToString() const {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
}

bool FieldCodec<Vector3Int, void>::Read(const nlohmann::json& in, Vector3Int& out, ReadContext& ctx) {
  // Reads into a local array, so a failed read leaves `out` unassigned.
  std::array<int, 3> v{};
  if (!detail::ReadInts(in, v, ctx)) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

nlohmann::json FieldCodec<Vector3Int, void>::Write(const Vector3Int& v, WriteContext&) {
  return detail::WriteInts(std::array<int, 3>{v.x, v.y, v.z});
}

}  // namespace engine
