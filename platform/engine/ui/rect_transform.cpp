/*
 * Lays out a rectangle from anchors, pivot and size delta against its parent's rectangle. The
 * local position is what is stored; the anchored position and the offsets are derived from it on
 * each read. Setters that move the anchor reference therefore put the anchored position back, and
 * a changed rectangle is passed down through `NotifyChildren` and `FollowParent`.
 */
#include "platform/engine/ui/rect_transform.h"

namespace engine {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
  return Vector2::Scale(a, b);
}

// A missing parent, or one that is not a RectTransform, gives a default Rect.
Rect RectOf(const Transform* t) {
  if (const auto* r = dynamic_cast<const RectTransform*>(t)) return r->rect();
  return Rect{};
}

}  // namespace

// The point, in the parent's local space, that the anchored position is measured from. For a
// parent spanning -50 to 50, anchors 0 and 1 with pivot 0.5 give -50 + 100 * 0.5 = 0.
Vector2 RectTransform::AnchorReference(const Rect& parent_rect) const {
  const Vector2 at = anchor_min_ + Mul(anchor_max_ - anchor_min_, pivot_);
  return parent_rect.min() + Mul(parent_rect.size(), at);
}

// The rectangle is relative to the pivot, which is the local origin. With a parent 100 wide,
// anchors 0.25 and 0.75 and a size delta of 10, the width is 60; pivot 0.5 puts the left edge at
// -30.
Rect RectTransform::RectIn(const Rect& parent_rect) const {
  const Vector2 size = Mul(parent_rect.size(), anchor_max_ - anchor_min_) + size_delta_;
  const Vector2 origin = -Mul(pivot_, size);
  return Rect{origin.x, origin.y, size.x, size.y};
}

Rect RectTransform::parentRect() const {
  return RectOf(parent());
}

Rect RectTransform::rect() const {
  return RectIn(parentRect());
}

Vector2 RectTransform::anchoredPosition() const {
  return Vector2(localPosition()) - AnchorReference(parentRect());
}

void RectTransform::set_anchoredPosition(Vector2 value) {
  const Vector2 p = AnchorReference(parentRect()) + value;
  set_localPosition(Vector3{p.x, p.y, localPosition().z});
}

Vector3 RectTransform::anchoredPosition3D() const {
  const Vector2 a = anchoredPosition();
  return Vector3{a.x, a.y, localPosition().z};
}

void RectTransform::set_anchoredPosition3D(Vector3 value) {
  const Vector2 p = AnchorReference(parentRect()) + Vector2(value);
  set_localPosition(Vector3{p.x, p.y, value.z});
}

template <typename F>
void RectTransform::KeepingAnchoredPosition(F&& change) {
  // Both values must be read before the change: the anchored position is measured from a reference
  // that anchors and pivot move, and the children need the old rectangle to work out their shift.
  const Vector2 anchored = anchoredPosition();
  const Rect old_rect = rect();
  change();
  set_anchoredPosition(anchored);
  if (rect() != old_rect) NotifyChildren(old_rect);
}

void RectTransform::set_anchorMin(Vector2 value) {
  KeepingAnchoredPosition([&] { anchor_min_ = value; });
}
void RectTransform::set_anchorMax(Vector2 value) {
  KeepingAnchoredPosition([&] { anchor_max_ = value; });
}
void RectTransform::set_pivot(Vector2 value) {
  KeepingAnchoredPosition([&] { pivot_ = value; });
}
void RectTransform::set_sizeDelta(Vector2 value) {
  KeepingAnchoredPosition([&] { size_delta_ = value; });
}

