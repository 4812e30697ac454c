#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
//
// Local values are stored; world values are computed through the parents on each read. Children are
// ordered (sibling index). Reparenting keeps the world pose by default, moves the object into the new
// parent's scene, tells the moved objects (OnTransformParentChanged) and both parents
// (OnTransformChildrenChanged), and activates or deactivates as the hierarchy now says.
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math/math.h"

namespace engine {

class Scene;
namespace detail {
struct Lifecycle;
}

class Transform : public Component {
 public:
  Transform() = default;
  std::string_view TypeName() const override { return "Transform"; }

  const Vector3& localPosition() const { return local_position_; }
  void set_localPosition(const Vector3& p) { local_position_ = p; }
  const Quaternion& localRotation() const { return local_rotation_; }
  void set_localRotation(const Quaternion& q) { local_rotation_ = q; }
  const Vector3& localScale() const { return local_scale_; }
  void set_localScale(const Vector3& s) { local_scale_ = s; }
  Vector3 localEulerAngles() const { return local_rotation_.eulerAngles(); }
  void set_localEulerAngles(const Vector3& e) { local_rotation_ = Quaternion::Euler(e); }

  Vector3 position() const;
  void set_position(const Vector3& p);
  Quaternion rotation() const;
  void set_rotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(const Vector3& e) { set_rotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;

  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
  void Translate(const Vector3& delta) { set_position(position() + delta); }
  void Rotate(const Vector3& euler) { set_localRotation(local_rotation_ * Quaternion::Euler(euler)); }

  Transform* parent() const { return parent_; }
  void set_parent(Transform* parent) { SetParent(parent, true); }
  void SetParent(Transform* parent, bool world_position_stays = true);
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;

  int childCount() const { return static_cast<int>(children_.size()); }
  // Null when `index` is out of range.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A child by name, or a descendant by path "a/b/c" (empty segments are not allowed); null when absent.
  // Inactive objects are found too.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  // Path from the root: "root/child/grandchild".
  std::string GetPath() const;

 protected:
  // Called by SetParent once the object hangs under its new parent (and, with `world_position_stays`,
  // its world pose is restored), before any OnTransformParentChanged. A transform kind whose local frame
  // depends on its parent (the UI's rect transform) re-derives its layout here. `old_parent` is alive or
  // null.
  virtual void ParentChanged(Transform* /*old_parent*/, bool /*world_position_stays*/) {}

 private:
  friend class GameObject;
  friend struct detail::Lifecycle;
  void Detach();
  static void MoveToScene(Transform* t, Scene* scene);

  Vector3 local_position_{0, 0, 0};
  Quaternion local_rotation_ = Quaternion::identity();
  Vector3 local_scale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
