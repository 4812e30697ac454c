/*
 * Samples the gradient at a height clamped to 0 to 1, flipped for TopToBottom: there a height of
 * 0.25 reads time 0.75.
 */
#include "platform/engine/ui/ui_gradient.h"

#include <algorithm>

namespace engine {

Color UIGradient::ColorAtHeight(float height) const {
  height = std::clamp(height, 0.0f, 1.0f);
  return gradient_.Evaluate(direction_ == GradientDirection::BottomToTop ? height : 1.0f - height);
}

void UIGradient::Fields(FieldList<UIGradient>& f) {
  f("gradient", &UIGradient::gradient, &UIGradient::set_gradient);
  f("direction", &UIGradient::direction, &UIGradient::set_direction);
}

}  // namespace engine
