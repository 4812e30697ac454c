/*
 * Reads and changes transforms, layout rectangles and parent links of scene objects without the
 * caller having to check that the object still exists. The world, local, rotation and scale
 * accessors pass a Family, a pair of read and write functions, to Get, Set or SetAxis, which share
 * one lookup through TransformOf. The layout accessors go through RectOf, which also demands a
 * rectangle transform. Copying goes through CopyOf. No state is kept between calls, so each call
 * looks the transform up again.
 */
#include "extensions/GameObjectExtension.h"

#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"

namespace NV::Third::Extension {
namespace {

using engine::Vector2;
using engine::Vector3;

// The liveness test comes before `obj` is dereferenced, so null and destroyed objects both end as
// nullptr. RectOf, Get, Set and SetAxis rely on this and test only the returned pointer.
engine::Transform* TransformOf(engine::GameObject* obj) {
  return engine::IsAlive(obj) ? obj->transform() : nullptr;
}

// A dynamic_cast of nullptr gives nullptr, so a missing object and an object with a plain
// transform look the same to the layout accessors and need just one test.
engine::RectTransform* RectOf(engine::GameObject* obj) {
  return dynamic_cast<engine::RectTransform*>(TransformOf(obj));
}

// One value family of a transform: how it is read and written.
struct Family {
  // Plain function pointers, which the captureless lambdas below convert to; that lets the tables
  // be constexpr. Both take the transform by reference, so the caller must have ruled out null
  // before calling them.
  Vector3 (*get)(const engine::Transform&);
  void (*set)(engine::Transform&, const Vector3&);
};

constexpr Family kPosition{[](const engine::Transform& t) { return t.position(); },
                           [](engine::Transform& t, const Vector3& v) { t.set_position(v); }};
// Relative to the parent: under an unrotated, unscaled parent at (10, 0, 0), a local position of
// (1, 0, 0) is the world position (11, 0, 0).
constexpr Family kLocalPosition{[](const engine::Transform& t) { return t.localPosition(); },
                                [](engine::Transform& t, const Vector3& v) { t.set_localPosition(v); }};
// Euler angles here are a view of the transform's rotation, so the per-axis setters read and write
// back all three angles together.
constexpr Family kRotation{[](const engine::Transform& t) { return t.eulerAngles(); },
                           [](engine::Transform& t, const Vector3& v) { t.set_eulerAngles(v); }};
constexpr Family kLocalRotation{[](const engine::Transform& t) { return t.localEulerAngles(); },
                                [](engine::Transform& t, const Vector3& v) { t.set_localEulerAngles(v); }};
// Local scale multiplies with the parent's: 2 under a parent scaled evenly by 3 shows as 6 in the
// scene.
constexpr Family kScale{[](const engine::Transform& t) { return t.localScale(); },
                        [](engine::Transform& t, const Vector3& v) { t.set_localScale(v); }};

// A missing object yields a value-initialised vector, which is what lets the one-component getters
// below take .x, .y or .z of the result without a test of their own.
Vector3 Get(const Family& f, engine::GameObject* obj) {
  engine::Transform* t = TransformOf(obj);
  return t ? f.get(*t) : Vector3{};
}

// Writes the whole vector without reading the old one, unlike SetAxis.
void Set(const Family& f, engine::GameObject* obj, const Vector3& v) {
  if (engine::Transform* t = TransformOf(obj)) f.set(*t, v);
}

// Replaces component `axis` (0 x, 1 y, 2 z) of the current value.
void SetAxis(const Family& f, engine::GameObject* obj, int axis, float value) {
  engine::Transform* t = TransformOf(obj);
  if (!t) return;
  // Works on a copy, since the family only reads and writes whole vectors. With (1, 2, 3), axis 1
  // and value 9, the copy becomes (1, 9, 3) and is written back. Any axis other than 0 or 1 lands
  // in z, so callers pass just 0, 1 or 2.
  Vector3 v = f.get(*t);
  (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
  f.set(*t, v);
}

// The two-component counterpart of SetAxis for the size delta: axis 0 is the width, any other
// value the height. With a size delta of (100, 40), axis 0 and value 60, it writes (60, 40).
void SetSizeAxis(engine::GameObject* obj, int axis, float value) {
  engine::RectTransform* rt = RectOf(obj);
  if (!rt) return;
  // Read from the size delta and not from rect(), so that the component left alone goes back
  // exactly as it was, even on a stretched element whose laid-out size differs from its delta.
  Vector2 size = rt->sizeDelta();
  (axis == 0 ? size.x : size.y) = value;
  rt->set_sizeDelta(size);
}

// Same read, replace and write as SetSizeAxis, on the anchored position: axis 0 is x, any other
// value y.
void SetAnchoredAxis(engine::GameObject* obj, int axis, float value) {
  engine::RectTransform* rt = RectOf(obj);
  if (!rt) return;
  Vector2 p = rt->anchoredPosition();
  (axis == 0 ? p.x : p.y) = value;
  rt->set_anchoredPosition(p);
}

// Shared by clone and cloneTo. `parent` may be null, which clone uses for a copy without a parent;
// cloneTo passes a transform only after checking that its object is alive.
engine::GameObject* CopyOf(engine::GameObject* obj, engine::Transform* parent) {
  if (!engine::IsAlive(obj)) return nullptr;
  engine::GameObject* copy = engine::Instantiate(obj, parent, false);
  // The copy is renamed because code that looks objects up by name should find it under the
  // source's name. It must follow Instantiate, and is skipped if that gave nothing.
  if (copy) copy->set_name(obj->name());
  return copy;
}

}  // namespace

// clang-format off
Vector3 GameObjectExtension::get_position(GameObject* obj) { return Get(kPosition, obj); }
float GameObjectExtension::get_position_x(GameObject* obj) { return Get(kPosition, obj).x; }
float GameObjectExtension::get_position_y(GameObject* obj) { return Get(kPosition, obj).y; }
float GameObjectExtension::get_position_z(GameObject* obj) { return Get(kPosition, obj).z; }
void GameObjectExtension::set_position(GameObject* obj, Vector3 vec) { Set(kPosition, obj, vec); }
// The three numbers form a vector for Set, so arguments left at their default of 0 overwrite those
// components. To change one component alone, use the per-axis setters.
void GameObjectExtension::set_position_xyz(GameObject* obj, float x, float y, float z) { Set(kPosition, obj, {x, y, z}); }
void GameObjectExtension::set_position_x(GameObject* obj, float x) { SetAxis(kPosition, obj, 0, x); }
void GameObjectExtension::set_position_y(GameObject* obj, float y) { SetAxis(kPosition, obj, 1, y); }
void GameObjectExtension::set_position_z(GameObject* obj, float z) { SetAxis(kPosition, obj, 2, z); }

Vector3 GameObjectExtension::get_local_position(GameObject* obj) { return Get(kLocalPosition, obj); }
float GameObjectExtension::get_local_position_x(GameObject* obj) { return Get(kLocalPosition, obj).x; }
float GameObjectExtension::get_local_position_y(GameObject* obj) { return Get(kLocalPosition, obj).y; }
float GameObjectExtension::get_local_position_z(GameObject* obj) { return Get(kLocalPosition, obj).z; }
void GameObjectExtension::set_local_position(GameObject* obj, Vector3 vec) { Set(kLocalPosition, obj, vec); }
// Omitted arguments count as 0 here too: set_local_position_xyz(obj, 5) moves the object to (5, 0,
// 0) under its parent.
void GameObjectExtension::set_local_position_xyz(GameObject* obj, float x, float y, float z) { Set(kLocalPosition, obj, {x, y, z}); }
void GameObjectExtension::set_local_position_x(GameObject* obj, float x) { SetAxis(kLocalPosition, obj, 0, x); }
void GameObjectExtension::set_local_position_y(GameObject* obj, float y) { SetAxis(kLocalPosition, obj, 1, y); }
void GameObjectExtension::set_local_position_z(GameObject* obj, float z) { SetAxis(kLocalPosition, obj, 2, z); }

Vector3 GameObjectExtension::get_rotation(GameObject* obj) { return Get(kRotation, obj); }
float GameObjectExtension::get_rotation_x(GameObject* obj) { return Get(kRotation, obj).x; }
float GameObjectExtension::get_rotation_y(GameObject* obj) { return Get(kRotation, obj).y; }
float GameObjectExtension::get_rotation_z(GameObject* obj) { return Get(kRotation, obj).z; }
void GameObjectExtension::set_rotation(GameObject* obj, Vector3 rotation) { Set(kRotation, obj, rotation); }
void GameObjectExtension::set_rotation_xyz(GameObject* obj, float x, float y, float z) { Set(kRotation, obj, {x, y, z}); }
// Reads the three world angles, replaces x and writes all three back, so the result depends on how
// the transform reports its current rotation as angles.
void GameObjectExtension::set_rotation_x(GameObject* obj, float x) { SetAxis(kRotation, obj, 0, x); }
void GameObjectExtension::set_rotation_y(GameObject* obj, float y) { SetAxis(kRotation, obj, 1, y); }
void GameObjectExtension::set_rotation_z(GameObject* obj, float z) { SetAxis(kRotation, obj, 2, z); }

Vector3 GameObjectExtension::get_local_rotation(GameObject* obj) { return Get(kLocalRotation, obj); }
float GameObjectExtension::get_local_rotation_x(GameObject* obj) { return Get(kLocalRotation, obj).x; }
float GameObjectExtension::get_local_rotation_y(GameObject* obj) { return Get(kLocalRotation, obj).y; }
float GameObjectExtension::get_local_rotation_z(GameObject* obj) { return Get(kLocalRotation, obj).z; }
void GameObjectExtension::set_local_rotation(GameObject* obj, Vector3 rotation) { Set(kLocalRotation, obj, rotation); }
void GameObjectExtension::set_local_rotation_xyz(GameObject* obj, float x, float y, float z) { Set(kLocalRotation, obj, {x, y, z}); }
void GameObjectExtension::set_local_rotation_x(GameObject* obj, float x) { SetAxis(kLocalRotation, obj, 0, x); }
void GameObjectExtension::set_local_rotation_y(GameObject* obj, float y) { SetAxis(kLocalRotation, obj, 1, y); }
void GameObjectExtension::set_local_rotation_z(GameObject* obj, float z) { SetAxis(kLocalRotation, obj, 2, z); }

Vector3 GameObjectExtension::get_scale(GameObject* obj) { return Get(kScale, obj); }
float GameObjectExtension::get_scale_x(GameObject* obj) { return Get(kScale, obj).x; }
float GameObjectExtension::get_scale_y(GameObject* obj) { return Get(kScale, obj).y; }
float GameObjectExtension::get_scale_z(GameObject* obj) { return Get(kScale, obj).z; }
void GameObjectExtension::set_scale(GameObject* obj, Vector3 scale) { Set(kScale, obj, scale); }
// With no numbers given, this writes a scale of (0, 0, 0), which shrinks the object to nothing;
// (1, 1, 1) is the unscaled size.
void GameObjectExtension::set_scale_xyz(GameObject* obj, float x, float y, float z) { Set(kScale, obj, {x, y, z}); }
void GameObjectExtension::set_scale_x(GameObject* obj, float x) { SetAxis(kScale, obj, 0, x); }
void GameObjectExtension::set_scale_y(GameObject* obj, float y) { SetAxis(kScale, obj, 1, y); }
void GameObjectExtension::set_scale_z(GameObject* obj, float z) { SetAxis(kScale, obj, 2, z); }
// clang-format on

float GameObjectExtension::get_width(GameObject* obj) {
  engine::RectTransform* rt = RectOf(obj);
  // The laid-out rectangle, while set_width writes the size delta. With anchors stretched across a
  // parent 200 wide, a delta of -20 reads back here as 180.
  return rt ? rt->rect().width : 0.0f;
}

float GameObjectExtension::get_height(GameObject* obj) {
  engine::RectTransform* rt = RectOf(obj);
  return rt ? rt->rect().height : 0.0f;
}

void GameObjectExtension::set_size(GameObject* obj, Vector2 v) {
  if (engine::RectTransform* rt = RectOf(obj)) rt->set_sizeDelta(v);
}

void GameObjectExtension::set_size_wh(GameObject* obj, float w, float h) {
  set_size(obj, {w, h});
}

// Goes through SetSizeAxis so that the height part of the size delta survives.
void GameObjectExtension::set_width(GameObject* obj, float w) {
  SetSizeAxis(obj, 0, w);
}

void GameObjectExtension::set_height(GameObject* obj, float h) {
  SetSizeAxis(obj, 1, h);
}

Vector2 GameObjectExtension::get_anchored_position(GameObject* obj) {
  engine::RectTransform* rt = RectOf(obj);
  return rt ? rt->anchoredPosition() : Vector2{};
}

// Reads the engine's three-component value, so z is included; get_anchored_position leaves it out.
Vector3 GameObjectExtension::get_anchored_position3d(GameObject* obj) {
  engine::RectTransform* rt = RectOf(obj);
  return rt ? rt->anchoredPosition3D() : Vector3{};
}

// Builds on the vector getter, whose zero vector for a missing rectangle transform becomes 0 here.
float GameObjectExtension::get_anchored_position_x(GameObject* obj) {
  return get_anchored_position(obj).x;
}

float GameObjectExtension::get_anchored_position_y(GameObject* obj) {
  return get_anchored_position(obj).y;
}

void GameObjectExtension::set_anchored_position(GameObject* obj, Vector2 v) {
  if (engine::RectTransform* rt = RectOf(obj)) rt->set_anchoredPosition(v);
}

void GameObjectExtension::set_anchored_position3d(GameObject* obj, Vector3 v) {
  if (engine::RectTransform* rt = RectOf(obj)) rt->set_anchoredPosition3D(v);
}

// Writes both components, so an omitted y becomes 0 and does not keep its old value.
void GameObjectExtension::set_anchored_position_xy(GameObject* obj, float x, float y) {
  set_anchored_position(obj, {x, y});
}

void GameObjectExtension::set_anchored_position_x(GameObject* obj, float x) {
  SetAnchoredAxis(obj, 0, x);
}

void GameObjectExtension::set_anchored_position_y(GameObject* obj, float y) {
  SetAnchoredAxis(obj, 1, y);
}

engine::RectTransform* GameObjectExtension::get_rect_transform(GameObject* obj) {
  return RectOf(obj);
}

engine::GameObject* GameObjectExtension::get_parent(GameObject* obj) {
  engine::Transform* t = TransformOf(obj);
  // An object at the top of the scene has no parent transform, so that pointer is tested before
  // its scene object is taken.
  return t && t->parent() ? t->parent()->gameObject() : nullptr;
}

void GameObjectExtension::set_parent(GameObject* obj, GameObject* parent) {
  // Both objects are checked because both are dereferenced below. A null parent therefore does not
  // detach the object; the call leaves it where it is.
  if (!engine::IsAlive(obj) || !engine::IsAlive(parent)) return;
  obj->transform()->SetParent(parent->transform(), true);
}

engine::GameObject* GameObjectExtension::clone(GameObject* obj) {
  return CopyOf(obj, nullptr);
}

engine::GameObject* GameObjectExtension::cloneTo(GameObject* obj, GameObject* parent) {
  // Falls back on clone when the parent is gone. A missing `obj` still gives null, since CopyOf
  // checks it on either path.
  if (!engine::IsAlive(parent)) return clone(obj);
  return CopyOf(obj, parent->transform());
}

void GameObjectExtension::remove_children(GameObject* obj) {
  engine::Transform* t = TransformOf(obj);
  if (!t) return;
  // Counting down keeps the remaining indexes valid whatever happens to the children already
  // handled. With three children i runs 2, 1, 0; with none it starts at -1 and the loop is
  // skipped.
  for (int i = t->childCount() - 1; i >= 0; --i) engine::Object::Destroy(t->GetChild(i)->gameObject());
}

void GameObjectExtension::die(GameObject* obj) {
  if (engine::IsAlive(obj)) engine::Object::Destroy(obj);
}

bool GameObjectExtension::is_null(const GameObject* obj) {
  return !engine::IsAlive(obj);
}

}  // namespace NV::Third::Extension
