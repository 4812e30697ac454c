/*
 * Runs managed enumerators as engine routines and ties each managed Coroutine to its engine handle
 * through an integer id. Start stores a record under a new id and writes that id into the managed
 * object; Find reads it back, and the stop calls go through the record to its owner. Records of
 * finished routines stay until a later Start prunes them or Clear empties the table.
 */
#include "script/RoutineTable.h"

#include <algorithm>

#include "script/CoroutineAdapter.h"
#include "script/ScriptDomain.h"

namespace NV::Plugin::IL {

MonoObject* RoutineTable::Start(engine::MonoBehaviour& owner, MonoObject* enumerator,
                                engine::Coroutine* started) {
  // One handle shared by the adaptor and the record, so StopEnumerator can still compare the
  // target.
  auto handle = std::make_shared<interp::GcHandle>(domain_.interp().handles().Pin(enumerator));
  auto adaptor = std::make_shared<CoroutineAdapter::Adaptor>(domain_, handle,
                                                             engine::Ref<engine::MonoBehaviour>(&owner));
  engine::Coroutine routine = owner.StartCoroutine(CoroutineAdapter::Run(std::move(adaptor)));
  if (started) *started = routine;
  if (!routine.state()) return nullptr;
  // The limit becomes twice the survivors: 300 left give 600, 10 left give 256.
  if (records_.size() >= prune_at_) {
    std::erase_if(records_, [](const auto& kv) { return kv.second.coroutine.IsDone(); });
    prune_at_ = std::max<std::size_t>(256, records_.size() * 2);
  }
  const int id = ++next_id_;
  records_.emplace(id, Record{routine, handle, engine::Ref<engine::MonoBehaviour>(&owner)});
  MonoObject* managed = mono_object_new(domain_.interp().mono(), domain_.api().coroutine);
  if (managed) mono_field_set_value(managed, domain_.api().coroutine_id, const_cast<int*>(&id));
  return managed;
}

engine::Coroutine RoutineTable::Find(MonoObject* coroutine) const {
  if (!coroutine) return {};
  // Ids start at 1, so 0 finds no record.
  int id = 0;
  mono_field_get_value(coroutine, domain_.api().coroutine_id, &id);
  auto it = records_.find(id);
  return it == records_.end() ? engine::Coroutine() : it->second.coroutine;
}

void RoutineTable::StopAll() {
  for (auto& [id, r] : records_)
    if (engine::MonoBehaviour* owner = r.owner.get(); owner && !r.coroutine.IsDone())
      owner->StopCoroutine(r.coroutine);
}

void RoutineTable::StopEnumerator(engine::MonoBehaviour& owner, MonoObject* enumerator) {
  for (auto& [id, r] : records_)
    if (r.owner.get() == &owner && !r.coroutine.IsDone() && r.enumerator->Target() == enumerator)
      owner.StopCoroutine(r.coroutine);
}

}  // namespace NV::Plugin::IL
