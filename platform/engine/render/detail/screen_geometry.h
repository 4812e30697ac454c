#pragma once
// Where UI rectangles land on the screen, and which pixels a graphic may cover. Internal to
// platform/engine/render.
//
// Rotation is not drawn: a rectangle becomes the axis-aligned box around its corners' screen points, so
// a rotated element draws as its bounding box. A mirrored axis (a negative scale, or a half turn) is
// kept, so content flips with it.
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/render/detail/raster.h"

namespace engine {
class Camera;
class Graphic;
class Transform;
}  // namespace engine

namespace engine::detail {

struct ScreenQuad {
  // The box in screen pixels (origin bottom-left); x0 <= x1 and y0 <= y1.
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
  // The local x (y) axis runs to the screen's left (down).
  bool mirror_x = false;
  bool mirror_y = false;

  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  PixelBox pixels() const { return PixelBox::Covering(x0, y0, x1, y1); }
  // Where the centre of pixel (x, y) lies across the local rectangle, 0 at its minimum edge and 1 at
  // its maximum one.
  float FractionX(int x) const;
  float FractionY(int y) const;
};

// `local` (a rectangle in `t`'s local space) on the screen through `cam` (null: an overlay canvas,
// whose world units are pixels).
ScreenQuad ToScreen(const Transform& t, const Rect& local, const Camera* cam);

// A point of `t`'s local space on the screen through `cam` (null: overlay).
Vector2 LocalToScreen(const Transform& t, Vector2 local, const Camera* cam);

// Screen pixels per local unit of `t` along its y axis, for sizing text; `fallback` when `t` maps its
// axis to nothing.
float PixelsPerUnit(const Transform& t, const Camera* cam, float fallback);

// The pixels `graphic` may cover: `screen`, within the viewport of `cam`, within every enabled
// RectMask2D (less its padding) and every enabled Mask on the graphic's ancestors.
PixelBox ClipFor(const Graphic& graphic, const Camera* cam, const PixelBox& screen);

// The graphic gives a Mask its shape and the mask hides it (`showMaskGraphic` off).
bool IsHiddenMaskGraphic(const Graphic& graphic);

}  // namespace engine::detail
