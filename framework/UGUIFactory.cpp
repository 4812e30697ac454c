/*
 * Turns a panel class's type into a live panel: the type looks up a template path in a
 * process-wide table, the path loads a prefab, the prefab is copied, and the matching component on
 * the copy is initialised. Registration has to come first, since an unknown type yields an empty
 * path and so no panel.
 */
#include "framework/UGUIFactory.h"

#include <typeinfo>

#include "framework/UGUIPanel.h"
#include "framework/UGUIRoot.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/prefab.h"
#include "platform/engine/resources.h"

namespace RLFramework {
namespace {

// Process-wide, like the component registry the same registrations fill.
std::map<std::type_index, std::string>& PanelTable() {
  // Never freed, so static initialisers can register through it at start-up and code running at
  // exit can still read it.
  static auto* table = new std::map<std::type_index, std::string>();
  return *table;
}

}  // namespace

std::unique_ptr<IUIRoot> UGUIFactory::CreateUIRoot(bool isLandscape) {
  auto root = std::make_unique<UGUIRoot>();
  root->Init(isLandscape);
  return root;
}

IUIPanel* UGUIFactory::CreateUIPanel(std::type_index type, std::string_view /*className*/) {
  const std::string path = UIResourceOf(type);
  if (path.empty()) return nullptr;
  const auto prefab = engine::Resources::Load<engine::Prefab>(path);
  if (!prefab) return nullptr;
  engine::GameObject* copy = engine::Instantiate(*prefab);
  if (copy == nullptr) return nullptr;
  UGUIPanel* panel = nullptr;
  for (UGUIPanel* candidate : copy->GetComponents<UGUIPanel>()) {
    // The dynamic type must equal the request: a component of a class derived from `type` does not
    // match.
    if (std::type_index(typeid(*candidate)) == type) {
      panel = candidate;
      break;
    }
  }
  if (panel == nullptr) {
    engine::Object::DestroyImmediate(copy);
    return nullptr;
  }
  panel->Init(copy);
  return panel;
}

void UGUIFactory::ReleaseUIPanelObject(IUIPanel* panel) {
  if (panel == nullptr) return;
  engine::Object::DestroyImmediate(panel->PanelObj());
}

std::string UGUIFactory::UIResourceOf(std::type_index type) {
  const auto& table = PanelTable();
  const auto it = table.find(type);
  return it == table.end() ? std::string() : it->second;
}

void UGUIFactory::SetUIResource(std::type_index type, std::string_view uiResource) {
  // The last registration wins: a second path for the same type replaces the first.
  PanelTable()[type] = std::string(uiResource);
}

}  // namespace RLFramework
