#include "shell/LoadingUI.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/skeleton_graphic.h"

namespace NV::GameLobby {

void LoadingUI::Fields(engine::FieldList<LoadingUI>& f) {
  f("goListSpineProgress", &LoadingUI::goListSpineProgress);
  f("goListProgressTriggerPos", &LoadingUI::goListProgressTriggerPos);
  f("spineNuko", &LoadingUI::spineNuko);
  f("posNukoStart", &LoadingUI::posNukoStart);
  f("posNukoEnd", &LoadingUI::posNukoEnd);
  f("imgProgress", &LoadingUI::imgProgress);
}

}  // namespace NV::GameLobby
