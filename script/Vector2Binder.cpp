/*
 * Describes the two-float vector to ValueTypeBinder::RegisterIn, which compares this name, size
 * and component list with the managed struct.
 */
#include "script/Vector2Binder.h"

#include "platform/engine/math/vector2.h"
#include "script/detail/name_table.h"

namespace NV::Plugin::IL {
namespace {
constexpr std::string_view kComponents[] = {"x", "y"};
// Two floats make 8 bytes, so padding or an extra engine member stops the build.
static_assert(sizeof(engine::Vector2) == sizeof(kComponents) / sizeof(kComponents[0]) * sizeof(float));
}  // namespace

std::string_view Vector2Binder::ManagedName() const {
  return names::kVector2;
}
std::size_t Vector2Binder::HostSize() const {
  return sizeof(engine::Vector2);
}
std::span<const std::string_view> Vector2Binder::Components() const {
  return kComponents;
}

}  // namespace NV::Plugin::IL
