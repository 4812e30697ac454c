#pragma once
// Managed objects held from C++.
//
// The collector moves objects, so C++ never keeps a `MonoObject*` beyond the call that handed it over;
// it keeps a `GcHandle` instead. Every handle belongs to the registry of one domain, which frees all of
// them before the domain is unloaded: from then on the handles of that domain read null and free nothing,
// so a component that outlives its town can never reach into an unloaded domain.
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include <mono/metadata/object.h>

namespace interp {

namespace detail {
// Shared by a registry and its handles: the live handle numbers, and whether the domain is still there.
struct HandleTable {
  bool open = true;
  std::unordered_set<std::uint32_t> live;
};
}  // namespace detail

class GcHandle {
 public:
  GcHandle() = default;
  GcHandle(GcHandle&& other) noexcept;
  GcHandle& operator=(GcHandle&& other) noexcept;
  GcHandle(const GcHandle&) = delete;
  GcHandle& operator=(const GcHandle&) = delete;
  ~GcHandle() { Reset(); }

  // The object; null when the handle is empty, its domain has gone, or (for a weak handle) the object was
  // collected.
  MonoObject* Target() const { return table_ && table_->open ? mono_gchandle_get_target(handle_) : nullptr; }
  // True while the handle names an object of a domain that is still loaded (it may still have been
  // collected, for a weak handle).
  bool IsSet() const { return table_ && table_->open; }
  // Frees the handle now; the handle is empty afterwards.
  void Reset();

 private:
  friend class HandleRegistry;
  GcHandle(std::shared_ptr<detail::HandleTable> table, std::uint32_t handle)
      : table_(std::move(table)), handle_(handle) {}

  std::shared_ptr<detail::HandleTable> table_;
  std::uint32_t handle_ = 0;
};

// The handles of one domain.
class HandleRegistry {
 public:
  HandleRegistry() : table_(std::make_shared<detail::HandleTable>()) {}
  HandleRegistry(const HandleRegistry&) = delete;
  HandleRegistry& operator=(const HandleRegistry&) = delete;
  ~HandleRegistry() { ReleaseAll(); }

  // A strong handle: keeps `object` alive. Empty for a null object or after ReleaseAll.
  GcHandle Pin(MonoObject* object);
  // A weak handle: reads null once `object` has been collected.
  GcHandle Watch(MonoObject* object);

  // Handles given out and not yet freed.
  std::size_t size() const { return table_->live.size(); }
  // Frees every handle; handles given out read null from now on and new ones come out empty.
  void ReleaseAll();

 private:
  GcHandle Make(std::uint32_t handle);
  std::shared_ptr<detail::HandleTable> table_;
};

}  // namespace interp
