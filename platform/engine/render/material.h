#pragma once
// A material: a shader name, a colour and textures by property name ("_MainTex" is the main texture).
// There is no GPU side; whoever draws reads the values. Copies are independent: a renderer's own
// instance (`MeshRenderer::material`) never changes the shared material it came from. Main thread.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/math/color.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/object.h"

namespace engine {

class Material final : public Object {
 public:
  explicit Material(std::string shaderName = "Unlit/Texture");
  // A new material with `source`'s values, named "<source name> (Instance)".
  static std::shared_ptr<Material> CopyOf(const Material& source);
  std::string_view TypeName() const override { return "Material"; }

  static constexpr const char* kMainTex = "_MainTex";

  const std::string& shaderName() const { return shader_; }
  Color color{1, 1, 1, 1};

  // The texture of `property`; null when none is set.
  std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;
  // Sets or, with null, clears the texture of `property`.
  void SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture);
  std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(kMainTex); }
  void set_mainTexture(std::shared_ptr<Texture2D> texture) { SetTexture(kMainTex, std::move(texture)); }

 private:
  std::string shader_;
  std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
};

}  // namespace engine
