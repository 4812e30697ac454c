#include "platform/engine/anim/detail/anim_events.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/anim/detail/anim_state.h"
#include "platform/engine/mono_behaviour.h"

namespace engine::detail {
namespace {

// More loops than this in one frame are not replayed one by one: only the last ones pass their events.
constexpr double kMaxLegs = 1000;

// Events with clip time between `a` and `b` (`b` included, `a` only with `include_a`), in the order met
// going from `a` to `b`.
void Sweep(const std::vector<AnimationEvent>& events, double a, double b, bool include_a,
           std::vector<const AnimationEvent*>& out) {
  if (a <= b) {
    for (const auto& e : events)
      if ((e.time > a || (include_a && e.time >= a)) && e.time <= b) out.push_back(&e);
    return;
  }
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if ((it->time < a || (include_a && it->time <= a)) && it->time >= b) out.push_back(&*it);
}

}  // namespace

bool Repeats(WrapMode wrap) {
  return wrap == WrapMode::Loop || wrap == WrapMode::PingPong;
}

double ClipTime(WrapMode wrap, double length, double t) {
  if (length <= 0) return 0;
  if (wrap == WrapMode::Loop) {
    const double r = std::fmod(t, length);
    return r < 0 ? r + length : r;
  }
  if (wrap == WrapMode::PingPong) {
    double r = std::fmod(t, 2 * length);
    if (r < 0) r += 2 * length;
    return r <= length ? r : 2 * length - r;
  }
  return std::clamp(t, 0.0, length);
}

void CollectEvents(const AnimationClip& clip, WrapMode wrap, double from, double to, bool include_start,
                   std::vector<const AnimationEvent*>& out) {
  const auto& events = clip.events();
  if (events.empty()) return;
  const double length = clip.length();
  if (from == to && !include_start) return;
  if (!Repeats(wrap) || length <= 0) {
    Sweep(events, ClipTime(WrapMode::Once, length, from), ClipTime(WrapMode::Once, length, to), include_start,
          out);
    return;
  }
  const double d = to >= from ? 1 : -1;
  double k_from = std::floor(from / length);
  const double k_to = std::floor(to / length);
  if ((k_to - k_from) * d > kMaxLegs) {
    k_from = k_to - d * kMaxLegs;
    from = d > 0 ? k_from * length : (k_from + 1) * length;
    include_start = true;
  }
  for (double k = k_from;; k += d) {
    const double lo = k == k_from ? from - k * length : (d > 0 ? 0 : length);
    const double hi = k == k_to ? to - k * length : (d > 0 ? length : 0);
    // A new loop starts with its own first event; a ping-pong turn met its point at the end of the last leg.
    const bool include = k == k_from ? include_start : wrap == WrapMode::Loop;
    const bool flip = wrap == WrapMode::PingPong && std::fmod(std::abs(k), 2.0) == 1.0;
    const auto clip_time = [&](double local) { return flip ? length - local : local; };
    Sweep(events, clip_time(lo), clip_time(hi), include, out);
    if (k == k_to) break;
  }
}

void DispatchAnimationEvent(GameObject* go, const AnimationEvent& event, const AnimationClip* clip) {
  if (!IsAlive(go)) return;
  std::vector<Ref<Component>> receivers;
  for (const auto& c : go->components())
    if (c->IsAlive() && dynamic_cast<IAnimationEventReceiver*>(c.get())) receivers.emplace_back(c.get());
  if (receivers.empty()) {
    const std::string clip_name = clip ? clip->name() : std::string();
    WarnOnce("event\n" + std::to_string(clip ? clip->GetInstanceID() : 0) + '\n' + event.functionName,
             "AnimationEvent '" + event.functionName + "' on " + go->ToString() + " (clip '" + clip_name +
                 "') has no receiver");
    return;
  }
  for (const auto& r : receivers) {
    Component* c = r.get();
    if (!c) continue;  // destroyed by an earlier receiver
    auto* receiver = dynamic_cast<IAnimationEventReceiver*>(c);
    InvokeShielded(c, "OnAnimationEvent", [receiver, &event] { receiver->OnAnimationEvent(event); });
  }
}

}  // namespace engine::detail
