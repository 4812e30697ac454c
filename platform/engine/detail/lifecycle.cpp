/*
 * Drives behaviours through Awake, OnEnable, Start, OnDisable and OnDestroy as objects and
 * components are activated, toggled or destroyed. Per-behaviour flags record which callbacks have
 * run, and they are set before the callback so that re-entrant calls don't repeat it. Becoming
 * live puts a behaviour on the engine's start queue, which RunStarts drains later. Callbacks may
 * destroy or deactivate what is being walked, so the walks use snapshots of weak handles and test
 * them again after each call.
 */
#include "platform/engine/detail/lifecycle.h"

#include <algorithm>

#include "platform/engine/detail/engine_impl.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/transform.h"

namespace engine::detail {
namespace {

// Snapshot of an object's behaviours, so callbacks may add or remove components safely.
std::vector<Ref<MonoBehaviour>> BehavioursOf(GameObject* go) {
  std::vector<Ref<MonoBehaviour>> out;
  for (auto* mb : go->GetComponents<MonoBehaviour>()) out.emplace_back(mb);
  return out;
}

std::vector<Ref<GameObject>> ChildrenOf(GameObject* go) {
  std::vector<Ref<GameObject>> out;
  for (Transform* t : go->transform()->children()) out.emplace_back(t->gameObject());
  return out;
}

}  // namespace

void Lifecycle::Queue(MonoBehaviour* mb) {
  // Keeps a behaviour from being queued twice, for example when it is disabled and enabled again
  // before its Start has run.
  if (mb->start_called_ || mb->start_queued_) return;
  mb->start_queued_ = true;
  EngineImpl().start_queue.emplace_back(mb);
}


void Lifecycle::ComponentAdded(GameObject* go, MonoBehaviour* mb) {
  if (!go->activeInHierarchy()) return;
  Ref<MonoBehaviour> ref(mb);
  mb->awake_called_ = true;
  InvokeShielded(mb, "Awake", [mb] { mb->Awake(); });
  // Awake may have changed everything tested here. If it sets enabled to false and then true,
  // EnabledChanged has already run OnEnable and set live_, so going on would run OnEnable twice.
  if (!ref || !go->activeInHierarchy() || !mb->enabled() || mb->live_) return;
  mb->live_ = true;
  InvokeShielded(mb, "OnEnable", [mb] { mb->OnEnable(); });
  if (ref) Queue(mb);
}

void Lifecycle::Activate(GameObject* go) {
  Ref<GameObject> self(go);
  for (auto& r : BehavioursOf(go)) {
    MonoBehaviour* mb = r.get();
    // If a callback deactivates or destroys the object, the rest of the walk is dropped;
    // behaviours not yet woken keep awake_called_ false and can wake on a later activation.
    if (!self || !go->activeInHierarchy()) return;
    if (!mb) continue;  // destroyed by an earlier callback; the others still wake
    if (!mb->awake_called_) {
      mb->awake_called_ = true;
      InvokeShielded(mb, "Awake", [mb] { mb->Awake(); });
    }
    if (!r || !self || !go->activeInHierarchy()) continue;
    if (mb->enabled() && !mb->live_) {
      mb->live_ = true;
      InvokeShielded(mb, "OnEnable", [mb] { mb->OnEnable(); });
      if (r) Queue(mb);
    }
  }
  for (auto& c : ChildrenOf(go)) {
    if (!self || !go->activeInHierarchy()) return;
    // A child switched off itself stays inactive whatever its parent does, so its whole branch is
    // skipped.
    if (c && c->activeSelf()) Activate(c.get());
  }
}

void Lifecycle::Deactivate(GameObject* go) {
  Ref<GameObject> self(go);
  auto& d = EngineImpl();
  for (auto& r : BehavioursOf(go)) {
    MonoBehaviour* mb = r.get();
    if (!mb) continue;
    // Stops routines even for behaviours that aren't live, because a disabled behaviour keeps its
    // routines running until its object goes inactive.
    d.StopRoutinesOf(mb);
    if (mb->live_) {
      mb->live_ = false;
      InvokeShielded(mb, "OnDisable", [mb] { mb->OnDisable(); });
    }
  }
  if (!self) return;
  for (auto& c : ChildrenOf(go))
    if (c && c->activeSelf()) Deactivate(c.get());
}

void Lifecycle::EnabledChanged(MonoBehaviour* mb, bool on) {
  GameObject* go = mb->gameObject();
  // Before Awake only the flag changes; Activate reads it later and decides then whether to run
  // OnEnable.
  if (!go || !mb->awake_called_ || !go->activeInHierarchy() || !mb->IsAlive()) return;
  if (on && !mb->live_) {
    mb->live_ = true;
    InvokeShielded(mb, "OnEnable", [mb] { mb->OnEnable(); });
    if (mb->IsAlive()) Queue(mb);
  } else if (!on && mb->live_) {
    mb->live_ = false;
    InvokeShielded(mb, "OnDisable", [mb] { mb->OnDisable(); });
  }
}

void Lifecycle::RunStarts() {
  auto& d = EngineImpl();
  // Components queued by a Start wait for the next pass.
  std::vector<Ref<MonoBehaviour>> batch;
  batch.swap(d.start_queue);
  for (auto& r : batch) {
    MonoBehaviour* mb = r.get();
    if (!mb) continue;
    // Cleared before the checks below, so a behaviour dropped here because it is disabled can
    // enter the queue again.
    mb->start_queued_ = false;
    if (mb->start_called_) continue;
    if (!mb->live_) continue;  // queued again when it is next enabled
    // Set before the call, so a Start that throws is not retried.
    mb->start_called_ = true;
    InvokeShielded(mb, "Start", [mb] { mb->Start(); });
  }
}

void Lifecycle::DestroyComponent(Component* c) {
  if (!c->IsAlive()) return;
  GameObject* go = c->gameObject();
  // A living object must keep its transform, since the hierarchy walks here dereference it without
  // a null check.
  if (dynamic_cast<Transform*>(c) && go && go->IsAlive()) {
    Debug::LogError("Can't destroy the transform of " + go->ToString() + "; destroy the object instead");
    return;
  }
  if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) {
    EngineImpl().StopRoutinesOf(mb);
    if (mb->live_) {
      mb->live_ = false;
      InvokeShielded(mb, "OnDisable", [mb] { mb->OnDisable(); });
    }
    if (mb->awake_called_) InvokeShielded(mb, "OnDestroy", [mb] { mb->OnDestroy(); });
  }
  // Marked only after OnDisable and OnDestroy, so handles to the component still resolve inside
  // both.
  c->MarkDestroyed();
  if (go) go->RemoveComponent(c);
}

