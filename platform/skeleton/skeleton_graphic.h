#pragma once
// A skeleton shown as a UI graphic: registered as "SkeletonGraphic". It takes part in the canvas like any
// graphic (drawing order, raycasts by its rectangle, colour fades); its mesh is in its rect transform's
// local space and is tinted by the graphic's draw colour.
#include <string>
#include <string_view>

#include "platform/engine/serialization.h"
#include "platform/engine/ui/graphic.h"
#include "platform/skeleton/skeleton_player.h"

namespace skeleton {

class SkeletonGraphic : public engine::Graphic, public SkeletonPlayer {
 public:
  SkeletonGraphic() = default;
  std::string_view TypeName() const override { return "SkeletonGraphic"; }

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  static void Fields(engine::FieldList<SkeletonGraphic>& f);

 protected:
  engine::Color MeshTint() const override { return drawColor(); }
  std::string DescribeOwner() const override { return ToString(); }
};

}  // namespace skeleton
