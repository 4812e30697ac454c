/*
 * Links type names to their classes: the four alert panels go to the UI factory together with
 * their template paths, the strip to the component registry by name alone.
 */
#include "parents/PopupTypes.h"

#include "framework/UGUIFactory.h"
#include "parents/DivertAlertUI.h"
#include "parents/DivertTolvikAlertUI.h"
#include "parents/EvaluateCommentAlertUI.h"
#include "parents/EvaluateRoastAlertUI.h"
#include "parents/PlusAppListMono.h"
#include "platform/engine/component_registry.h"

namespace NV::GameLobby {

void RegisterPopupTypes() {
  using RLFramework::UGUIFactory;
  UGUIFactory::RegisterPanel<DivertAlertUI>("DivertAlertUI", DivertAlertUI::uiResource);
  UGUIFactory::RegisterPanel<DivertTolvikAlertUI>("DivertTolvikAlertUI", DivertTolvikAlertUI::uiResource);
  UGUIFactory::RegisterPanel<EvaluateCommentAlertUI>("EvaluateCommentAlertUI",
                                                     EvaluateCommentAlertUI::uiResource);
  UGUIFactory::RegisterPanel<EvaluateRoastAlertUI>("EvaluateRoastAlertUI", EvaluateRoastAlertUI::uiResource);
  // The string equals what PlusAppListMono::TypeName() returns, so a rename has to touch both.
  engine::ComponentRegistry::Register<PlusAppListMono>("PlusAppListMono");
}

}  // namespace NV::GameLobby
