#pragma once
// Settings shared by a whole subtree of UI: an alpha that multiplies every graphic below, whether the
// selectables below may be used, and whether the graphics below catch raycasts. Groups combine with the
// groups above them (alphas multiply; any group that forbids interaction or raycasts wins) up to and
// including the first group with `ignoreParentGroups`. A disabled group has no effect.
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/raycast_filter.h"

namespace engine {

class Transform;

class CanvasGroup : public Behaviour, public ICanvasRaycastFilter {
 public:
  CanvasGroup() = default;
  std::string_view TypeName() const override { return "CanvasGroup"; }

  float alpha() const { return alpha_; }
  // Clamped to [0, 1].
  void set_alpha(float alpha);
  bool interactable() const { return interactable_; }
  void set_interactable(bool on);
  bool blocksRaycasts() const { return blocks_raycasts_; }
  void set_blocksRaycasts(bool on) { blocks_raycasts_ = on; }
  bool ignoreParentGroups() const { return ignore_parent_groups_; }
  void set_ignoreParentGroups(bool on);

  // Whether this group lets the raycast through: its own `blocksRaycasts`.
  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

  // The combined effect of the groups on `t` and above it.
  static bool AllowsInteraction(const Transform* t);
  static float InheritedAlpha(const Transform* t);

  static void Fields(FieldList<CanvasGroup>& f);

 protected:
  void EnabledChanged(bool on) override;

 private:
  // Selectables below re-read their interactable state.
  void NotifySelectables();

  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocks_raycasts_ = true;
  bool ignore_parent_groups_ = false;
};

}  // namespace engine
