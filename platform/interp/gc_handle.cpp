/*
 * Hands out collector handles whose numbers are listed in a table shared with their registry, so
 * whichever side frees a handle first takes it off the list. ReleaseAll also closes the table,
 * after which surviving handles reset without calling the runtime.
 */
#include "platform/interp/gc_handle.h"

#include <utility>

namespace interp {

GcHandle::GcHandle(GcHandle&& other) noexcept
    : table_(std::move(other.table_)), handle_(std::exchange(other.handle_, 0)) {}

GcHandle& GcHandle::operator=(GcHandle&& other) noexcept {
  if (this != &other) {
    Reset();
    table_ = std::move(other.table_);
    handle_ = std::exchange(other.handle_, 0);
  }
  return *this;
}

void GcHandle::Reset() {
  // The erase count guards the free: a number no longer listed is not freed again.
  if (table_ && table_->open && table_->live.erase(handle_) > 0) mono_gchandle_free(handle_);
  table_.reset();
  handle_ = 0;
}

GcHandle HandleRegistry::Pin(MonoObject* object) {
  if (!object || !table_->open) return {};
  return Make(mono_gchandle_new(object, false));
}

GcHandle HandleRegistry::Watch(MonoObject* object) {
  if (!object || !table_->open) return {};
  return Make(mono_gchandle_new_weakref(object, false));
}

GcHandle HandleRegistry::Make(std::uint32_t handle) {
  table_->live.insert(handle);
  return GcHandle(table_, handle);
}

void HandleRegistry::ReleaseAll() {
  for (std::uint32_t h : table_->live) mono_gchandle_free(h);
  table_->live.clear();
  table_->open = false;
}

}  // namespace interp
