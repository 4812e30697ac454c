#pragma once
// A skeleton shown by a scene object (outside the UI): registered as "SkeletonAnimation".
#include <string>
#include <string_view>

#include "platform/engine/math/color.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"
#include "platform/skeleton/skeleton_player.h"

namespace skeleton {

class SkeletonAnimation : public engine::MonoBehaviour, public SkeletonPlayer {
 public:
  SkeletonAnimation() = default;
  std::string_view TypeName() const override { return "SkeletonAnimation"; }

  // Multiplied into the mesh.
  engine::Color color() const { return color_; }
  void set_color(engine::Color color) { color_ = color; }

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  static void Fields(engine::FieldList<SkeletonAnimation>& f);

 protected:
  engine::Color MeshTint() const override { return color_; }
  std::string DescribeOwner() const override { return ToString(); }

 private:
  engine::Color color_ = engine::Color::white();
};

}  // namespace skeleton
