#pragma once
// One layer of the UI root: the stack of its open panels, bottom first, and the show-flag rules that
// opening and closing apply to the panels below.
//
// Opening a panel (nothing when the stack already holds it):
//   CloseOther: every panel of the layer, top first, gets `WillDisappear` and is closed and destroyed;
//   HideOther:  every panel of the layer, bottom first, gets `WillDisappear` and `Hide`;
//   otherwise:  the top panel gets `WillDisappear` and stays shown;
//   then the new panel gets `WillAppear`, is pushed and gets `Open(args)`.
// Closing a panel (nothing when the stack does not hold it): when it is HideOther, every panel below it,
// nearest first, gets `WillAppear` and `Show`; otherwise the panel directly below it gets `WillAppear`
// (also when the closing panel was not the top); then it is taken off the stack and gets
// `WillDisappear` and `Close`.
//
// Any hook may close panels, itself included: the stack keeps weak handles, and a panel that is gone
// by the time its turn comes is skipped and dropped. Main thread only.
#include <vector>

#include "framework/IUIPanel.h"

namespace RLFramework {

class IUILayer {
 public:
  virtual ~IUILayer() = default;
  virtual void Open(IUIPanel* panel, const UIArgs& args) = 0;
  virtual void Close(IUIPanel* panel) = 0;
  virtual void CloseAll() = 0;
  // Seconds.
  virtual void OnUpdate(float deltaTime) = 0;
  virtual void Destroy() = 0;
};

class UILayerBase : public IUILayer {
 public:
  UILayerBase() = default;
  UILayerBase(const UILayerBase&) = delete;
  UILayerBase& operator=(const UILayerBase&) = delete;

  void Open(IUIPanel* panel, const UIArgs& args) override;
  void Close(IUIPanel* panel) override;
  // Every panel, top first, gets `WillDisappear` and is closed and destroyed; no appear hook runs.
  void CloseAll() override;
  // `OnUpdate` of every visible panel, bottom first.
  void OnUpdate(float deltaTime) override;
  // Nothing: the root destroys the objects.
  void Destroy() override {}

  // The live panels of the layer, bottom first.
  std::vector<IUIPanel*> Panels() const;
  bool Contains(const IUIPanel* panel) const;

 protected:
  // Drops the handles of panels that are gone.
  void Prune();
  // Removes the entry of `panel`, wherever it is.
  void Erase(const IUIPanel* panel);
  // Takes every panel off the stack, then closes them top first (`CloseEach`); a panel that a close hook
  // opens meanwhile stays open.
  void CloseStack();
  // `WillDisappear`, then the UI manager's close without the layer (`Close`, object destroyed), for
  // each of `panels` in the given order; each step only while the panel is alive.
  static void CloseEach(const std::vector<PanelRef>& panels);

  std::vector<PanelRef> m_uiStack;
};

}  // namespace RLFramework
