/*
 * Moves a content rectangle under a view in response to drags, the wheel and normalised positions,
 * then settles it once per LateUpdate. Limits are measured in the view's local space while
 * positions are written in the content's parent space, so displacements are converted back and
 * forth between the two. The drag handlers record a starting point and place the content relative
 * to it; LateUpdate derives a velocity from that movement and, after release, uses it for coasting
 * or springing back. LateUpdate also compares the result with the last reported state to decide
 * whether to raise the event.
 */
#include "platform/engine/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"

namespace engine {
namespace {

// How far content dragged `overStretching` past an edge actually goes: less and less the further it is
// pulled, never more than the view's size.
float RubberDelta(float overStretching, float viewSize) {
  // Avoids dividing by an empty view's size.
  if (viewSize <= 0) return 0;
  // A pull of 100 in a view of 100 gives (1 - 1 / 1.55) * 100, about 35.5. The sign of the pull is
  // kept.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
         Mathf::Sign(overStretching);
}

}  // namespace

// Null when there is no viewport and the object's own transform is not a RectTransform; the
// measuring and converting methods check for that.
RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport_.get()) return v;
  return dynamic_cast<RectTransform*>(transform());
}

// The drag and wheel handlers dereference content_ without a further check once this has returned
// true.
bool ScrollRect::IsActive() const {
  return isActiveAndEnabled() && content_;
}

ScrollRect::Box ScrollRect::ViewBounds() const {
  const RectTransform* view = viewRect();
  if (!view) return Box{};
  const Rect r = view->rect();
  return Box{r.min(), r.max()};
}

// The content's world corners are brought into view space and enclosed in an axis-aligned box, so
// rotated or scaled content is measured by its extent as the view sees it.
ScrollRect::Box ScrollRect::ContentBounds() const {
  const RectTransform* view = viewRect();
  const RectTransform* content = content_.get();
  if (!view || !content) return Box{};
  const Matrix4x4 to_view = view->worldToLocalMatrix();
  Vector2 lo = Vector2::positiveInfinity(), hi = Vector2::negativeInfinity();
  for (const Vector3& corner : content->GetWorldCorners()) {
    const Vector2 p = Vector2(to_view.MultiplyPoint3x4(corner));
    lo = Vector2::Min(lo, p);
    hi = Vector2::Max(hi, p);
  }
  // Content smaller than the view is treated as the view's size, placed by the content's pivot.
  const Vector2 view_size = ViewBounds().size();
  Vector2 size = hi - lo;
  Vector2 centre = (lo + hi) * 0.5f;
  const Vector2 pivot = content->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = view_size[axis] - size[axis];
    if (excess > 0) {
      // With a view 200 high, content from 0 to 50 and pivot y = 1, the excess is 150 and the
      // centre drops by 75 to -50. The box becomes -150 to 50, so the edge at the pivot stays put.
      centre[axis] -= excess * (pivot[axis] - 0.5f);
      size[axis] = view_size[axis];
    }
  }
  return Box{centre - size * 0.5f, centre + size * 0.5f};
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{};
  if (movementType == MovementType::Unrestricted) return offset;
  const Box view = ViewBounds();
  Box content = ContentBounds();
  const bool axes[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!axes[axis]) continue;
    // With a view of 0 to 100, content of 0 to 300 and a delta of 20, the low edge would land at
    // 20 and the offset is -20. ContentBounds never returns less than the view's size, so both
    // edges can't be inside the view at once. The small tolerance keeps rounding from counting as
    // an overrun.
    const float lo = content.min[axis] + delta[axis];
    const float hi = content.max[axis] + delta[axis];
    const float past_low = view.min[axis] - lo;   // negative: content starts inside the view
    const float past_high = view.max[axis] - hi;  // positive: content ends inside the view
    if (past_low < -0.001f)
      offset[axis] = past_low;
    else if (past_high > 0.001f)
      offset[axis] = past_high;
  }
  return offset;
}

Vector2 ScrollRect::ViewToContentParent(Vector2 v) const {
  const RectTransform* view = viewRect();
  const Transform* parent = content_ ? content_->parent() : nullptr;
  if (!view) return v;
  // MultiplyVector leaves translation out, as a displacement requires. Content without a parent is
  // positioned in world space, so the world vector is then the answer.
  Vector3 world = view->localToWorldMatrix().MultiplyVector(Vector3{v.x, v.y, 0});
  return Vector2(parent ? parent->worldToLocalMatrix().MultiplyVector(world) : world);
}

