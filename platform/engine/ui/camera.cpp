/*
 * Converts points between world, viewport and screen space in small steps: world to the camera's
 * frame, then to the viewport through the view's half height at the point's depth, then to pixels
 * through `pixelRect`. Nothing is cached, so a conversion reads the transform, lens settings and
 * screen size of the moment. Depth passes through as z, which is what makes the conversions
 * reversible. Enabled cameras are enlisted in the shared UI state, and the static lookups filter
 * that list.
 */
#include "platform/engine/ui/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/detail/ui_state.h"

namespace engine {
namespace {

// Perspective at 60 degrees and distance 10 gives 10 * tan(30 degrees), about 5.77. A negative
// distance gives a negative half height.
float HalfHeightAt(const Camera& cam, float distance) {
  if (cam.orthographic) return cam.orthographicSize;
  return distance * std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
}

}  // namespace

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  // Edges are clamped, not the size: x 0.5 with width 1 covers only the right half of the screen.
  // The max below turns a negative width or height into an empty rect instead of an inverted one.
  const float x0 = Mathf::Clamp01(rect.xMin()), x1 = Mathf::Clamp01(rect.xMax());
  const float y0 = Mathf::Clamp01(rect.yMin()), y1 = Mathf::Clamp01(rect.yMax());
  return Rect::MinMaxRect(x0 * w, y0 * h, std::max(x0, x1) * w, std::max(y0, y1) * h);
}

int Camera::pixelWidth() const {
  return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
  return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
  const Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::ToCameraSpace(Vector3 world) const {
  const Transform* t = transform();
  return Quaternion::Inverse(t->rotation()) * (world - t->position());
}

Vector3 Camera::FromCameraSpace(Vector3 local) const {
  const Transform* t = transform();
  return t->position() + t->rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 c = ToCameraSpace(world);
  const float half_h = HalfHeightAt(*this, c.z);
  const float half_w = half_h * aspect();
  // At zero depth in perspective, or with a zero-width viewport, there is no extent to divide by,
  // so the point maps to the view's centre. Behind a perspective camera x and y come out mirrored;
  // the negative z tells such points apart.
  if (half_h == 0 || half_w == 0) return Vector3{0.5f, 0.5f, c.z};
  return Vector3{c.x / (2 * half_w) + 0.5f, c.y / (2 * half_h) + 0.5f, c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const float half_h = HalfHeightAt(*this, viewport.z);
  const float half_w = half_h * aspect();
  return FromCameraSpace(
      Vector3{(viewport.x - 0.5f) * 2 * half_w, (viewport.y - 0.5f) * 2 * half_h, viewport.z});
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  const Rect r = pixelRect();
  const float vx = r.width > 0 ? (screen.x - r.x) / r.width : 0.5f;
  const float vy = r.height > 0 ? (screen.y - r.y) / r.height : 0.5f;
  return Vector3{vx, vy, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  const Rect r = pixelRect();
  return Vector3{r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  Vector3 v = ScreenToViewportPoint(screen);
  // Replaces the caller's z, so the ray starts on the near plane whatever was passed in.
  v.z = nearClipPlane;
  Ray ray;
  ray.origin = ViewportToWorldPoint(v);
  ray.direction = orthographic ? transform()->forward() : (ray.origin - transform()->position()).normalized();
  // A perspective near plane at 0 puts the origin on the camera itself, which leaves no direction
  // between the two.
  if (ray.direction == Vector3::zero()) ray.direction = transform()->forward();
  return ray;
}

Camera* Camera::main() {
  for (Camera* c : allCameras())
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (const auto& c : detail::Ui().cameras)
    if (c && c->isActiveAndEnabled()) out.push_back(c.get());
  return out;
}

int Camera::allCamerasCount() {
  return static_cast<int>(allCameras().size());
}

void Camera::OnEnable() {
  detail::Enlist(detail::Ui().cameras, this);
}
void Camera::OnDisable() {
  detail::Delist(detail::Ui().cameras, this);
}

void Camera::Fields(FieldList<Camera>& f) {
  f("clearFlags", &Camera::clearFlags);
  f("backgroundColor", &Camera::backgroundColor);
  f("cullingMask", &Camera::cullingMask);
  f("orthographic", &Camera::orthographic);
  f("orthographicSize", &Camera::orthographicSize);
  f("fieldOfView", &Camera::fieldOfView);
  f("nearClipPlane", &Camera::nearClipPlane);
  f("farClipPlane", &Camera::farClipPlane);
  f("depth", &Camera::depth);
  f("rect", &Camera::rect);
}

}  // namespace engine
