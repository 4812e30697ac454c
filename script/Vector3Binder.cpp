/*
 * Supplies the three-float vector's name, size and field order, against which
 * ValueTypeBinder::RegisterIn measures the managed struct.
 */
#include "script/Vector3Binder.h"

#include "platform/engine/math/vector3.h"
#include "script/detail/name_table.h"

namespace NV::Plugin::IL {
namespace {
constexpr std::string_view kComponents[] = {"x", "y", "z"};
// Three names times 4 bytes must give 12, so the component list covers the whole engine value.
static_assert(sizeof(engine::Vector3) == sizeof(kComponents) / sizeof(kComponents[0]) * sizeof(float));
}  // namespace

std::string_view Vector3Binder::ManagedName() const {
  return names::kVector3;
}
std::size_t Vector3Binder::HostSize() const {
  return sizeof(engine::Vector3);
}
std::span<const std::string_view> Vector3Binder::Components() const {
  return kComponents;
}

}  // namespace NV::Plugin::IL
