/*
 * Makes tweeners: each maker builds a core, adds it to the manager and wraps the same core in a
 * handle for the caller. The tween is therefore registered before the caller chains any settings,
 * and those settings reach it through the shared core. A value tween gets its start and writes its
 * result through the caller's functions, while a delayed call uses a core that animates nothing.
 */
#include "platform/tween/tweener.h"

#include "platform/tween/detail/manager.h"
#include "platform/tween/detail/value_core.h"

namespace tween {
namespace {

// A tween without length whose only work is its OnComplete.
class CallCore final : public detail::TweenCore {
 public:
  CallCore() : TweenCore(Ease::Linear) {}

 protected:
  // There is no value to write or restore; the base class still carries the delay and the
  // callbacks.
  void Apply(const detail::Place&, const detail::Place&, bool) override {}
  void RewindValues() override {}
};

}  // namespace

Tweener& Tweener::SetSnapping(bool snapping) {
  if (core_) core_->snapping = snapping;
  return *this;
}

// The identity wrappers keep the getter and setter out of type deduction, so plain lambdas convert
// and `end` alone picks T: 1.0f gives float, 1.0 gives double, and an int 1 is refused by
// TweenValue.
template <TweenValue T>
Tweener To(std::type_identity_t<std::function<T()>> getter,
           std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
  auto core = std::make_shared<detail::ValueCore<T>>(std::move(getter), std::move(setter), end, duration);
  detail::Manager::Get().Add(core);
  return detail::Access::Wrap<Tweener>(core);
}

// The template's body is visible only here, so a type added to TweenValue also needs an
// instantiation here and its extern twin in the header, or callers fail to link.
template Tweener To<float>(std::function<float()>, std::function<void(float)>, float, float);
template Tweener To<double>(std::function<double()>, std::function<void(double)>, double, float);
template Tweener To<engine::Vector2>(std::function<engine::Vector2()>, std::function<void(engine::Vector2)>,
                                     engine::Vector2, float);
template Tweener To<engine::Vector3>(std::function<engine::Vector3()>, std::function<void(engine::Vector3)>,
                                     engine::Vector3, float);
template Tweener To<engine::Vector4>(std::function<engine::Vector4()>, std::function<void(engine::Vector4)>,
                                     engine::Vector4, float);
template Tweener To<engine::Color>(std::function<engine::Color()>, std::function<void(engine::Color)>,
                                   engine::Color, float);
template Tweener To<engine::Quaternion>(std::function<engine::Quaternion()>,
                                        std::function<void(engine::Quaternion)>, engine::Quaternion, float);

Tweener Float(float from, float to, float duration, std::function<void(float)> onValue) {
  // The getter returns the captured number, so a restart begins at `from` again whatever onValue
  // did with earlier values.
  return To<float>([from] { return from; }, std::move(onValue), to, duration);
}

Tweener DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  auto core = std::make_shared<CallCore>();
  detail::Manager::Get().Add(core);
  // The setters return a reference into the temporary handle; returning by value copies it before
  // the temporary dies.
  return detail::Access::Wrap<Tweener>(core)
      .SetDelay(delay)
      .SetUpdate(ignoreTimeScale)
      .OnComplete(std::move(callback));
}

}  // namespace tween
