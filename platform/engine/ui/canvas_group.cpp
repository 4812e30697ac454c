/*
 * Works out the combined effect of nested groups by walking up from a transform each time it is
 * asked, with no cached result. Both static queries share that walk and differ only in what they
 * gather. Changes that can affect interaction are pushed to the selectables below, while alpha and
 * raycast blocking are simply read when needed.
 */
#include "platform/engine/ui/canvas_group.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/selectable.h"

namespace engine {
namespace {

// Calls `visit` for each enabled group from `t` upwards, stopping after the first object whose group
// ignores parent groups. `visit` returns false to stop early.
template <typename F>
void ForEachGroup(const Transform* t, F&& visit) {
  for (; t; t = t->parent()) {
    bool last = false;
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!visit(*g)) return;
      // Noted rather than acted on here, so the remaining groups on the same object still count
      // before the walk ends.
      last = last || g->ignoreParentGroups();
    }
    if (last) return;
  }
}

}  // namespace

void CanvasGroup::set_alpha(float alpha) {
  alpha_ = Mathf::Clamp01(alpha);
}

void CanvasGroup::set_interactable(bool on) {
  // An unchanged value skips the search through the whole subtree for selectables.
  if (interactable_ == on) return;
  interactable_ = on;
  NotifySelectables();
}

void CanvasGroup::set_ignoreParentGroups(bool on) {
  if (ignore_parent_groups_ == on) return;
  ignore_parent_groups_ = on;
  NotifySelectables();
}

void CanvasGroup::EnabledChanged(bool) {
  NotifySelectables();
}

void CanvasGroup::NotifySelectables() {
  if (!gameObject()) return;
  for (Selectable* s : gameObject()->GetComponentsInChildren<Selectable>(true)) s->OnCanvasGroupChanged();
}

bool CanvasGroup::IsRaycastLocationValid(Vector2, Camera*) {
  return blocks_raycasts_;
}

bool CanvasGroup::AllowsInteraction(const Transform* t) {
  bool allowed = true;
  ForEachGroup(t, [&](const CanvasGroup& g) {
    // The first group that forbids interaction ends the walk, leaving false as the answer; with no
    // enabled groups it stays true.
    allowed = g.interactable();
    return allowed;
  });
  return allowed;
}

float CanvasGroup::InheritedAlpha(const Transform* t) {
  float alpha = 1.0f;
  ForEachGroup(t, [&](const CanvasGroup& g) {
    // Two nested groups at 0.5 give 0.25.
    alpha *= g.alpha();
    return true;
  });
  return alpha;
}

void CanvasGroup::Fields(FieldList<CanvasGroup>& f) {
  f("alpha", &CanvasGroup::alpha, &CanvasGroup::set_alpha);
  f("interactable", &CanvasGroup::interactable, &CanvasGroup::set_interactable);
  f("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::set_blocksRaycasts);
  f("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::set_ignoreParentGroups);
}

}  // namespace engine
