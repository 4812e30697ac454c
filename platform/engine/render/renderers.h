#pragma once
// Renderers of scene objects outside the UI: a sprite renderer shows a sprite, a mesh renderer draws
// with a material. They hold what is shown; nothing here rasterises (the UI renderer draws the canvas).
//
// `MeshRenderer::material()` is the renderer's own instance: made on first use as a copy of the shared
// material (or a fresh default one), so changing it touches no other renderer; `sharedMaterial` is the
// material as assigned. Main thread.
#include <memory>
#include <string_view>

#include "platform/engine/math/color.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/render/material.h"

namespace engine {

class Renderer : public Behaviour {
 public:
  std::string_view TypeName() const override { return "Renderer"; }
  int sortingOrder = 0;
};

class SpriteRenderer final : public Renderer {
 public:
  std::string_view TypeName() const override { return "SpriteRenderer"; }

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void set_sprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  Color color{1, 1, 1, 1};

 private:
  std::shared_ptr<Sprite> sprite_;
};

class MeshRenderer final : public Renderer {
 public:
  std::string_view TypeName() const override { return "MeshRenderer"; }

  const std::shared_ptr<Material>& sharedMaterial() const { return shared_; }
  void set_sharedMaterial(std::shared_ptr<Material> material);
  // The renderer's own material instance, made on first use.
  const std::shared_ptr<Material>& material();
  void set_material(std::shared_ptr<Material> material);

 private:
  std::shared_ptr<Material> shared_;
  std::shared_ptr<Material> instance_;
};

}  // namespace engine
