/*
 * Gives ValueTypeBinder::RegisterIn the expected layout of the four-float vector: managed name,
 * byte size and ordered components.
 */
#include "script/Vector4Binder.h"

#include "platform/engine/math/vector4.h"
#include "script/detail/name_table.h"

namespace NV::Plugin::IL {
namespace {
constexpr std::string_view kComponents[] = {"x", "y", "z", "w"};
// Four floats must fill all 16 bytes; a component missing from the list would break this equality.
static_assert(sizeof(engine::Vector4) == sizeof(kComponents) / sizeof(kComponents[0]) * sizeof(float));
}  // namespace

std::string_view Vector4Binder::ManagedName() const {
  return names::kVector4;
}
std::size_t Vector4Binder::HostSize() const {
  return sizeof(engine::Vector4);
}
std::span<const std::string_view> Vector4Binder::Components() const {
  return kComponents;
}

}  // namespace NV::Plugin::IL
