/*
 * Keeps a material's textures by property name, where an absent entry and a null texture mean the
 * same, and copies materials.
 */
#include "platform/engine/render/material.h"

#include <utility>

namespace engine {

Material::Material(std::string shaderName) : shader_(std::move(shaderName)) {
  set_name("Material");
}

std::shared_ptr<Material> Material::CopyOf(const Material& source) {
  auto copy = std::make_shared<Material>(source.shader_);
  copy->color = source.color;
  // The map is the copy's own but its pointers are shared: setting a texture on the copy leaves
  // the source alone, while changing a texture's pixels shows in both.
  copy->textures_ = source.textures_;
  copy->set_name(source.name() + " (Instance)");
  return copy;
}

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view property) const {
  const auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture) {
  if (!texture) {
    if (const auto it = textures_.find(property); it != textures_.end()) textures_.erase(it);
    return;
  }
  textures_[std::string(property)] = std::move(texture);
}

}  // namespace engine
