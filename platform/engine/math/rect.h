#pragma once
// An axis-aligned rectangle: position (x, y) of its minimum corner plus width and height. Zero by default.
// A negative width or height is kept as given (the "minimum" corner is then not the minimum); `Contains`
// and `Overlaps` take `allowInverse` to accept such rectangles. `==` is exact.
#include <string>

#include "platform/engine/math/mathf.h"
#include "platform/engine/math/vector2.h"

namespace engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  static constexpr Rect zero() { return {}; }
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  // Setting one edge keeps the opposite edge where it is.
  void SetXMin(float value) {
    const float oldXMax = xMax();
    x = value;
    width = oldXMax - x;
  }
  void SetYMin(float value) {
    const float oldYMax = yMax();
    y = value;
    height = oldYMax - y;
  }
  void SetXMax(float value) { width = value - x; }
  void SetYMax(float value) { height = value - y; }

  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }
  // Moves the rectangle, keeping its size.
  void SetPosition(Vector2 value) {
    x = value.x;
    y = value.y;
  }
  void SetCenter(Vector2 value) {
    x = value.x - width / 2.0f;
    y = value.y - height / 2.0f;
  }
  // Keeps the position.
  void SetSize(Vector2 value) {
    width = value.x;
    height = value.y;
  }
  // Moves the minimum corner, keeping the maximum one (and the other way round).
  void SetMin(Vector2 value) {
    SetXMin(value.x);
    SetYMin(value.y);
  }
  void SetMax(Vector2 value) {
    SetXMax(value.x);
    SetYMax(value.y);
  }
  void Set(float newX, float newY, float newWidth, float newHeight) {
    *this = {newX, newY, newWidth, newHeight};
  }

  // Half-open: the minimum edges are inside, the maximum edges are not, so tiled rectangles never both
  // contain a point on their shared edge.
  constexpr bool Contains(Vector2 point) const {
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
  }
  // With `allowInverse`, a negative width or height counts as the same rectangle drawn the other way.
  bool Contains(Vector2 point, bool allowInverse) const;
  // True when the interiors intersect; rectangles that only touch do not overlap.
  constexpr bool Overlaps(Rect other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
  }
  bool Overlaps(Rect other, bool allowInverse) const;

  // "(x:0.00, y:0.00, width:0.00, height:0.00)".
  std::string ToString() const;

  friend constexpr bool operator==(Rect, Rect) = default;
};

}  // namespace engine
