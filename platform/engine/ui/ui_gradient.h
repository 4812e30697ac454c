#pragma once
// A UI effect that paints the graphic on its scene object with a vertical colour gradient: the
// graphic's draw colour is multiplied by the gradient's colour at each height of its rectangle. Time 0
// of the gradient lies at the bottom edge (BottomToTop, the default) or at the top edge (TopToBottom), as
// the scene sets it. Disabled, it leaves the graphic as it is. Registered as "UIGradient".
#include <string_view>

#include "platform/engine/math/color.h"
#include "platform/engine/math/gradient.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"

namespace engine {

enum class GradientDirection { BottomToTop = 0, TopToBottom = 1 };

class UIGradient final : public MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "UIGradient"; }

  const Gradient& gradient() const { return gradient_; }
  void set_gradient(Gradient gradient) { gradient_ = std::move(gradient); }
  GradientDirection direction() const { return direction_; }
  void set_direction(GradientDirection direction) { direction_ = direction; }

  // The multiplier at `height`, from 0 at the rectangle's bottom edge to 1 at its top edge.
  Color ColorAtHeight(float height) const;

  // Fields for documents: "gradient", "direction".
  static void Fields(FieldList<UIGradient>& f);

 private:
  Gradient gradient_;
  GradientDirection direction_ = GradientDirection::BottomToTop;
};

}  // namespace engine
