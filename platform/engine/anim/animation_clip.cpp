/*
 * Keeps a clip's curves, events and length consistent, builds clips from JSON and poses objects
 * with them. Loading passes the parsed curves and events through SetCurve and set_events, then
 * applies the length, so a loaded clip obeys the same rules as one built in code. Sampling hands
 * the clip and a clamped time to a property sink and flushes it.
 */
#include "platform/engine/anim/animation_clip.h"

#include <algorithm>

#include "platform/engine/anim/detail/anim_json.h"
#include "platform/engine/anim/detail/property_sink.h"

namespace engine {
namespace {

float LastKeyTime(const AnimationCurve& curve) {
  return curve.length() > 0 ? curve.keys().back().time : 0.0f;
}

}  // namespace

// Measures the curves afresh, so the length can shrink as well as grow, but not below the last
// key: 0.2 with a last key at 0.3 gives 0.3. Zero, negative or NaN input gives the longest curve's
// end.
void AnimationClip::set_length(float seconds) {
  float longest = 0.0f;
  for (const auto& c : curves_) longest = std::max(longest, LastKeyTime(c.curve));
  length_ = std::max(longest, seconds > 0 ? seconds : 0.0f);
}

void AnimationClip::AddEvent(AnimationEvent event) {
  // upper_bound lands behind events of equal time, which keeps ties in insertion order.
  const auto pos = std::upper_bound(events_.begin(), events_.end(), event.time,
                                    [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(pos, std::move(event));
}

void AnimationClip::set_events(std::vector<AnimationEvent> events) {
  events_.clear();
  for (auto& e : events) AddEvent(std::move(e));
}

void AnimationClip::SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve) {
  auto same = [&](const CurveBinding& b) {
    return b.path == path && b.type == type && b.property == property;
  };
  // Removing the old binding first leaves at most one per property. The length is not reduced when
  // a curve goes.
  curves_.erase(std::remove_if(curves_.begin(), curves_.end(), same), curves_.end());
  if (curve.length() > 0) {
    length_ = std::max(length_, LastKeyTime(curve));
    curves_.push_back({std::move(path), std::move(type), std::move(property), std::move(curve)});
  }
}

void AnimationClip::SampleAnimation(GameObject* go, float time) const {
  if (!engine::IsAlive(go)) return;
  detail::PropertySink sink("AnimationClip");
  // length_ starts at 0 and its setters keep it from going negative, so the clamp bounds stay in
  // order.
  sink.AddClip(go, *this, std::clamp(time, 0.0f, length_), 1.0f);
  sink.Flush();
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(std::string_view text, std::string name,
                                                       std::string& error) {
  nlohmann::json doc;
  if (!detail::ParseObject(text, doc, error)) return nullptr;
  auto clip = std::make_shared<AnimationClip>(std::move(name));
  double length = 0, rate = 60;
  WrapMode wrap = WrapMode::Default;
  if (!detail::ReadNumber(doc, "length", length, error) ||
      !detail::ReadNumber(doc, "frameRate", rate, error) ||
      !detail::ReadWrapMode(doc, "wrapMode", wrap, error))
    return nullptr;
  if (auto curves = doc.find("curves"); curves != doc.end()) {
    std::vector<CurveBinding> bindings;
    if (!detail::ReadCurveBindings(*curves, bindings, error)) return nullptr;
    for (auto& b : bindings)
      clip->SetCurve(std::move(b.path), std::move(b.type), std::move(b.property), std::move(b.curve));
  }
  if (auto events = doc.find("events"); events != doc.end()) {
    std::vector<AnimationEvent> list;
    if (!detail::ReadEvents(*events, list, error)) return nullptr;
    clip->set_events(std::move(list));
  }
  // A document without a length passes 0 here and gets the time of its last key.
  clip->set_length(static_cast<float>(length));
  clip->set_frameRate(static_cast<float>(rate));
  clip->set_wrapMode(wrap);
  return clip;
}

}  // namespace engine
