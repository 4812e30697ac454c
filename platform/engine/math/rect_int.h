#pragma once
// A rectangle on an integer grid: position (x, y) plus width and height, zero by default; `==` is exact.
// A negative width or height is kept as given and counts as the same area drawn the other way: the edge
// accessors report the smaller and the larger edge, so `Contains` and `Overlaps` need no special form.
// Shared with scripts by value (four 32-bit ints: x, y, width, height).
#include <string>

#include "platform/engine/math/detail/codec_fwd.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector2_int.h"

namespace engine {

struct RectInt {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  constexpr int xMin() const { return Mathf::Min(x, x + width); }
  constexpr int yMin() const { return Mathf::Min(y, y + height); }
  constexpr int xMax() const { return Mathf::Max(x, x + width); }
  constexpr int yMax() const { return Mathf::Max(y, y + height); }
  // Setting one edge keeps the opposite edge where it is.
  void SetXMin(int value) {
    const int oldXMax = xMax();
    x = value;
    width = oldXMax - x;
  }
  void SetYMin(int value) {
    const int oldYMax = yMax();
    y = value;
    height = oldYMax - y;
  }
  void SetXMax(int value) { width = value - x; }
  void SetYMax(int value) { height = value - y; }

  constexpr Vector2Int position() const { return {x, y}; }
  constexpr Vector2Int size() const { return {width, height}; }
  constexpr Vector2Int min() const { return {xMin(), yMin()}; }
  constexpr Vector2Int max() const { return {xMax(), yMax()}; }
  // The middle of the area, in floats: a rectangle of odd size has its centre between cells.
  constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  void SetPosition(Vector2Int value) {
    x = value.x;
    y = value.y;
  }
  void SetSize(Vector2Int value) {
    width = value.x;
    height = value.y;
  }
  // The rectangle from `minPosition` to `maxPosition`.
  void SetMinMax(Vector2Int minPosition, Vector2Int maxPosition) {
    x = minPosition.x;
    y = minPosition.y;
    width = maxPosition.x - minPosition.x;
    height = maxPosition.y - minPosition.y;
  }
  // Moves the position inside `bounds` and shrinks the size so the rectangle ends inside it too.
  void ClampToBounds(RectInt bounds);

  // Half-open: cells on the minimum edges are inside, those on the maximum edges are not.
  constexpr bool Contains(Vector2Int position) const {
    return position.x >= xMin() && position.y >= yMin() && position.x < xMax() && position.y < yMax();
  }
  // True when the areas share at least one cell; rectangles that only touch do not overlap.
  constexpr bool Overlaps(RectInt other) const {
    return other.xMin() < xMax() && other.xMax() > xMin() && other.yMin() < yMax() && other.yMax() > yMin();
  }

  // "(x:0, y:0, width:0, height:0)".
  std::string ToString() const;

  friend constexpr bool operator==(RectInt, RectInt) = default;
};

// Scene documents: [x, y, width, height].
template <>
struct FieldCodec<RectInt, void> {
  static bool Read(const nlohmann::json& in, RectInt& out, ReadContext& ctx);
  static nlohmann::json Write(const RectInt& v, WriteContext&);
};

}  // namespace engine
