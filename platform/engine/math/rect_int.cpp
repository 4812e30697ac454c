/*
 * Clamps integer rectangles, formats them, and converts them to and from four-integer JSON arrays.
 */
#include "platform/engine/math/rect_int.h"

#include "platform/engine/math/detail/int_members.h"

namespace engine {

void RectInt::ClampToBounds(RectInt bounds) {
  x = Mathf::Max(Mathf::Min(bounds.xMax(), x), bounds.xMin());
  y = Mathf::Max(Mathf::Min(bounds.yMax(), y), bounds.yMin());
  // Uses the x already clamped above: with bounds spanning 0 to 10, x 8 and width 5 leave width 2.
  width = Mathf::Min(bounds.xMax() - x, width);
  height = Mathf::Min(bounds.yMax() - y, height);
}

std::string RectInt::ToString() const {
  return "(x:" + std::to_string(x) + ", y:" + std::to_string(y) + ", width:" + std::to_string(width) +
         ", height:" + std::to_string(height) + ")";
}

bool FieldCodec<RectInt, void>::Read(const nlohmann::json& in, RectInt& out, ReadContext& ctx) {
  std::array<int, 4> v{};
  if (!detail::ReadInts(in, v, ctx)) return false;
  // Assigned only after all four integers were read, so a failed read leaves `out` untouched.
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

nlohmann::json FieldCodec<RectInt, void>::Write(const RectInt& v, WriteContext&) {
  return detail::WriteInts(std::array<int, 4>{v.x, v.y, v.width, v.height});
}

}  // namespace engine
