#pragma once
// The panel contract that the UI root's layers drive, and the weak handle through which they keep
// panels.
#include <any>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "framework/UIDefines.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace RLFramework {

// The arguments of `UIManager.Open<T>`, handed unchanged to the panel's `Open`.
using UIArgs = std::vector<std::any>;

// Element `index` of `args` as a T; null when it is missing or holds another type.
template <typename T>
const T* UIArg(const UIArgs& args, std::size_t index) {
  return index < args.size() ? std::any_cast<T>(&args[index]) : nullptr;
}
// Element `index` as text (a std::string or a C string); nothing when it is missing or not text.
inline std::optional<std::string> UIArgText(const UIArgs& args, std::size_t index) {
  if (const auto* s = UIArg<std::string>(args, index)) return *s;
  if (const auto* c = UIArg<const char*>(args, index); c && *c) return std::string(*c);
  return std::nullopt;
}

class IUIPanel {
 public:
  virtual ~IUIPanel() = default;

  virtual EUILayer ShowLayer() const = 0;
  virtual EUIShowFlag ShowFlag() const = 0;
  // The template path of the panel among the packaged resources.
  virtual std::string UIResource() const = 0;
  // The visibility counter is above 0.
  virtual bool IsVisible() const = 0;
  // The panel's object is drawn above its siblings.
  virtual bool IsFocus() const = 0;
  virtual engine::GameObject* PanelObj() const = 0;

  // Prepares the panel on its new object `obj`.
  virtual void Init(engine::GameObject* obj) = 0;
  virtual void Open(const UIArgs& args) = 0;
  virtual void Close() = 0;
  // Visibility counter + 1 / - 1.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // The panel becomes / stops being the one in front on its layer.
  virtual void WillAppear() = 0;
  virtual void WillDisappear() = 0;
  // Per-frame work; seconds.
  virtual void OnUpdate(float deltaTime) = 0;

  // The engine object whose life is the panel's: it is destroyed when the panel is gone.
  virtual const engine::Object* LifeObject() const = 0;
};

// A weak handle to a panel: reads null once the panel's life object is destroyed. The layers keep their
// stacks in these, because a hook may close (and so destroy) any panel, the one being driven included.
class PanelRef {
 public:
  PanelRef() = default;
  PanelRef(IUIPanel* panel)  // NOLINT(google-explicit-constructor)
      : panel_(panel), life_(panel ? panel->LifeObject() : nullptr) {}

  IUIPanel* get() const { return life_ ? panel_ : nullptr; }
  IUIPanel* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  // The same panel (also when it is gone).
  bool Is(const IUIPanel* panel) const { return panel_ == panel; }
  // The same handle: the same panel in the same life.
  friend bool operator==(const PanelRef& a, const PanelRef& b) {
    return a.panel_ == b.panel_ && a.life_ == b.life_;
  }

 private:
  IUIPanel* panel_ = nullptr;
  engine::Ref<const engine::Object> life_;
};

}  // namespace RLFramework
