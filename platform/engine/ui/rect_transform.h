#pragma once
// The transform of a UI element: a rectangle placed against its parent's rectangle by anchors.
//
// Anchors (normalised to the parent's rectangle) mark the reference the element hangs from: equal
// anchors make a point, different ones a region that stretches with the parent. The pivot (normalised
// to the element's own rectangle) is the point the element is positioned, rotated and scaled about.
// `anchoredPosition` is the pivot's offset from the anchor reference point (the anchors interpolated by
// the pivot) and `sizeDelta` is how much larger the rectangle is than the anchor region.
//
// The element keeps its anchored position and size delta when its parent's rectangle changes, and when
// it is reparented without keeping its world position; a change of its own anchors or pivot also keeps
// both (the rectangle moves). Under a parent that is not a rect transform the parent's rectangle is
// empty at the parent's origin. Local and world positions stay plain Transform values: setting them
// moves the element and its anchored position follows.
#include <array>
#include <string_view>

#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/serialization.h"
#include "platform/engine/transform.h"

namespace engine {

class RectTransform : public Transform {
 public:
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() = default;
  std::string_view TypeName() const override { return "RectTransform"; }

  Vector2 anchorMin() const { return anchor_min_; }
  void set_anchorMin(Vector2 value);
  Vector2 anchorMax() const { return anchor_max_; }
  void set_anchorMax(Vector2 value);
  Vector2 pivot() const { return pivot_; }
  void set_pivot(Vector2 value);
  Vector2 sizeDelta() const { return size_delta_; }
  void set_sizeDelta(Vector2 value);

  Vector2 anchoredPosition() const;
  void set_anchoredPosition(Vector2 value);
  // The anchored position with the local z.
  Vector3 anchoredPosition3D() const;
  void set_anchoredPosition3D(Vector3 value);

  // The lower-left and upper-right corners relative to the anchors' lower-left and upper-right
  // reference points. Setting one keeps the opposite corner in place.
  Vector2 offsetMin() const;
  void set_offsetMin(Vector2 value);
  Vector2 offsetMax() const;
  void set_offsetMax(Vector2 value);

  // The rectangle in local space: its origin is the pivot.
  Rect rect() const;

  // Corners clockwise from the lower left: lower left, upper left, upper right, lower right; in local
  // space (z = 0) or in world space.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // Makes the rectangle `size` along `axis`, keeping the anchors (the size delta takes up the rest).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors the rectangle to one edge of its parent, `inset` from that edge and `size` long across it;
  // the other axis is left alone.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The parent's rectangle in the parent's local space (empty at the origin when the parent is not a
  // rect transform, or there is none).
  Rect parentRect() const;

  static void Fields(FieldList<RectTransform>& f);

 protected:
  void ParentChanged(Transform* old_parent, bool world_position_stays) override;

 private:
  // The anchor reference point in the parent's local space for a parent rectangle.
  Vector2 AnchorReference(const Rect& parent_rect) const;
  Rect RectIn(const Rect& parent_rect) const;
  // Runs `change` (which edits anchors, pivot or size delta) keeping the anchored position, then lets
  // the children follow the new rectangle.
  template <typename F>
  void KeepingAnchoredPosition(F&& change);
  // The parent's rectangle went from `old_parent` to `new_parent`: keep the anchored position and pass
  // any change of this rectangle on.
  void FollowParent(const Rect& old_parent, const Rect& new_parent);
  void NotifyChildren(const Rect& old_rect);

  Vector2 anchor_min_{0.5f, 0.5f};
  Vector2 anchor_max_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 size_delta_{100.0f, 100.0f};
};

}  // namespace engine
