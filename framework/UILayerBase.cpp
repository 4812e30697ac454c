/*
 * Keeps one layer's panels as a stack of weak handles and runs their hooks around each change to
 * it. Entry points that change or update the stack first prune dead handles. Because a hook may
 * re-enter the layer, loops walk copies and handles are tested again between calls.
 */
#include "framework/UILayerBase.h"

#include <algorithm>

#include "framework/UIManager.h"

namespace RLFramework {

void UILayerBase::Open(IUIPanel* panel, const UIArgs& args) {
  Prune();
  if (panel == nullptr || Contains(panel)) return;
  PanelRef opening(panel);
  const EUIShowFlag flag = panel->ShowFlag();

  if (flag == EUIShowFlag::CloseOther) {
    CloseStack();
  } else if (flag == EUIShowFlag::HideOther) {
    // Iterates a copy, since a hook that opens or closes a panel changes `m_uiStack` and would
    // invalidate its iterators.
    const std::vector<PanelRef> bottomUp = m_uiStack;
    for (const PanelRef& below : bottomUp) {
      if (below) below->WillDisappear();
      if (below) below->Hide();
    }
  }
  // After CloseOther the stack is normally empty here; a panel found now was opened by a close
  // hook and is treated as the one below.
  if (flag != EUIShowFlag::HideOther) {
    Prune();
    if (!m_uiStack.empty()) {
      const PanelRef top = m_uiStack.back();
      if (top) top->WillDisappear();
    }
  }
  if (!opening) return;
  opening->WillAppear();
  if (!opening) return;
  // Pushed before `Open` so that a panel closing itself in its open hook is found on the stack by
  // `Close`.
  m_uiStack.push_back(opening);
  opening->Open(args);
}

void UILayerBase::Close(IUIPanel* panel) {
  Prune();
  auto it =
      std::find_if(m_uiStack.rbegin(), m_uiStack.rend(), [&](const PanelRef& r) { return r.Is(panel); });
  if (panel == nullptr || it == m_uiStack.rend()) return;
  PanelRef closing = *it;
  // Turns the reverse iterator into a bottom-based index: closing B in [A, B, C] gives distance 2,
  // so i = 1 and j = 0, which is A.
  const int i = static_cast<int>(std::distance(it, m_uiStack.rend())) - 1;
  const int j = i - 1;

  if (closing->ShowFlag() == EUIShowFlag::HideOther) {
    std::vector<PanelRef> belowNearestFirst(m_uiStack.begin(), m_uiStack.begin() + i);
    std::reverse(belowNearestFirst.begin(), belowNearestFirst.end());
    for (const PanelRef& below : belowNearestFirst) {
      if (below) below->WillAppear();
      if (below) below->Show();
    }
  } else if (j >= 0) {
    const PanelRef below = m_uiStack[static_cast<std::size_t>(j)];
    if (below) below->WillAppear();
  }
  // Erased by identity, not by `i`, because the appear hooks above may have shifted the entries.
  Erase(panel);
  if (closing) closing->WillDisappear();
  if (closing) closing->Close();
}

void UILayerBase::CloseAll() {
  Prune();
  CloseStack();
}

void UILayerBase::OnUpdate(float deltaTime) {
  Prune();
  // With this copy, a panel opened during the loop gets its first update on the next call.
  const std::vector<PanelRef> bottomUp = m_uiStack;
  for (const PanelRef& panel : bottomUp)
    if (panel && panel->IsVisible()) panel->OnUpdate(deltaTime);
}

std::vector<IUIPanel*> UILayerBase::Panels() const {
  std::vector<IUIPanel*> out;
  for (const PanelRef& r : m_uiStack)
    if (r) out.push_back(r.get());
  return out;
}

bool UILayerBase::Contains(const IUIPanel* panel) const {
  return std::any_of(m_uiStack.begin(), m_uiStack.end(), [&](const PanelRef& r) { return r && r.Is(panel); });
}

void UILayerBase::Prune() {
  std::erase_if(m_uiStack, [](const PanelRef& r) { return !r; });
}

void UILayerBase::Erase(const IUIPanel* panel) {
  if (panel == nullptr) return;
  std::erase_if(m_uiStack, [&](const PanelRef& r) { return r && r.Is(panel); });
}

void UILayerBase::CloseStack() {
  // Off the stack before their hooks run, as a single close does: a close hook that opens a panel (the
  // parents' center reopens the lobby) must not meet the panel it is closing again.
  const std::vector<PanelRef> topDown(m_uiStack.rbegin(), m_uiStack.rend());
  m_uiStack.clear();
  CloseEach(topDown);
}

void UILayerBase::CloseEach(const std::vector<PanelRef>& panels) {
  for (const PanelRef& panel : panels) {
    if (panel) panel->WillDisappear();
    if (panel) UIManager::Instance().InternalClose(panel.get());
  }
}

}  // namespace RLFramework
