#pragma once
// Cameras: the mapping between world space and the screen.
//
// A camera looks along its transform's forward (+z) with its up (+y); its scale is ignored. Screen
// coordinates are pixels from the bottom-left of the screen, and a camera draws into `pixelRect`, its
// normalised viewport `rect` of the current screen size. Points carry their distance in front of the
// camera as z (world units along its forward). This engine draws nothing itself: a camera's clear
// flags, colour and culling mask are kept for whoever renders.
#include <string_view>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct Ray {
  Vector3 origin{};
  // Unit length.
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public MonoBehaviour {
 public:
  Camera() = default;
  std::string_view TypeName() const override { return "Camera"; }

  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
  // Layers drawn, one bit per object layer; -1 is every layer.
  int cullingMask = -1;
  bool orthographic = false;
  // Half the height of the view in world units (orthographic).
  float orthographicSize = 5.0f;
  // Vertical field of view in degrees (perspective).
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // Cameras draw in increasing depth: a higher depth draws over a lower one.
  float depth = 0.0f;
  // The viewport, normalised to the screen.
  Rect rect{0, 0, 1, 1};

  // The viewport in pixels of the current screen size.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height of the viewport (1 for an empty one).
  float aspect() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  // `screen.z` is the distance in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // The ray from the near plane through a screen point.
  Ray ScreenPointToRay(Vector3 screen) const;

  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main();
  // Enabled cameras on active objects, in the order they were enabled.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount();

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldList<Camera>& f);

 private:
  // World point into the camera's frame: x right, y up, z forward.
  Vector3 ToCameraSpace(Vector3 world) const;
  Vector3 FromCameraSpace(Vector3 local) const;
};

}  // namespace engine
