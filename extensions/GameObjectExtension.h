#pragma once
// Transform, layout and object operations on scene objects, as the extension library offers them to
// town scripts: snake_case, the scene object first.
//
// Missing objects: for a null or destroyed object every setter does nothing and every getter returns 0,
// the zero vector or null. The layout accessors (size, anchored position) treat an object without a
// rectangle transform the same way. Per-axis setters read the current value and replace one component.
// Rotations are Euler angles in degrees. Main thread only.
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace NV::Third::Extension {

class GameObjectExtension {
 public:
  GameObjectExtension() = delete;
  using GameObject = engine::GameObject;
  using Vector2 = engine::Vector2;
  using Vector3 = engine::Vector3;

  // World position.
  static Vector3 get_position(GameObject* obj);
  static float get_position_x(GameObject* obj);
  static float get_position_y(GameObject* obj);
  static float get_position_z(GameObject* obj);
  static void set_position(GameObject* obj, Vector3 vec);
  static void set_position_xyz(GameObject* obj, float x = 0, float y = 0, float z = 0);
  static void set_position_x(GameObject* obj, float x);
  static void set_position_y(GameObject* obj, float y);
  static void set_position_z(GameObject* obj, float z);

  static Vector3 get_local_position(GameObject* obj);
  static float get_local_position_x(GameObject* obj);
  static float get_local_position_y(GameObject* obj);
  static float get_local_position_z(GameObject* obj);
  static void set_local_position(GameObject* obj, Vector3 vec);
  static void set_local_position_xyz(GameObject* obj, float x = 0, float y = 0, float z = 0);
  static void set_local_position_x(GameObject* obj, float x);
  static void set_local_position_y(GameObject* obj, float y);
  static void set_local_position_z(GameObject* obj, float z);

  // World Euler angles.
  static Vector3 get_rotation(GameObject* obj);
  static float get_rotation_x(GameObject* obj);
  static float get_rotation_y(GameObject* obj);
  static float get_rotation_z(GameObject* obj);
  static void set_rotation(GameObject* obj, Vector3 rotation);
  static void set_rotation_xyz(GameObject* obj, float x = 0, float y = 0, float z = 0);
  static void set_rotation_x(GameObject* obj, float x);
  static void set_rotation_y(GameObject* obj, float y);
  static void set_rotation_z(GameObject* obj, float z);

  static Vector3 get_local_rotation(GameObject* obj);
  static float get_local_rotation_x(GameObject* obj);
  static float get_local_rotation_y(GameObject* obj);
  static float get_local_rotation_z(GameObject* obj);
  static void set_local_rotation(GameObject* obj, Vector3 rotation);
  static void set_local_rotation_xyz(GameObject* obj, float x = 0, float y = 0, float z = 0);
  static void set_local_rotation_x(GameObject* obj, float x);
  static void set_local_rotation_y(GameObject* obj, float y);
  static void set_local_rotation_z(GameObject* obj, float z);

  // Local scale.
  static Vector3 get_scale(GameObject* obj);
  static float get_scale_x(GameObject* obj);
  static float get_scale_y(GameObject* obj);
  static float get_scale_z(GameObject* obj);
  static void set_scale(GameObject* obj, Vector3 scale);
  static void set_scale_xyz(GameObject* obj, float x = 0, float y = 0, float z = 0);
  static void set_scale_x(GameObject* obj, float x = 0);
  static void set_scale_y(GameObject* obj, float y = 0);
  static void set_scale_z(GameObject* obj, float z = 0);

  // Size: written as the size delta, read as the laid-out rectangle's width and height, so a stretched
  // element reads back another value than was written.
  static float get_width(GameObject* obj);
  static float get_height(GameObject* obj);
  static void set_size(GameObject* obj, Vector2 v);
  static void set_size_wh(GameObject* obj, float w = 0, float h = 0);
  static void set_width(GameObject* obj, float w);
  static void set_height(GameObject* obj, float h);

  static Vector2 get_anchored_position(GameObject* obj);
  static Vector3 get_anchored_position3d(GameObject* obj);
  static float get_anchored_position_x(GameObject* obj);
  static float get_anchored_position_y(GameObject* obj);
  static void set_anchored_position(GameObject* obj, Vector2 v);
  static void set_anchored_position3d(GameObject* obj, Vector3 v);
  static void set_anchored_position_xy(GameObject* obj, float x = 0, float y = 0);
  static void set_anchored_position_x(GameObject* obj, float x = 0);
  static void set_anchored_position_y(GameObject* obj, float y = 0);

  // Null when missing or when the object has a plain transform.
  static engine::RectTransform* get_rect_transform(GameObject* obj);
  // The parent's scene object; null at the top or for a missing object.
  static GameObject* get_parent(GameObject* obj);
  // Only when both are present: `parent` becomes the parent, the world position kept.
  static void set_parent(GameObject* obj, GameObject* parent);
  // A copy at the top of the scene, named exactly as the source (no " (Clone)"); null when missing.
  static GameObject* clone(GameObject* obj);
  // A copy under `parent` (`clone` when the parent is missing), named as the source; null when missing.
  static GameObject* cloneTo(GameObject* obj, GameObject* parent);
  // Destroys (end of frame) every child, from the last to the first.
  static void remove_children(GameObject* obj);
  // Destroys (end of frame) the object when present.
  static void die(GameObject* obj);
  // True for null or destroyed objects.
  static bool is_null(const GameObject* obj);
};

}  // namespace NV::Third::Extension
