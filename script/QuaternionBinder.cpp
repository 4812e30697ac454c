/*
 * Describes the quaternion to the value type binder by its managed name, its host size and its
 * component names in order.
 */
#include "script/QuaternionBinder.h"

#include "platform/engine/math/quaternion.h"
#include "script/detail/name_table.h"

namespace NV::Plugin::IL {
namespace {
constexpr std::string_view kComponents[] = {"x", "y", "z", "w"};
// Four names times a 4-byte float make 16 bytes; padding or an extra member in the engine type
// stops the build.
static_assert(sizeof(engine::Quaternion) == sizeof(kComponents) / sizeof(kComponents[0]) * sizeof(float));
}  // namespace

std::string_view QuaternionBinder::ManagedName() const {
  return names::kQuaternion;
}
std::size_t QuaternionBinder::HostSize() const {
  return sizeof(engine::Quaternion);
}
std::span<const std::string_view> QuaternionBinder::Components() const {
  return kComponents;
}

}  // namespace NV::Plugin::IL