Vector2 ScrollRect::ContentParentToView(Vector2 v) const {
  const RectTransform* view = viewRect();
  const Transform* parent = content_ ? content_->parent() : nullptr;
  if (!view) return v;
  Vector3 world =
      parent ? parent->localToWorldMatrix().MultiplyVector(Vector3{v.x, v.y, 0}) : Vector3{v.x, v.y, 0};
  return Vector2(view->worldToLocalMatrix().MultiplyVector(world));
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* content = content_.get();
  if (!content) return;
  const Vector2 now = content->anchoredPosition();
  // An axis that doesn't scroll keeps its current value, whatever the caller worked out for it.
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position != now) content->set_anchoredPosition(position);
}

float ScrollRect::NormalizedPosition(int axis) const {
  const Box view = ViewBounds();
  const Box content = ContentBounds();
  const float hidden = content.size()[axis] - view.size()[axis];
  // With nothing hidden there is no range to divide by, so the result is just one end or the
  // other.
  if (hidden <= 0 || Mathf::Approximately(hidden, 0)) return view.min[axis] > content.min[axis] ? 1.0f : 0.0f;
  // A view of 0 to 100 over content of -50 to 250 hides 200, and 50 of it lies below the view:
  // 0.25.
  return (view.min[axis] - content.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* content = content_.get();
  if (!content) return;
  const Box view = ViewBounds();
  const Box bounds = ContentBounds();
  const float hidden = bounds.size()[axis] - view.size()[axis];
  // The inverse of NormalizedPosition: 0.25 with 200 hidden puts the content's low edge 50 below
  // the view's. The value isn't limited to 0 to 1, so others place the content past an edge.
  const float wanted_min = view.min[axis] - value * hidden;
  Vector2 shift{};
  shift[axis] = wanted_min - bounds.min[axis];
  if (std::fabs(shift[axis]) > 0.01f) {
    const Vector2 d = ViewToContentParent(shift);
    content->set_localPosition(content->localPosition() + Vector3{d.x, d.y, 0});
  }
  velocity_[axis] = 0;
}

Vector2 ScrollRect::normalizedPosition() const {
  return Vector2{NormalizedPosition(0), NormalizedPosition(1)};
}
void ScrollRect::set_normalizedPosition(Vector2 value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}
float ScrollRect::horizontalNormalizedPosition() const {
  return NormalizedPosition(0);
}
void ScrollRect::set_horizontalNormalizedPosition(float value) {
  SetNormalizedPosition(value, 0);
}
float ScrollRect::verticalNormalizedPosition() const {
  return NormalizedPosition(1);
}
void ScrollRect::set_verticalNormalizedPosition(float value) {
  SetNormalizedPosition(value, 1);
}

// Halts coasting content without waiting for OnBeginDrag.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsActive()) return;
  pointer_start_local_ = Vector2::zero();
  RectTransformUtility::ScreenPointToLocalPointInRectangle(
      viewRect(), eventData.position, eventData.pressEventCamera(), pointer_start_local_);
  // OnDrag works from this fixed start rather than adding up steps, so edge corrections don't
  // build up during a drag.
  content_start_position_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || eventData.button != InputButton::Left || !IsActive()) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position,
                                                                eventData.pressEventCamera(), local))
    return;
  const Vector2 now = content_->anchoredPosition();
  Vector2 position = content_start_position_ + ViewToContentParent(local - pointer_start_local_);
  // Past an edge the content follows the finger less and less (Elastic) or not at all (Clamped).
  const Vector2 offset_view = CalculateOffset(ContentParentToView(position - now));
  position += ViewToContentParent(offset_view);
  if (movementType == MovementType::Elastic) {
    const Vector2 view_size = ViewBounds().size();
    Vector2 rubber{};
    for (int axis = 0; axis < 2; ++axis)
      if (offset_view[axis] != 0) rubber[axis] = RubberDelta(offset_view[axis], view_size[axis]);
    // The full correction has already been applied; this gives part of the overrun back. A pull
    // 100 past the edge of a 100-unit view ends about 35.5 past it.
    position -= ViewToContentParent(rubber);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  if (!IsActive()) return;
  const Vector2 wheel = eventData.scrollDelta;
  // The wheel turned towards the user (negative y) or tilted right (positive x) moves further along the
  // content: the content moves up, or left.
  Vector2 delta{-wheel.x, -wheel.y};
  // With one scrolling axis the stronger wheel direction drives it. In a vertical view, a tilt of
  // (1, 0) and a turn of (0, -1) both give a delta of +1, moving the content up.
  if (vertical && !horizontal)
    delta = Vector2{0, std::fabs(wheel.x) > std::fabs(wheel.y) ? wheel.x : -wheel.y};
  if (horizontal && !vertical)
    delta = Vector2{std::fabs(wheel.y) > std::fabs(wheel.x) ? wheel.y : -wheel.x, 0};
  const Vector2 now = content_->anchoredPosition();
  Vector2 position = now + ViewToContentParent(delta * scrollSensitivity);
  // Elastic content may overshoot here; LateUpdate then springs it back.
  if (movementType == MovementType::Clamped)
    position += ViewToContentParent(CalculateOffset(ContentParentToView(position - now)));
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* content = content_.get();
  if (!content) return;
  const float dt = Time::unscaledDeltaTime();
  const Vector2 offset = ViewToContentParent(CalculateOffset(Vector2::zero()));
  if (!dragging_ && (offset != Vector2::zero() || velocity_ != Vector2::zero())) {
    const Vector2 now = content->anchoredPosition();
    Vector2 position = now;
    for (int axis = 0; axis < 2; ++axis) {
      // The spring comes before the inertia test, so content past an edge returns even with
      // inertia off. SmoothDamp updates speed, which is stored as velocity to carry the motion
      // into the next frame.
      if (movementType == MovementType::Elastic && offset[axis] != 0) {
        float speed = velocity_[axis];
        position[axis] = Mathf::SmoothDamp(now[axis], now[axis] + offset[axis], speed, elasticity,
                                           std::numeric_limits<float>::infinity(), dt);
        if (std::fabs(speed) < 1) speed = 0;
        velocity_[axis] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a velocity
        // of 1000 falls to 135 in a second, however many frames that takes. Below 1 it is cut to
        // zero, as the decay alone would only approach it.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0;
      }
    }
    if (movementType == MovementType::Clamped)
      position += ViewToContentParent(CalculateOffset(ContentParentToView(position - now)));
    SetContentAnchoredPosition(position);
  }
  // Must run before prev_position_ is updated below, or the distance moved would be zero. The
  // blend smooths jitter: 10 units in 0.02 s is 500 per second, and a weight of 0.2 takes a
  // velocity from 0 to 100.
  if (dragging_ && inertia && dt > 0) {
    const Vector2 drag_velocity = (content->anchoredPosition() - prev_position_) / dt;
    velocity_ = Vector2::Lerp(velocity_, drag_velocity, dt * 10);
  }
  const Box view = ViewBounds();
  const Box bounds = ContentBounds();
  const Vector2 position = content->anchoredPosition();
  if (!reported_ || view != prev_view_ || bounds != prev_content_ || position != prev_position_) {
    // The new state is stored before the event is raised, so content moved by a handler differs
    // from it and is reported in the next LateUpdate.
    reported_ = true;
    prev_view_ = view;
    prev_content_ = bounds;
    prev_position_ = position;
    on_value_changed_.Invoke(normalizedPosition());
  }
}

// Drops a drag in progress so it can't resume on enabling. The last reported state is kept, so
// enabling again with nothing moved raises no event.
void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = Vector2::zero();
}

// Lists the settings and the two references; velocity, drag state and the last reported values are
// left out.
void ScrollRect::Fields(FieldList<ScrollRect>& f) {
  f("content", &ScrollRect::content_);
  f("viewport", &ScrollRect::viewport_);
  f("horizontal", &ScrollRect::horizontal);
  f("vertical", &ScrollRect::vertical);
  f("movementType", &ScrollRect::movementType);
  f("elasticity", &ScrollRect::elasticity);
  f("inertia", &ScrollRect::inertia);
  f("decelerationRate", &ScrollRect::decelerationRate);
  f("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

}  // namespace engine
