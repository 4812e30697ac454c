#pragma once
// The base of every drawn UI element: a colour, whether it catches raycasts, and the canvas it belongs
// to (the nearest enabled canvas on its object or above). A graphic needs a RectTransform to be hit.
//
// Besides its own `color` a graphic has a renderer tint, multiplied in when drawn, that selectables fade
// between their state colours; the fade is evaluated from the frame's time, so it needs no per-frame
// work. What a renderer draws is `drawColor()`.
#include <optional>
#include <string_view>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;

class Graphic : public MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "Graphic"; }

  Color color() const { return color_; }
  void set_color(Color color) { color_ = color; }
  bool raycastTarget() const { return raycast_target_; }
  void set_raycastTarget(bool on) { raycast_target_ = on; }

  Canvas* canvas() const;
  // Null when the object has a plain Transform.
  RectTransform* rectTransform() const;
  // Place in the drawing order of every graphic (a larger depth draws over a smaller one); -1 when it is
  // not drawn (disabled, inactive or under no enabled canvas). Computed on each call.
  int depth() const;

  // True when a hit at `screenPoint` counts: every raycast filter on this object and above agrees (see
  // ICanvasRaycastFilter; canvas groups combine as canvas_group.h says). The caller has already checked
  // that the point lies in the rectangle.
  virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera);
  // Sizes the rectangle to the graphic's content; nothing for graphics without a natural size.
  virtual void SetNativeSize() {}

  // The renderer tint now.
  Color rendererColor() const;
  // Fades the renderer tint to `target` over `duration` seconds (game time, or real time with
  // `ignoreTimeScale`); at once when `duration` is not positive. `useRGB` / `useAlpha` choose which
  // channels follow the target.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  // `color` x tint, with the alpha of the canvas groups above.
  Color drawColor() const;

  static void Fields(FieldList<Graphic>& f);

 protected:
  Graphic() = default;

 private:
  struct Fade {
    Color from{};
    Color to{};
    double start = 0;
    float duration = 0;
    bool unscaled = false;
  };

  Color color_ = Color::white();
  bool raycast_target_ = true;
  Color tint_ = Color::white();
  std::optional<Fade> fade_;
};

}  // namespace engine
