/*
 * Stores each object's pose relative to its parent and derives world values by walking up the
 * parent chain. SetParent and SetSiblingIndex keep parent_, the parent's children_ and the scene's
 * root list in agreement: an object with a parent is in that parent's list, and a root is in its
 * scene's. Callbacks go out only after these links are consistent.
 */
#include "platform/engine/transform.h"

#include <algorithm>

#include "platform/engine/detail/engine_impl.h"
#include "platform/engine/detail/lifecycle.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/mono_behaviour.h"

namespace engine {
namespace {

// A parent change concerns everything below the moved object, so it recurses; a children change is
// told only to the object itself. Behaviours that have not had Awake are skipped.
void NotifySubtree(Transform* t, bool parent_changed) {
  for (auto* mb : t->gameObject()->GetComponents<MonoBehaviour>()) {
    if (!mb->awakeCalled()) continue;
    if (parent_changed)
      InvokeShielded(mb, "OnTransformParentChanged", [mb] { mb->OnTransformParentChanged(); });
    else
      InvokeShielded(mb, "OnTransformChildrenChanged", [mb] { mb->OnTransformChildrenChanged(); });
  }
  if (!parent_changed) return;
  // Iterates over a copy, because a callback may reparent objects and so alter the live list.
  const auto kids = t->children();
  for (Transform* c : kids) NotifySubtree(c, true);
}

}  // namespace

// Updates the scene pointer through the whole subtree but leaves the scenes' root lists alone;
// Detach and SetParent handle those.
void Transform::MoveToScene(Transform* t, Scene* scene) {
  t->gameObject()->scene_ = scene;
  for (Transform* c : t->children_) MoveToScene(c, scene);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(local_position_, local_rotation_, local_scale_);
  // The local matrix is on the right, so a point goes through this object's transform first and
  // its ancestors' after.
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
  // Under an unrotated parent at (5,0,0) with scale 2, local (1,0,0) gives world (7,0,0). The
  // object's own rotation and scale play no part.
  return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(local_position_) : local_position_;
}

void Transform::set_position(const Vector3& p) {
  local_position_ = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(p) : p;
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

void Transform::set_rotation(const Quaternion& q) {
  // World rotation is parent times local, so the parent's inverse has to be applied from the left
  // to recover the local part.
  local_rotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate when a rotated
// object sits under a non-uniformly scaled parent.
Vector3 Transform::lossyScale() const {
  if (!parent_) return local_scale_;
  const Vector3 p = parent_->lossyScale();
  return Vector3{p.x * local_scale_.x, p.y * local_scale_.y, p.z * local_scale_.z};
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  if (first.empty()) return nullptr;
  for (Transform* c : children_) {
    if (!c->IsAlive() || c->gameObject()->name() != first) continue;
    if (slash == std::string_view::npos) return c;
    // Siblings may share a name. If this one lacks the rest of the path, the loop goes on to the
    // next match.
    if (Transform* t = c->Find(path.substr(slash + 1))) return t;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  const GameObject* go = gameObject();
  return go->scene() ? go->scene()->RootIndex(go) : 0;
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    GameObject* go = gameObject();
    if (Scene* s = go->scene()) {
      s->RemoveRoot(go);
      s->AddRoot(go, index);
    }
    return;
  }
  auto& kids = parent_->children_;
  kids.erase(std::find(kids.begin(), kids.end(), this));
  // Clamped after the erase, so the index refers to the list without this object: moving A to 2 in
  // [A,B,C] leaves [B,C] and inserts at the end, giving [B,C,A].
  index = std::clamp(index, 0, static_cast<int>(kids.size()));
  kids.insert(kids.begin() + index, this);
  NotifySubtree(parent_, false);
}

// childCount is one more than the last valid slot once this object is taken out; the clamp brings
// it back to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->childCount() : 1 << 30); }

void Transform::Detach() {
  if (parent_) {
    auto& kids = parent_->children_;
    kids.erase(std::remove(kids.begin(), kids.end(), this), kids.end());
  } else if (Scene* s = gameObject()->scene()) {
    s->RemoveRoot(gameObject());
  }
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
  if (parent == parent_ || !IsAlive()) return;
  if (parent && !parent->IsAlive()) return;
  // IsChildOf counts the object itself, so this also rejects parenting an object to itself. A
  // cycle would make the upward walks endless.
  if (parent && parent->IsChildOf(this)) {
    Debug::LogError("Can't make " + gameObject()->ToString() + " a child of its own descendant");
    return;
  }
  GameObject* go = gameObject();
  // Activity and world pose are read while the old parent is still linked, since both depend on
  // the chain above.
  const bool was_active = go->activeInHierarchy();
  const Vector3 world_pos = position();
  const Quaternion world_rot = rotation();
  const Vector3 world_scale = lossyScale();

  Transform* old_parent = parent_;
  Scene* scene = go->scene();
  // Must run before parent_ changes, because Detach uses parent_ to decide which list to remove
  // this object from.
  Detach();
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    if (parent->gameObject()->scene() != scene) MoveToScene(this, parent->gameObject()->scene());
  } else if (scene) {
    scene->AddRoot(go);
  }

  if (world_position_stays) {
    set_position(world_pos);
    set_rotation(world_rot);
    if (parent) {
      const Vector3 ps = parent->lossyScale();
      // World scale 6 under a parent scale of 3 gives local 2. A zero parent axis gives 0 rather
      // than infinity or NaN.
      auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
      local_scale_ = Vector3{div(world_scale.x, ps.x), div(world_scale.y, ps.y), div(world_scale.z, ps.z)};
    } else {
      local_scale_ = world_scale;
    }
  }
  ParentChanged(old_parent, world_position_stays);

  NotifySubtree(this, true);
  if (old_parent && old_parent->IsAlive()) NotifySubtree(old_parent, false);
  if (parent) NotifySubtree(parent, false);

  // Read after the callbacks, so activation follows the state they leave behind.
  const bool now_active = go->activeInHierarchy();
  if (was_active && !now_active) detail::Lifecycle::Deactivate(go);
  if (!was_active && now_active) detail::Lifecycle::Activate(go);
}

void Transform::DetachChildren() {
  // SetParent erases each child from children_, so the loop needs its own copy.
  const auto kids = children_;
  for (Transform* c : kids) c->SetParent(nullptr, true);
}

std::string Transform::GetPath() const {
  std::string path = gameObject()->name();
  for (const Transform* t = parent_; t; t = t->parent_) path = t->gameObject()->name() + "/" + path;
  return path;
}

}  // namespace engine