// The lower-left corner measured from the lower-left anchor; the parent's share of the size
// cancels out.
Vector2 RectTransform::offsetMin() const {
  return anchoredPosition() - Mul(size_delta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Mul(size_delta_, Vector2::one() - pivot_);
}

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5 and a shift
// of 10, the size drops by 10 and the anchored position rises by 5, so `offsetMax` is unchanged.
void RectTransform::set_offsetMin(Vector2 value) {
  const Vector2 shift = value - offsetMin();
  const Vector2 anchored = anchoredPosition() + Mul(shift, Vector2::one() - pivot_);
  set_sizeDelta(size_delta_ - shift);
  set_anchoredPosition(anchored);
}

// The mirror case: the size grows by the shift, and the pivot's share of it moves the anchored
// position so that the lower-left corner stays.
void RectTransform::set_offsetMax(Vector2 value) {
  const Vector2 shift = value - offsetMax();
  const Vector2 anchored = anchoredPosition() + Mul(shift, pivot_);
  set_sizeDelta(size_delta_ + shift);
  set_anchoredPosition(anchored);
}

// Order: lower-left, upper-left, upper-right, lower-right.
std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  const Matrix4x4 m = localToWorldMatrix();
  for (auto& c : corners) c = m.MultiplyPoint3x4(c);
  return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  Vector2 delta = size_delta_;
  // Solves the size formula of `RectIn` for the delta: a size of 80 in a parent 100 wide with
  // anchors 0 and 1 needs -20. The anchors stay, so a later resize of the parent changes the size
  // again.
  delta[i] = size - parentRect().size()[i] * (anchor_max_[i] - anchor_min_[i]);
  set_sizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool far_edge = edge == Edge::Top || edge == Edge::Right;
  const float anchor = far_edge ? 1.0f : 0.0f;
  Vector2 anchored = anchoredPosition();
  // The distance from the edge to the pivot, negative from a far edge: inset 10, size 40 and pivot
  // 0.5 from the right give -10 - 20 = -30.
  anchored[i] = far_edge ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
  KeepingAnchoredPosition([&] {
    anchor_min_[i] = anchor;
    anchor_max_[i] = anchor;
    size_delta_[i] = size;
  });
  // Needed after the call above, which has just restored the previous anchored position. The other
  // axis keeps its value.
  set_anchoredPosition(anchored);
}

// Moves the local position by as much as the anchor reference moved, which keeps the anchored
// position. The descent stops where a rectangle comes out unchanged, since children depend on
// nothing else here.
void RectTransform::FollowParent(const Rect& old_parent, const Rect& new_parent) {
  const Rect old_rect = RectIn(old_parent);
  const Vector2 shift = AnchorReference(new_parent) - AnchorReference(old_parent);
  set_localPosition(localPosition() + Vector3{shift.x, shift.y, 0});
  if (RectIn(new_parent) != old_rect) NotifyChildren(old_rect);
}

void RectTransform::NotifyChildren(const Rect& old_rect) {
  const Rect now = rect();
  for (Transform* child : children())
    if (auto* r = dynamic_cast<RectTransform*>(child)) r->FollowParent(old_rect, now);
}

// Expects the new parent to be in place already, since `parentRect` reads it; the old one comes in
// as an argument. When the world position stays, the local position is left as it is, and only the
// children are told of a changed rectangle.
void RectTransform::ParentChanged(Transform* old_parent, bool world_position_stays) {
  const Rect old_parent_rect = RectOf(old_parent);
  const Rect new_parent_rect = parentRect();
  const Rect old_rect = RectIn(old_parent_rect);
  if (!world_position_stays) {
    // The local frame of a UI element is its anchored layout: keep it under the new parent.
    const Vector2 anchored = Vector2(localPosition()) - AnchorReference(old_parent_rect);
    const Vector2 p = AnchorReference(new_parent_rect) + anchored;
    set_localPosition(Vector3{p.x, p.y, localPosition().z});
  }
  if (RectIn(new_parent_rect) != old_rect) NotifyChildren(old_rect);
}

void RectTransform::Fields(FieldList<RectTransform>& f) {
  // Anchors, pivot and size first: the anchored position is read against them.
  f("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin);
  f("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax);
  f("pivot", &RectTransform::pivot, &RectTransform::set_pivot);
  f("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta);
  f("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::set_anchoredPosition3D);
  f.InputOnly<Vector2>("anchoredPosition", &RectTransform::set_anchoredPosition);
  // The offsets rewrite size and position together, so they come after the values they are
  // computed from.
  f.InputOnly<Vector2>("offsetMin", &RectTransform::set_offsetMin);
  f.InputOnly<Vector2>("offsetMax", &RectTransform::set_offsetMax);
  // A copy's root is written with its world pose as "position", "rotation" and "scale".
  f.InputOnly<Vector3>("position", [](RectTransform& t, const Vector3& p) { t.set_localPosition(p); });
  f("rotation", &Transform::localRotation,
    [](RectTransform& t, const Quaternion& q) { t.set_localRotation(q.normalized()); });
  f.InputOnly<Vector3>("euler", [](RectTransform& t, const Vector3& e) { t.set_localEulerAngles(e); });
  f("scale", &Transform::localScale, [](RectTransform& t, const Vector3& s) { t.set_localScale(s); });
}

}  // namespace engine
