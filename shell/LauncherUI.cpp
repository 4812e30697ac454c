#include "shell/LauncherUI.h"

#include "platform/engine/ui/button.h"
#include "platform/skeleton/skeleton_graphic.h"

namespace NV::GameLobby {

void LauncherUI::Fields(engine::FieldList<LauncherUI>& f) {
  f("SpineLauncher", &LauncherUI::SpineLauncher);
  f("SpineBtnPlay", &LauncherUI::SpineBtnPlay);
  f("BtnSpine", &LauncherUI::BtnSpine);
  f("BtnScreen", &LauncherUI::BtnScreen);
}

}  // namespace NV::GameLobby
