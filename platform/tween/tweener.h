#pragma once
// Tweeners: tweens of one value, from the value the getter gives when the tween starts to `end`.
//
// Values: float, double, Vector2, Vector3, Vector4, Color (component-wise), Quaternion (along the
// shortest arc). The ease defaults to OutQuad. A getter or setter that throws is logged and its tween
// killed.
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/engine/math/color.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"
#include "platform/tween/tween_handle.h"

namespace tween {

template <typename T>
concept TweenValue =
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, engine::Vector2> ||
    std::is_same_v<T, engine::Vector3> || std::is_same_v<T, engine::Vector4> ||
    std::is_same_v<T, engine::Color> || std::is_same_v<T, engine::Quaternion>;

class Tweener : public TweenSettings<Tweener> {
 public:
  Tweener() = default;

  // Rounds the value to whole numbers (per component) as it is set; colours and rotations never snap.
  Tweener& SetSnapping(bool snapping = true);

 private:
  friend struct detail::Access;
  explicit Tweener(std::shared_ptr<detail::TweenCore> core) : TweenSettings(std::move(core)) {}
};

// A tween of the value behind `getter` and `setter` to `end` over `duration` seconds. The type is
// taken from `end`.
template <TweenValue T>
Tweener To(std::type_identity_t<std::function<T()>> getter,
           std::type_identity_t<std::function<void(T)>> setter, T end, float duration);

// A number from `from` to `to` over `duration` seconds, handed to `onValue` each time it moves.
Tweener Float(float from, float to, float duration, std::function<void(float)> onValue);

// Runs `callback` once after `delay` seconds: a tween without length. Real time unless told otherwise.
Tweener DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);

extern template Tweener To<float>(std::function<float()>, std::function<void(float)>, float, float);
extern template Tweener To<double>(std::function<double()>, std::function<void(double)>, double, float);
extern template Tweener To<engine::Vector2>(std::function<engine::Vector2()>,
                                            std::function<void(engine::Vector2)>, engine::Vector2, float);
extern template Tweener To<engine::Vector3>(std::function<engine::Vector3()>,
                                            std::function<void(engine::Vector3)>, engine::Vector3, float);
extern template Tweener To<engine::Vector4>(std::function<engine::Vector4()>,
                                            std::function<void(engine::Vector4)>, engine::Vector4, float);
extern template Tweener To<engine::Color>(std::function<engine::Color()>, std::function<void(engine::Color)>,
                                          engine::Color, float);
extern template Tweener To<engine::Quaternion>(std::function<engine::Quaternion()>,
                                               std::function<void(engine::Quaternion)>, engine::Quaternion,
                                               float);

}  // namespace tween
