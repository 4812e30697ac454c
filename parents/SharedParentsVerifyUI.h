#pragma once
// The parental gate's front: one gate canvas on screen at a time, the actions of callers that ask while
// a gate is up, and the listeners told when a gate comes up and when it is gone.
//
// A caller may name itself (`caller`): when the gate that caller opened finishes, requests it queued
// meanwhile (a second tap on the same button during the slide-in) are not run again, so one pass opens
// one thing. Unnamed callers are always queued and run. A gate canvas destroyed without finishing (by a
// scene clean-up, say) counts as closed: its close actions run and the listeners hear that it is gone, so
// no later request waits behind a gate that is no longer there.
//
// The canvas survives scene loads and lives outside the UI manager's stacks. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/Singleton.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace NV::GameLobby {

class ParentsVerifyUI;

class SharedParentsVerifyUI : public RLFramework::Singleton<SharedParentsVerifyUI> {
 public:
  using Action = std::function<void()>;

  static constexpr std::string_view kCanvasTemplate = "UI/ParentsVerifyUI/ParentsVerifyUICanvas";
  static constexpr std::string_view kCanvasName = "ParentsVerifyUICanvas";

  // Puts a gate up, or queues the actions when one is up already (no second gate, no `WillShowCallback`).
  // Either action may be null. `caller` names the asking caller; empty for none.
  void Show(Action onVerifyDone, Action onVerifyClose, int verifyFrom, std::string caller = {});
  // Destroys the gate canvas when there is one, then runs `DidCloseCallback`. A gate still waiting for an
  // entry finishes as closed (its close actions run).
  void Hide();
  // A gate canvas is on screen.
  bool IsShowing() const { return static_cast<bool>(_goCanvas); }

  // The listeners, each kept under its owner so that the owner can take back exactly its own. Run in the
  // order added: `WillShowCallback` just before a new canvas is made, `DidCloseCallback` right after it
  // was destroyed (pass and close alike).
  void AddWillShowCallback(const void* owner, Action action);
  void AddDidCloseCallback(const void* owner, Action action);
  void RemoveCallbacks(const void* owner);

  // The analytics event names start-up sets; null/empty sends nothing.
  std::string LogNameShow;
  std::string LogNameResult;

  // The gate component of the canvas on screen; null without one.
  ParentsVerifyUI* ui() const { return _ui.get(); }
  engine::GameObject* canvas() const { return _goCanvas.get(); }

  void Dispose() override;

  // The current front without building one (a gate destroyed during shutdown must not build a new front).
  static SharedParentsVerifyUI* Existing() { return s_current; }

 private:
  friend class RLFramework::Singleton<SharedParentsVerifyUI>;
  friend class ParentsVerifyUI;
  SharedParentsVerifyUI() { s_current = this; }
  ~SharedParentsVerifyUI() override {
    if (s_current == this) s_current = nullptr;
  }

  struct Waiting {
    std::string caller;
    Action action;
  };
  using Listeners = std::vector<std::pair<const void*, Action>>;

  // The gate finished (passed or not): the canvas goes, then the caller's action and the queued ones.
  void Complete(bool passed);
  // The gate's component went without finishing: the gate counts as closed.
  void GateLost(const ParentsVerifyUI* gate);
  void HideCanvas();
  static void RunListeners(const Listeners& listeners);

  engine::Ref<engine::GameObject> _goCanvas;
  engine::Ref<ParentsVerifyUI> _ui;
  // The gate that is waiting for its outcome (compared by address: it may be on its way out).
  const ParentsVerifyUI* _pending = nullptr;
  std::string _caller;
  Action _onVerifyDone;
  Action _onVerifyClose;
  std::vector<Waiting> _todoOnVerifyDoneList;
  std::vector<Waiting> _todoOnVerifyCloseList;
  Listeners WillShowCallback;
  Listeners DidCloseCallback;
  static inline SharedParentsVerifyUI* s_current = nullptr;
};

}  // namespace NV::GameLobby
