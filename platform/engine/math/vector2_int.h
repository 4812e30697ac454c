#pragma once
// A 2D vector of ints: grid cells, pixel coordinates. A value type, zero by default; `==` is exact.
// Shared with scripts by value (two 32-bit ints, x then y).
#include <cmath>
#include <string>

#include "platform/engine/math/detail/codec_fwd.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/math/vector2.h"

namespace engine {

struct Vector3Int;

struct Vector2Int {
  int x = 0;
  int y = 0;

  static constexpr Vector2Int zero() { return {0, 0}; }
  static constexpr Vector2Int one() { return {1, 1}; }
  static constexpr Vector2Int up() { return {0, 1}; }
  static constexpr Vector2Int down() { return {0, -1}; }
  static constexpr Vector2Int left() { return {-1, 0}; }
  static constexpr Vector2Int right() { return {1, 0}; }

  // Components by index, 0 = x, 1 = y; any other index throws std::out_of_range.
  int& operator[](int index);
  int operator[](int index) const;

  constexpr int sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(static_cast<float>(x) * x + static_cast<float>(y) * y); }
  void Set(int newX, int newY) {
    x = newX;
    y = newY;
  }
  void Scale(Vector2Int scale) {
    x *= scale.x;
    y *= scale.y;
  }
  // Each component clamped to [min, max] of the same component.
  void Clamp(Vector2Int min, Vector2Int max) {
    x = Mathf::Clamp(x, min.x, max.x);
    y = Mathf::Clamp(y, min.y, max.y);
  }
  // "(x, y)".
  std::string ToString() const;

  operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
  // z becomes 0. Defined in vector3_int.h, which a caller converting must include.
  explicit inline operator Vector3Int() const;

  static float Distance(Vector2Int a, Vector2Int b) {
    const float dx = static_cast<float>(a.x - b.x);
    const float dy = static_cast<float>(a.y - b.y);
    return std::sqrt(dx * dx + dy * dy);
  }
  static constexpr Vector2Int Min(Vector2Int a, Vector2Int b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static constexpr Vector2Int Max(Vector2Int a, Vector2Int b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  static constexpr Vector2Int Scale(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
  // Component by component; `RoundToInt` takes halves to the even neighbour, as Mathf does.
  static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
  static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
  static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }

  friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
  friend constexpr Vector2Int operator*(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr Vector2Int operator*(Vector2Int a, int d) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2Int operator*(int d, Vector2Int a) { return {a.x * d, a.y * d}; }
  // Integer division, truncating toward zero; dividing by zero is the caller's fault, as for int.
  friend constexpr Vector2Int operator/(Vector2Int a, int d) { return {a.x / d, a.y / d}; }
  friend constexpr bool operator==(Vector2Int, Vector2Int) = default;
  Vector2Int& operator+=(Vector2Int o) { return *this = *this + o; }
  Vector2Int& operator-=(Vector2Int o) { return *this = *this - o; }
  Vector2Int& operator*=(int d) { return *this = *this * d; }
};

// Scene documents: [x, y].
template <>
struct FieldCodec<Vector2Int, void> {
  static bool Read(const nlohmann::json& in, Vector2Int& out, ReadContext& ctx);
  static nlohmann::json Write(const Vector2Int& v, WriteContext&);
};

}  // namespace engine
