#pragma once
// Script iterators run as engine routines, and the managed Coroutine handles scripts hold for them.
#include <cstddef>
#include <memory>
#include <unordered_map>

#include <mono/metadata/object.h>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/routine.h"
#include "platform/interp/gc_handle.h"

namespace NV::Plugin::IL {

class ScriptDomain;

class RoutineTable {
 public:
  explicit RoutineTable(ScriptDomain& domain) : domain_(domain) {}
  RoutineTable(const RoutineTable&) = delete;
  RoutineTable& operator=(const RoutineTable&) = delete;

  // Starts `enumerator` (a managed IEnumerator) as a routine of `owner`: it runs at once up to its first
  // yield. Returns the managed Coroutine for it; null when the engine did not start it (an inactive or
  // destroyed owner, reported by the engine). `started` receives the engine's handle.
  MonoObject* Start(engine::MonoBehaviour& owner, MonoObject* enumerator,
                    engine::Coroutine* started = nullptr);
  // The engine's handle behind a managed Coroutine; a done handle when it is unknown.
  engine::Coroutine Find(MonoObject* coroutine) const;
  // Stops the routines of `owner` that step `enumerator`.
  void StopEnumerator(engine::MonoBehaviour& owner, MonoObject* enumerator);

  // Stops every routine still running (their owners may be objects the domain does not destroy).
  void StopAll();

  std::size_t size() const { return records_.size(); }
  void Clear() { records_.clear(); }

 private:
  struct Record {
    engine::Coroutine coroutine;
    std::shared_ptr<interp::GcHandle> enumerator;
    engine::Ref<engine::MonoBehaviour> owner;
  };
  ScriptDomain& domain_;
  std::unordered_map<int, Record> records_;
  int next_id_ = 0;
  std::size_t prune_at_ = 256;
};

}  // namespace NV::Plugin::IL
