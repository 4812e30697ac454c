#pragma once
// A scroll view: moves its `content` rectangle inside its `viewport` (its own rectangle when none) by
// dragging and by the mouse wheel, with optional inertia and with elastic or clamped edges.
//
// The normalised position runs from 0 (content's left or bottom edge at the view's) to 1 (its right or
// top edge at the view's); content smaller than the view counts as the view's size. Setting it moves
// the content at once and stops movement on that axis. `onValueChanged` is raised after LateUpdate with
// the normalised position whenever the content or view moved or resized since it was last raised (and
// once in the first LateUpdate), only while the component is enabled; code that moves the content while
// the view is disabled runs its own handlers. Inertia and elastic movement run on real time. The mouse
// wheel turned towards the user, or tilted right, moves further along the content (down, or right); a
// view that scrolls along one axis takes either wheel direction for it.
#include <string_view>

#include "platform/engine/event.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"
#include "platform/engine/ui/event_handlers.h"

namespace engine {

class RectTransform;

class ScrollRect : public MonoBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  // Elastic: content may be dragged past the edges and springs back; Clamped: it stops at them.
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  using ScrollRectEvent = Event<Vector2>;

  ScrollRect() = default;
  std::string_view TypeName() const override { return "ScrollRect"; }

  RectTransform* content() const { return content_.get(); }
  void set_content(RectTransform* content) { content_ = content; }
  RectTransform* viewport() const { return viewport_.get(); }
  void set_viewport(RectTransform* viewport) { viewport_ = viewport; }
  // The viewport, or this object's rectangle.
  RectTransform* viewRect() const;

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // Seconds the content takes to spring back (Elastic).
  float elasticity = 0.1f;
  bool inertia = true;
  // The share of velocity left after one second of coasting.
  float decelerationRate = 0.135f;
  // Content units per wheel step.
  float scrollSensitivity = 1.0f;

  // Content units per second, in the content's parent space.
  Vector2 velocity() const { return velocity_; }
  void set_velocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2::zero(); }

  Vector2 normalizedPosition() const;
  void set_normalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() const;
  void set_horizontalNormalizedPosition(float value);
  float verticalNormalizedPosition() const;
  void set_verticalNormalizedPosition(float value);

  ScrollRectEvent& onValueChanged() { return on_value_changed_; }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  void LateUpdate() override;
  void OnDisable() override;

  static void Fields(FieldList<ScrollRect>& f);

 private:
  // A box in the view's local space.
  struct Box {
    Vector2 min{};
    Vector2 max{};
    Vector2 size() const { return max - min; }
    friend bool operator==(const Box&, const Box&) = default;
  };
  bool IsActive() const;
  Box ViewBounds() const;
  Box ContentBounds() const;
  // How far the content must move (view space) to sit inside the view, were it moved by `delta`.
  Vector2 CalculateOffset(Vector2 delta) const;
  // A displacement between the view's space and the content's parent space.
  Vector2 ViewToContentParent(Vector2 v) const;
  Vector2 ContentParentToView(Vector2 v) const;
  void SetContentAnchoredPosition(Vector2 position);
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  ScrollRectEvent on_value_changed_;

  Vector2 velocity_{};
  bool dragging_ = false;
  Vector2 pointer_start_local_{};
  Vector2 content_start_position_{};

  bool reported_ = false;
  Vector2 prev_position_{};
  Box prev_view_{};
  Box prev_content_{};
};

}  // namespace engine
