#pragma once
// Makes the UI root and the panels, and keeps the table of panel classes.
//
// A panel class is found by its template path, which each concrete class declares as its own constant
// `uiResource` and registers here, with its component type name, once at start-up (its folder's type
// table does it). A class that did not register its own path is not found, even when a base class
// did. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "framework/IUIPanel.h"
#include "framework/Singleton.h"
#include "platform/engine/component_registry.h"

namespace RLFramework {

class IUIRoot;
class UGUIPanel;

class IUIFactory {
 public:
  virtual ~IUIFactory() = default;
  // A root built and initialised for the orientation; the caller owns it.
  virtual std::unique_ptr<IUIRoot> CreateUIRoot(bool isLandscape) = 0;
  // A new, initialised panel of exactly the class `type` (named `className` in messages), or null.
  virtual IUIPanel* CreateUIPanel(std::type_index type, std::string_view className) = 0;
  template <typename T>
  IUIPanel* CreateUIPanel() {
    return CreateUIPanel(typeid(T), detail::SimpleClassName(typeid(T)));
  }
  // Destroys the panel's object at once.
  virtual void ReleaseUIPanelObject(IUIPanel* panel) = 0;
  virtual void Release() = 0;
};

class UGUIFactory : public IUIFactory {
 public:
  std::unique_ptr<IUIRoot> CreateUIRoot(bool isLandscape) override;
  // Reads the class's registered template path; loads the template from the packaged resources; copies it
  // at the root of the current scene; takes the copy's panel component of exactly that class and calls
  // its `Init` with the copy. Null when the path is empty or unregistered, when there is no template, or
  // when the copy carries no such component (the copy is then destroyed at once, so nothing is left
  // behind).
  IUIPanel* CreateUIPanel(std::type_index type, std::string_view className) override;
  using IUIFactory::CreateUIPanel;
  void ReleaseUIPanelObject(IUIPanel* panel) override;
  // Nothing to release.
  void Release() override {}

  // Registers T as a panel class: its component type `typeName` for templates, and its own template path
  // `uiResource`. Registering the same again is a no-op; returns whether the component type is
  // registered under that name.
  template <typename T>
  requires std::is_base_of_v<UGUIPanel, T>
  static bool RegisterPanel(std::string typeName, std::string_view uiResource) {
    SetUIResource(typeid(T), uiResource);
    return engine::ComponentRegistry::Register<T>(std::move(typeName));
  }
  // The template path registered for exactly `type`; empty when none.
  static std::string UIResourceOf(std::type_index type);

 private:
  static void SetUIResource(std::type_index type, std::string_view uiResource);
};

}  // namespace RLFramework
