/*
 * Computes what a graphic shows and whether a hit on it counts, on demand from the transforms
 * above it and the current time. CrossFadeColor stores a fade's end points and start time,
 * rendererColor evaluates them when asked, and drawColor multiplies that tint with the graphic's
 * own colour and the inherited group alpha. No result is cached, so a change in the hierarchy
 * shows at the next call.
 */
#include "platform/engine/ui/graphic.h"

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/detail/draw_order.h"
#include "platform/engine/ui/raycast_filter.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine {
namespace {

double Now(bool unscaled) {
  return unscaled ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
}

}  // namespace

Canvas* Graphic::canvas() const {
  for (const Transform* t = transform(); t; t = t->parent())
    for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

RectTransform* Graphic::rectTransform() const {
  return dynamic_cast<RectTransform*>(transform());
}

// Builds the whole drawing order for one lookup; code needing many depths should build it once and
// read the entries.
int Graphic::depth() const {
  for (const auto& entry : detail::BuildDrawOrder())
    if (entry.graphic == this) return entry.depth;
  return -1;
}

bool Graphic::Raycast(Vector2 screenPoint, Camera* eventCamera) {
  bool groups_done = false;
  for (const Transform* t = transform(); t; t = t->parent()) {
    bool stop_groups_here = false;
    for (const auto& c : t->gameObject()->components()) {
      if (!c->IsAlive()) continue;
      auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get());
      if (!filter) continue;
      if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
        if (!group->enabled() || groups_done) continue;
        // Takes effect after this object's components are done, so a second group beside this one
        // still has its say. Further up, groups are skipped while other filters still count.
        stop_groups_here = stop_groups_here || group->ignoreParentGroups();
      }
      if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    }
    groups_done = groups_done || stop_groups_here;
  }
  return true;
}

Color Graphic::rendererColor() const {
  if (!fade_) return tint_;
  // A finished fade is kept, so t grows past 1 and holding the target colour depends on Lerp
  // clamping it. A 0.5 s fade is at t = 0.25 after 0.125 s.
  const float t = static_cast<float>((Now(fade_->unscaled) - fade_->start) / fade_->duration);
  return Color::Lerp(fade_->from, fade_->to, t);
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
  if (!useRGB && !useAlpha) return;
  // Read before the fade is replaced, so a fade begun halfway through another continues from the
  // tint now shown.
  const Color current = rendererColor();
  Color to = current;
  if (useRGB) {
    to.r = target.r;
    to.g = target.g;
    to.b = target.b;
  }
  if (useAlpha) to.a = target.a;
  // Stored fades therefore have a positive duration, which rendererColor divides by.
  if (duration <= 0 || to == current) {
    tint_ = to;
    fade_.reset();
    return;
  }
  tint_ = to;
  fade_ = Fade{current, to, Now(ignoreTimeScale), duration, ignoreTimeScale};
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  CrossFadeColor(Color{1, 1, 1, alpha}, duration, ignoreTimeScale, true, false);
}

Color Graphic::drawColor() const {
  Color c = color_ * rendererColor();
  c.a *= CanvasGroup::InheritedAlpha(transform());
  return c;
}

void Graphic::Fields(FieldList<Graphic>& f) {
  f("color", &Graphic::color, &Graphic::set_color);
  f("raycastTarget", &Graphic::raycastTarget, &Graphic::set_raycastTarget);
}

}  // namespace engine
