/*
 * Gives each object an id and a life record, and ends objects now or later. Destroy only queues a
 * request in the engine state, while DestroyImmediate acts within the call. DontDestroyOnLoad
 * moves a whole hierarchy to the persistent scene.
 */
#include "platform/engine/object.h"

#include <atomic>

#include "platform/engine/component.h"
#include "platform/engine/detail/engine_impl.h"
#include "platform/engine/detail/lifecycle.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"

namespace engine {
namespace {
// Atomic so that objects built on different threads get distinct ids; the first is 1.
std::atomic<int> g_last_id{0};
}

Object::Object() : Object(std::string()) {}
Object::Object(std::string name)
    : id_(++g_last_id), name_(std::move(name)), life_(std::make_shared<detail::ObjectLife>()) {}

Object::~Object() { MarkDestroyed(); }

std::string Object::ToString() const { return name() + " (" + std::string(TypeName()) + ")"; }

void Object::DestroyNow() { MarkDestroyed(); }

void Object::Destroy(Object* obj, float delay) {
  if (!engine::IsAlive(obj)) return;
  auto& d = EngineImpl();
  // A negative delay counts as zero. The due time is in game time.
  d.pending_destroys.push_back({Ref<Object>(obj), d.game_time + (delay > 0 ? delay : 0.0)});
}

void Object::DestroyImmediate(Object* obj) {
  if (!engine::IsAlive(obj)) return;
  obj->DestroyNow();
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (!engine::IsAlive(obj)) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go) return;  // assets are not part of any scene
  // Works on the root, so passing a child moves its parents and siblings too.
  GameObject* root = go->transform()->root()->gameObject();
  auto& d = EngineImpl();
  if (root->scene_ == d.persistent.get()) return;
  root->scene_->RemoveRoot(root);
  d.persistent->AddRoot(root);
  // Descendants follow their root.
  std::vector<Transform*> stack{root->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    // Each object holds its own scene pointer, so moving the root alone would leave descendants
    // pointing at the old scene.
    t->gameObject()->scene_ = d.persistent.get();
    for (Transform* c : t->children()) stack.push_back(c);
  }
}

}  // namespace engine
