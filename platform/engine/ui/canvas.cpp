/*
 * Sizes, places and scales a root canvas's rect transform so that canvas units map onto the screen
 * or a camera's view. Layout-related setters, enabling and reparenting all run `UpdateRootLayout`,
 * which returns at once for inactive, nested or world-space canvases. Camera, area and scale
 * queries on a nested canvas are answered from the top-most enabled canvas above it.
 * `ForceUpdateCanvases` repeats the layout for the enlisted roots, after their scalers have set
 * the scale factor.
 */
#include "platform/engine/ui/canvas.h"

#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/canvas_scaler.h"
#include "platform/engine/ui/detail/ui_state.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine {
namespace {

bool Enabled(const Canvas* c) {
  return c && c->isActiveAndEnabled();
}

// Divides out the parent's scale: a world scale of 2 under a parent at 0.5 needs a local scale of
// 4. An axis where the parent is 0 cannot be divided out and takes the wanted value as it is.
void SetWorldScale(Transform* t, Vector3 scale) {
  const Vector3 p = t->parent() ? t->parent()->lossyScale() : Vector3::one();
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  t->set_localScale(Vector3{div(scale.x, p.x), div(scale.y, p.y), div(scale.z, p.z)});
}

}  // namespace

void Canvas::set_renderMode(RenderMode mode) {
  render_mode_ = mode;
  UpdateRootLayout();
}

void Canvas::set_worldCamera(Camera* camera) {
  world_camera_ = camera;
  UpdateRootLayout();
}

void Canvas::set_planeDistance(float distance) {
  plane_distance_ = distance;
  UpdateRootLayout();
}

// A nested canvas keeps its own stored factor, which counts again once it becomes a root.
float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  return root && root != this ? root->scale_factor_ : scale_factor_;
}

void Canvas::set_scaleFactor(float factor) {
  // A factor of zero (or less) would make the canvas infinitely large.
  scale_factor_ = factor > 0 && std::isfinite(factor) ? factor : 1.0f;
  UpdateRootLayout();
}

bool Canvas::isRootCanvas() const {
  const Transform* t = transform();
  for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
    for (const Canvas* c : p->gameObject()->GetComponents<Canvas>())
      if (Enabled(c)) return false;
  return true;
}

// The climb goes on after a match, so the last canvas found, the highest, wins. Disabled canvases
// are passed over without ending the walk.
Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  const Transform* t = transform();
  for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
    for (const Canvas* c : p->gameObject()->GetComponents<Canvas>())
      if (Enabled(c)) root = c;
  return const_cast<Canvas*>(root);
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  switch (root->render_mode_) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return root->world_camera_.get();
    case RenderMode::WorldSpace:
      return root->world_camera_ ? root->world_camera_.get() : Camera::main();
  }
  return nullptr;
}

Rect Canvas::pixelRect() const {
  const Canvas* root = rootCanvas();
  if (root->render_mode_ == RenderMode::ScreenSpaceCamera && root->world_camera_)
    return root->world_camera_->pixelRect();
  // World-space roots also end up here and report the whole screen, even when they have a world
  // camera.
  return Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Canvas::UpdateRootLayout() {
  if (!isActiveAndEnabled() || render_mode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) return;
  const float factor = scale_factor_;
  Camera* cam = render_mode_ == RenderMode::ScreenSpaceCamera ? world_camera_.get() : nullptr;
  // With both anchors on one point the rect does not stretch with a parent, so `sizeDelta` is its
  // full size. The centred pivot makes the position set below the centre of the canvas.
  rt->set_anchorMin(Vector2::zero());
  rt->set_anchorMax(Vector2::zero());
  rt->set_pivot(Vector2{0.5f, 0.5f});
  if (!cam) {
    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // A 1920x1080 screen at factor 2 gives a 960x540 rect centred at (960, 540); the scale of 2
    // brings it back to 1920x1080 world units.
    rt->set_sizeDelta(screen / factor);
    rt->set_rotation(Quaternion::identity());
    rt->set_position(Vector3{screen.x / 2, screen.y / 2, 0});
    SetWorldScale(rt, Vector3{factor, factor, factor});
    return;
  }
  const Rect view = cam->pixelRect();
  const Vector2 size = view.size() / factor;
  const float d = plane_distance_;
  const Vector3 centre = cam->ViewportToWorldPoint(Vector3{0.5f, 0.5f, d});
  // Measuring between the top and bottom of the view serves perspective and orthographic cameras
  // alike. At 60 degrees and distance 100 it is about 115.5 world units, so a canvas 1080 units
  // high gets a scale of about 0.107.
  const float world_height = Vector3::Distance(cam->ViewportToWorldPoint(Vector3{0.5f, 1, d}),
                                               cam->ViewportToWorldPoint(Vector3{0.5f, 0, d}));
  const float s = size.y > 0 ? world_height / size.y : 1.0f;
  rt->set_sizeDelta(size);
  rt->set_rotation(cam->transform()->rotation());
  rt->set_position(centre);
  SetWorldScale(rt, Vector3{s, s, s});
}

void Canvas::ForceUpdateCanvases() {
  // Works on a copy, so canvases that enlist or delist during the pass do not disturb the loop.
  const auto canvases = detail::Ui().canvases;
  for (const auto& ref : canvases) {
    Canvas* c = ref.get();
    if (!Enabled(c) || !c->isRootCanvas()) continue;
    for (CanvasScaler* scaler : c->gameObject()->GetComponents<CanvasScaler>())
      if (scaler->isActiveAndEnabled()) scaler->Handle();
    // Covers canvases without an active scaler, and camera moves. The reference is tested again in
    // case the canvas went away while the scalers ran.
    if (ref) c->UpdateRootLayout();
  }
}

void Canvas::OnEnable() {
  detail::Enlist(detail::Ui().canvases, this);
  UpdateRootLayout();
}

void Canvas::OnDisable() {
  detail::Delist(detail::Ui().canvases, this);
}

// A new parent can turn a nested canvas into a root, and can change the parent scale that has to
// be divided out.
void Canvas::OnTransformParentChanged() {
  UpdateRootLayout();
}

void Canvas::Fields(FieldList<Canvas>& f) {
  f("renderMode", &Canvas::renderMode, &Canvas::set_renderMode);
  f(
      "worldCamera", [](const Canvas& c) { return Ref<Camera>(c.worldCamera()); },
      [](Canvas& c, const Ref<Camera>& cam) { c.set_worldCamera(cam.get()); });
  f("planeDistance", &Canvas::planeDistance, &Canvas::set_planeDistance);
  // Reads the stored field because `scaleFactor()` on a nested canvas would return the root's
  // value.
  f(
      "scaleFactor", [](const Canvas& c) { return c.scale_factor_; }, &Canvas::set_scaleFactor);
  f("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit, &Canvas::set_referencePixelsPerUnit);
  f("pixelPerfect", &Canvas::pixelPerfect, &Canvas::set_pixelPerfect);
  f("overrideSorting", &Canvas::overrideSorting, &Canvas::set_overrideSorting);
  f("sortingOrder", &Canvas::sortingOrder, &Canvas::set_sortingOrder);
  f("sortingLayerID", &Canvas::sortingLayerID, &Canvas::set_sortingLayerID);
}

}  // namespace engine
