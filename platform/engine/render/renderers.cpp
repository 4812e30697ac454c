/*
 * Switches a mesh renderer between a shared material and its own instance.
 */
#include "platform/engine/render/renderers.h"

#include <utility>

namespace engine {

void MeshRenderer::set_sharedMaterial(std::shared_ptr<Material> material) {
  shared_ = std::move(material);
  // Without this, material() would go on returning the instance of the previous material.
  instance_.reset();
}

const std::shared_ptr<Material>& MeshRenderer::material() {
  if (!instance_) {
    instance_ = shared_ ? Material::CopyOf(*shared_) : std::make_shared<Material>();
    // From here on sharedMaterial() returns the instance too.
    shared_ = instance_;
  }
  return instance_;
}

void MeshRenderer::set_material(std::shared_ptr<Material> material) {
  instance_ = std::move(material);
  shared_ = instance_;
}

}  // namespace engine
