#pragma once
// A 3D vector of ints: cells of a 3D grid, tile coordinates. A value type, zero by default; `==` is exact.
// Shared with scripts by value (three 32-bit ints, x, y, z).
#include <cmath>
#include <string>

#include "platform/engine/math/detail/codec_fwd.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/math/vector2_int.h"
#include "platform/engine/math/vector3.h"

namespace engine {

struct Vector3Int {
  int x = 0;
  int y = 0;
  int z = 0;

  static constexpr Vector3Int zero() { return {0, 0, 0}; }
  static constexpr Vector3Int one() { return {1, 1, 1}; }
  static constexpr Vector3Int up() { return {0, 1, 0}; }
  static constexpr Vector3Int down() { return {0, -1, 0}; }
  static constexpr Vector3Int left() { return {-1, 0, 0}; }
  static constexpr Vector3Int right() { return {1, 0, 0}; }
  static constexpr Vector3Int forward() { return {0, 0, 1}; }
  static constexpr Vector3Int back() { return {0, 0, -1}; }

  // Components by index, 0 = x, 1 = y, 2 = z; any other index throws std::out_of_range.
  int& operator[](int index);
  int operator[](int index) const;

  constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const {
    return std::sqrt(static_cast<float>(x) * x + static_cast<float>(y) * y + static_cast<float>(z) * z);
  }
  void Set(int newX, int newY, int newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }
  void Scale(Vector3Int scale) {
    x *= scale.x;
    y *= scale.y;
    z *= scale.z;
  }
  // Each component clamped to [min, max] of the same component.
  void Clamp(Vector3Int min, Vector3Int max) {
    x = Mathf::Clamp(x, min.x, max.x);
    y = Mathf::Clamp(y, min.y, max.y);
    z = Mathf::Clamp(z, min.z, max.z);
  }
  // "(x, y, z)".
  std::string ToString() const;

  operator Vector3() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
  // z is dropped.
  explicit operator Vector2Int() const { return {x, y}; }

  static float Distance(Vector3Int a, Vector3Int b) { return (a - b).magnitude(); }
  static constexpr Vector3Int Min(Vector3Int a, Vector3Int b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3Int Max(Vector3Int a, Vector3Int b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static constexpr Vector3Int Scale(Vector3Int a, Vector3Int b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Component by component; `RoundToInt` takes halves to the even neighbour, as Mathf does.
  static Vector3Int FloorToInt(Vector3 v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
  }
  static Vector3Int CeilToInt(Vector3 v) {
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
  }
  static Vector3Int RoundToInt(Vector3 v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
  }

  friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr Vector3Int operator-(Vector3Int a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3Int operator*(Vector3Int a, Vector3Int b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  friend constexpr Vector3Int operator*(Vector3Int a, int d) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3Int operator*(int d, Vector3Int a) { return {a.x * d, a.y * d, a.z * d}; }
  // Integer division, truncating toward zero; dividing by zero is the caller's fault, as for int.
  friend constexpr Vector3Int operator/(Vector3Int a, int d) { return {a.x / d, a.y / d, a.z / d}; }
  friend constexpr bool operator==(Vector3Int, Vector3Int) = default;
  Vector3Int& operator+=(Vector3Int o) { return *this = *this + o; }
  Vector3Int& operator-=(Vector3Int o) { return *this = *this - o; }
  Vector3Int& operator*=(int d) { return *this = *this * d; }
};

inline Vector2Int::operator Vector3Int() const {
  return {x, y, 0};
}

// Scene documents: [x, y, z].
template <>
struct FieldCodec<Vector3Int, void> {
  static bool Read(const nlohmann::json& in, Vector3Int& out, ReadContext& ctx);
  static nlohmann::json Write(const Vector3Int& v, WriteContext&);
};

}  // namespace engine