void Lifecycle::DestroyGameObject(GameObject* go) {
  if (!go->IsAlive()) return;
  auto& d = EngineImpl();
  Ref<GameObject> self(go);
  // Runs while the subtree is still alive, so OnDisable can use handles to it; OnDisable may also
  // destroy the object itself, hence the check that follows.
  if (go->activeInHierarchy()) Deactivate(go);
  if (!self) return;

  // Collect the subtree, parents before children.
  std::vector<Ref<GameObject>> subtree;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    subtree.emplace_back(g);
    const auto& kids = g->transform()->children();
    // Pushed in reverse because the stack pops the last entry first: with two children, the first
    // and its descendants are collected before the second.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  // Handles read null from here on, also inside OnDestroy.
  std::vector<GameObject*> dying;
  for (auto& r : subtree)
    if (GameObject* g = r.get()) dying.push_back(g);
  // The whole subtree is marked before the first OnDestroy, so no callback finds a parent or child
  // that still looks alive.
  for (GameObject* g : dying) g->MarkDestroyed();
  for (GameObject* g : dying) {
    for (auto& c : g->components_) {
      if (auto* mb = dynamic_cast<MonoBehaviour*>(c.get()); mb && mb->IsAlive()) {
        d.StopRoutinesOf(mb);
        if (mb->awake_called_) InvokeShielded(mb, "OnDestroy", [mb] { mb->OnDestroy(); });
      }
    }
  }
  // Components are marked in a separate pass, after every OnDestroy, because the loop above skips
  // those no longer alive.
  for (GameObject* g : dying)
    for (auto& c : g->components_) c->MarkDestroyed();

  Transform* t = go->transform();
  Transform* parent = t->parent();
  // The parent was read beforehand because the link is cleared here, and it is notified only once
  // the child has left.
  t->Detach();
  t->parent_ = nullptr;
  if (parent && parent->IsAlive()) {
    for (auto* mb : parent->gameObject()->GetComponents<MonoBehaviour>())
      if (mb->awakeCalled())
        InvokeShielded(mb, "OnTransformChildrenChanged", [mb] { mb->OnTransformChildrenChanged(); });
  }
  // Free memory only after the destroy step: the object may be running a callback right now.
  for (GameObject* g : dying) {
    // Each descendant has its own owning entry in the map, so moving only the root would leave the
    // others there.
    auto it = d.objects.find(g->GetInstanceID());
    if (it != d.objects.end()) {
      d.graveyard.push_back(std::move(it->second));
      d.objects.erase(it);
    }
  }
}

}  // namespace engine::detail
