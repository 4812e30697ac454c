/*
 * Registers the gate as a component and the two panels with the panel factory, by type name.
 */
#include "parents/ParentsTypes.h"

#include "framework/UGUIFactory.h"
#include "parents/ParentCenterUI.h"
#include "parents/ParentsCenterGameListUI.h"
#include "parents/ParentsVerifyUI.h"
#include "platform/engine/component_registry.h"

namespace NV::GameLobby {

void RegisterParentsTypes() {
  using RLFramework::UGUIFactory;
  // Document type name (and template path) beside each class.
  engine::ComponentRegistry::Register<ParentsVerifyUI>("ParentsVerifyUI");
  // Panels also pass their template path, taken from the class's own constant so that both stay in
  // step.
  UGUIFactory::RegisterPanel<ParentCenterUI>("ParentCenterUI", ParentCenterUI::uiResource);
  UGUIFactory::RegisterPanel<ParentsCenterGameListUI>("ParentsCenterGameListUI",
                                                      ParentsCenterGameListUI::uiResource);
}

}  // namespace NV::GameLobby
