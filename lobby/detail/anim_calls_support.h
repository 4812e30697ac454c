#pragma once
// What the animation script calls share: object lookups under the helpers' missing-object rule, script
// delegates held as callbacks, and the per-domain handle tables of tweens and track entries. Internal to
// lobby/ (AnimationScriptCalls).
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include <mono/metadata/object.h>

#include "platform/engine/log.h"
#include "platform/skeleton/track_entry.h"
#include "platform/tween/tween.h"
#include "script/ScriptCallSupport.h"
#include "script/ScriptDelegate.h"

namespace NV::GameLobby::anim_calls {

namespace il = NV::Plugin::IL;

// The object `id` names, or null; never raises (the helpers' missing-object rule).
template <typename T>
inline T* Find(std::int32_t id) {
  il::ScriptDomain* d = il::ScriptDomain::Current();
  return d && id != 0 ? dynamic_cast<T*>(d->objects().Find(id)) : nullptr;
}

// The object behind a wrapper's own id: a NullReferenceException for a destroyed one, as every wrapper
// member raises.
template <typename T>
inline T* Need(std::int32_t id, std::string_view what) {
  return il::detail::ResolveForCaller<T>(id, what);
}

inline MonoObject* Managed(engine::Object* o) {
  il::ScriptDomain* d = il::ScriptDomain::Current();
  return d && engine::IsAlive(o) ? d->objects().ToManaged(o) : nullptr;
}

inline void LogFailure(std::string_view what, const interp::InvokeResult& r) {
  if (!r.ok()) engine::Debug::LogError("[Anim] a script " + std::string(what) + " failed: " + r.error);
}

// A script delegate as a shared callback target; null for a null delegate.
inline std::shared_ptr<il::ScriptDelegate> Hold(MonoObject* delegate) {
  il::ScriptDomain* d = il::detail::CallDomain();
  if (!d || !delegate) return nullptr;
  return std::make_shared<il::ScriptDelegate>(*d, delegate);
}

inline std::function<void()> Action(MonoObject* delegate, std::string_view what) {
  auto held = Hold(delegate);
  if (!held) return nullptr;
  return [held, name = std::string(what)] {
    // Empty once the town's domain has gone.
    if (*held) LogFailure(name, held->Invoke());
  };
}

using AnyTween = std::variant<tween::Tweener, tween::Sequence>;
inline bool IsSpent(const AnyTween& t) {
  return std::visit([](const auto& x) { return !x.IsActive(); }, t);
}
inline bool IsSpent(const std::weak_ptr<skeleton::TrackEntry>& e) {
  auto entry = e.lock();
  return !entry || entry->isDisposed();
}

// Handles are numbers, as scripts hold them; each belongs to the domain that received it.
template <typename T>
class HandleTable {
 public:
  int Add(T value) {
    il::ScriptDomain* d = il::ScriptDomain::Current();
    if (!d) return 0;
    if (rows_.size() >= prune_at_) Prune();
    const int handle = ++last_;
    rows_.emplace(handle, Row{d->id(), std::move(value)});
    return handle;
  }
  // Null for 0, an unknown handle or one of another domain.
  T* Get(int handle) {
    il::ScriptDomain* d = il::ScriptDomain::Current();
    auto it = rows_.find(handle);
    if (!d || it == rows_.end() || it->second.domain != d->id()) return nullptr;
    return &it->second.value;
  }

 private:
  struct Row {
    int domain = 0;
    T value;
  };
  void Prune() {
    il::ScriptDomain* d = il::ScriptDomain::Current();
    std::erase_if(
        rows_, [&](const auto& kv) { return !d || kv.second.domain != d->id() || IsSpent(kv.second.value); });
    prune_at_ = std::max<std::size_t>(256, rows_.size() * 2);
  }
  std::unordered_map<int, Row> rows_;
  int last_ = 0;
  std::size_t prune_at_ = 256;
};

inline HandleTable<AnyTween>& Tweens() {
  static HandleTable<AnyTween> table;
  return table;
}
inline HandleTable<std::weak_ptr<skeleton::TrackEntry>>& Entries() {
  static HandleTable<std::weak_ptr<skeleton::TrackEntry>> table;
  return table;
}

inline int HoldTween(AnyTween t) {
  const bool empty = std::visit([](const auto& x) { return !x; }, t);
  return empty ? 0 : Tweens().Add(std::move(t));
}

inline const tween::Tween* TweenOf(int handle) {
  AnyTween* t = Tweens().Get(handle);
  return t ? std::visit([](const auto& x) -> const tween::Tween* { return &x; }, *t) : nullptr;
}

inline std::shared_ptr<skeleton::TrackEntry> EntryOf(int handle) {
  auto* e = Entries().Get(handle);
  return e ? e->lock() : nullptr;
}

inline int HoldEntry(const std::shared_ptr<skeleton::TrackEntry>& entry) {
  return entry ? Entries().Add(entry) : 0;
}

}  // namespace NV::GameLobby::anim_calls
