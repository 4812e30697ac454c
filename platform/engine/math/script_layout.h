#pragma once
// The value types that cross into scripts by value or by pointer. Each has a twin struct in the script
// API with the same fields in the same order (sequential layout, 32-bit floats and ints, bytes for
// Color32), so a value is copied as raw memory either way. Code that passes these to or from scripts
// includes this header; a change of layout on either side must fail the build here first.
#include <cstddef>
#include <type_traits>

#include "platform/engine/math/bounds.h"
#include "platform/engine/math/bounds_int.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/gradient.h"
#include "platform/engine/math/keyframe.h"
#include "platform/engine/math/layer_mask.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/rect_int.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector2_int.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector3_int.h"
#include "platform/engine/math/vector4.h"

namespace engine::script_layout {

template <typename T>
constexpr bool kPlain = std::is_standard_layout_v<T>&& std::is_trivially_copyable_v<T>;

static_assert(kPlain<Vector2> && sizeof(Vector2) == 8 && offsetof(Vector2, y) == 4);
static_assert(kPlain<Vector3> && sizeof(Vector3) == 12 && offsetof(Vector3, z) == 8);
static_assert(kPlain<Vector4> && sizeof(Vector4) == 16 && offsetof(Vector4, w) == 12);
static_assert(kPlain<Quaternion> && sizeof(Quaternion) == 16 && offsetof(Quaternion, x) == 0 &&
              offsetof(Quaternion, w) == 12);
static_assert(kPlain<Color> && sizeof(Color) == 16 && offsetof(Color, a) == 12);
static_assert(kPlain<Color32> && sizeof(Color32) == 4 && offsetof(Color32, a) == 3);
static_assert(kPlain<Rect> && sizeof(Rect) == 16 && offsetof(Rect, width) == 8 &&
              offsetof(Rect, height) == 12);
// Column-major: m00, m10, m20, m30, m01, ... as the script struct declares them.
static_assert(kPlain<Matrix4x4> && sizeof(Matrix4x4) == 64 && offsetof(Matrix4x4, m) == 0);
static_assert(kPlain<Vector2Int> && sizeof(Vector2Int) == 8 && offsetof(Vector2Int, y) == 4);
static_assert(kPlain<Vector3Int> && sizeof(Vector3Int) == 12 && offsetof(Vector3Int, z) == 8);
static_assert(kPlain<RectInt> && sizeof(RectInt) == 16 && offsetof(RectInt, width) == 8 &&
              offsetof(RectInt, height) == 12);
static_assert(kPlain<Bounds> && sizeof(Bounds) == 24 && offsetof(Bounds, extents) == 12);
static_assert(kPlain<BoundsInt> && sizeof(BoundsInt) == 24 && offsetof(BoundsInt, size) == 12);
static_assert(kPlain<LayerMask> && sizeof(LayerMask) == 4);
static_assert(kPlain<Keyframe> && sizeof(Keyframe) == 32 && offsetof(Keyframe, inWeight) == 16 &&
              offsetof(Keyframe, weightedMode) == 24 && offsetof(Keyframe, tangentMode) == 28);
static_assert(kPlain<GradientColorKey> && sizeof(GradientColorKey) == 20 &&
              offsetof(GradientColorKey, time) == 16);
static_assert(kPlain<GradientAlphaKey> && sizeof(GradientAlphaKey) == 8 &&
              offsetof(GradientAlphaKey, time) == 4);

}  // namespace engine::script_layout
