#pragma once
// Canvases: the roots that UI elements are laid out and drawn in.
//
// A root canvas (one with no enabled canvas above it) drives its own rect transform: in screen-space
// overlay mode it covers the screen in pixels (world units are pixels, origin bottom-left), in
// screen-space camera mode it fills its camera's view at `planeDistance` in front of it (without a
// camera it behaves as an overlay), and in world space it is left as placed. Its size is the screen (or
// the camera's viewport) divided by `scaleFactor`, so UI authored in canvas units keeps its proportions.
// The layout is refreshed when the canvas is enabled, when its mode, camera, distance or scale factor
// change, and every frame in the input step and after LateUpdate (screen size and camera moves).
//
// A nested canvas takes its mode, camera and scale factor from the root; with `overrideSorting` it
// draws by its own sorting layer and order, else inline with its parent canvas. Drawing order: canvases
// of cameras by camera depth, then overlay canvases over everything; within the same camera (or among
// overlays) by sorting layer, then sorting order, then hierarchy order. A sorting layer here is its
// position in the layer order (0 is the default layer).
#include <string_view>

#include "platform/engine/math/rect.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public MonoBehaviour {
 public:
  Canvas() = default;
  std::string_view TypeName() const override { return "Canvas"; }

  RenderMode renderMode() const { return render_mode_; }
  void set_renderMode(RenderMode mode);
  Camera* worldCamera() const { return world_camera_.get(); }
  void set_worldCamera(Camera* camera);
  // World units in front of the camera, in screen-space camera mode.
  float planeDistance() const { return plane_distance_; }
  void set_planeDistance(float distance);
  // A nested canvas reads its root's.
  float scaleFactor() const;
  void set_scaleFactor(float factor);
  float referencePixelsPerUnit() const { return reference_pixels_per_unit_; }
  void set_referencePixelsPerUnit(float value) { reference_pixels_per_unit_ = value; }
  bool pixelPerfect() const { return pixel_perfect_; }
  void set_pixelPerfect(bool on) { pixel_perfect_ = on; }

  bool overrideSorting() const { return override_sorting_; }
  void set_overrideSorting(bool on) { override_sorting_ = on; }
  int sortingOrder() const { return sorting_order_; }
  void set_sortingOrder(int order) { sorting_order_ = order; }
  int sortingLayerID() const { return sorting_layer_id_; }
  void set_sortingLayerID(int id) { sorting_layer_id_ = id; }

  // No enabled canvas on any ancestor.
  bool isRootCanvas() const;
  // The top-most enabled canvas from this one up (this one when it is the root).
  Canvas* rootCanvas() const;
  // The camera that shows this canvas's elements: null for overlays (and camera mode without a camera);
  // in world space the world camera, else the main camera.
  Camera* eventCamera() const;
  // The area the root canvas covers, in screen pixels.
  Rect pixelRect() const;

  // Lays out every enabled root canvas now (scalers first).
  static void ForceUpdateCanvases();

  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

  static void Fields(FieldList<Canvas>& f);

 private:
  void UpdateRootLayout();

  RenderMode render_mode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> world_camera_;
  float plane_distance_ = 100.0f;
  float scale_factor_ = 1.0f;
  float reference_pixels_per_unit_ = 100.0f;
  bool pixel_perfect_ = false;
  bool override_sorting_ = false;
  int sorting_order_ = 0;
  int sorting_layer_id_ = 0;
};

}  // namespace engine
