/*
 * Puts one parental gate at a time before all callers. The first Show builds the canvas and keeps
 * its caller's two actions; a Show while it is up only queues. The answer, a Hide or a lost gate
 * ends in Complete, which empties the state, removes the canvas, tells the listeners and then runs
 * the actions for that outcome. _pending is set exactly while a gate awaits its answer.
 */
#include "parents/SharedParentsVerifyUI.h"

#include <algorithm>

#include "core/NVLog.h"
#include "parents/ParentsVerifyUI.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/prefab.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"

namespace NV::GameLobby {

using NV::Game::Core::NVLog;

void SharedParentsVerifyUI::Show(Action onVerifyDone, Action onVerifyClose, int verifyFrom,
                                 std::string caller) {
  // A canvas destroyed behind the front's back while its gate waited: that gate counts as closed first.
  if (_pending != nullptr && !_goCanvas) Complete(false);

  if (_goCanvas) {
    // `caller` is copied, as both lists may need it. The gate already up keeps its own verifyFrom.
    if (onVerifyDone) _todoOnVerifyDoneList.push_back({caller, std::move(onVerifyDone)});
    if (onVerifyClose) _todoOnVerifyCloseList.push_back({caller, std::move(onVerifyClose)});
    return;
  }

  RunListeners(WillShowCallback);
  auto prefab = engine::Resources::Load<engine::Prefab>(kCanvasTemplate);
  engine::GameObject* canvas = prefab ? engine::Instantiate(*prefab) : nullptr;
  ParentsVerifyUI* gate = nullptr;
  // The template must carry the gate component on the canvas's first child.
  if (canvas != nullptr && canvas->transform()->childCount() > 0)
    gate = canvas->transform()->GetChild(0)->gameObject()->GetComponent<ParentsVerifyUI>();
  if (gate == nullptr) {
    // Without a gate nothing behind it may open: the caller hears a close.
    NVLog::Error("SharedParentsVerifyUI: no parental gate in " + std::string(kCanvasTemplate));
    if (canvas != nullptr) engine::Object::DestroyImmediate(canvas);
    // The will-show listeners have already run, so the close listeners run too and the two stay
    // paired.
    RunListeners(DidCloseCallback);
    if (onVerifyClose) onVerifyClose();
    return;
  }
  canvas->set_name(std::string(kCanvasName));
  engine::Object::DontDestroyOnLoad(canvas);
  _goCanvas = canvas;
  _ui = gate;
  _pending = gate;
  _caller = std::move(caller);
  _onVerifyDone = std::move(onVerifyDone);
  _onVerifyClose = std::move(onVerifyClose);
  gate->logNameShow = LogNameShow;
  gate->logNameResult = LogNameResult;
  SharedParentsVerifyUI* front = this;
  // Comes last, so that an answer finds all fields set.
  gate->OnInit(
      [front, gate] {
        // Existing() is compared first, so a front that has been replaced is not dereferenced. The
        // _pending test drops a second or late answer.
        if (Existing() == front && front->_pending == gate) front->Complete(true);
      },
      [front, gate] {
        if (Existing() == front && front->_pending == gate) front->Complete(false);
      },
      verifyFrom);
}

// An unanswered gate counts as closed and its close actions run. Otherwise only the canvas goes,
// and the close listeners run even if there was none.
void SharedParentsVerifyUI::Hide() {
  if (_pending != nullptr) {
    Complete(false);
    return;
  }
  HideCanvas();
}

void SharedParentsVerifyUI::HideCanvas() {
  if (engine::GameObject* canvas = _goCanvas.get()) engine::Object::Destroy(canvas);
  _goCanvas = nullptr;
  _ui = nullptr;
  RunListeners(DidCloseCallback);
}

// Say "shop" opened the gate, and "shop" and "town" queued behind it. A pass runs the first action
// of "shop", skips its queued one and runs that of "town". Actions for the other outcome are
// dropped, or they would fire with the next gate.
void SharedParentsVerifyUI::Complete(bool passed) {
  // Everything is taken first: an action may ask for a new gate, which must find the front empty.
  const std::string caller = std::move(_caller);
  Action own = passed ? std::move(_onVerifyDone) : std::move(_onVerifyClose);
  std::vector<Waiting> queued = passed ? std::move(_todoOnVerifyDoneList) : std::move(_todoOnVerifyCloseList);
  _caller.clear();
  _onVerifyDone = nullptr;
  _onVerifyClose = nullptr;
  _todoOnVerifyDoneList.clear();
  _todoOnVerifyCloseList.clear();
  _pending = nullptr;

  HideCanvas();
  if (own) own();
  for (Waiting& waiting : queued) {
    // The gate's own caller asked again while it was up: one pass answers it once.
    if (!caller.empty() && waiting.caller == caller) continue;
    if (waiting.action) waiting.action();
  }
}

// A gate that was answered no longer matches, because Complete clears _pending before it destroys
// the canvas.
void SharedParentsVerifyUI::GateLost(const ParentsVerifyUI* gate) {
  if (gate == nullptr || gate != _pending) return;
  NVLog::Warning("SharedParentsVerifyUI: the parental gate went without an answer; counted as closed");
  Complete(false);
}

// Empty actions are not stored, which lets RunListeners call each entry unchecked.
void SharedParentsVerifyUI::AddWillShowCallback(const void* owner, Action action) {
  if (action) WillShowCallback.emplace_back(owner, std::move(action));
}

void SharedParentsVerifyUI::AddDidCloseCallback(const void* owner, Action action) {
  if (action) DidCloseCallback.emplace_back(owner, std::move(action));
}

void SharedParentsVerifyUI::RemoveCallbacks(const void* owner) {
  auto mine = [owner](const auto& entry) { return entry.first == owner; };
  std::erase_if(WillShowCallback, mine);
  std::erase_if(DidCloseCallback, mine);
}

// A listener removed by an earlier one during the run is still called this time.
void SharedParentsVerifyUI::RunListeners(const Listeners& listeners) {
  // On a copy: a listener may add or remove listeners.
  const Listeners copy = listeners;
  for (const auto& [owner, action] : copy) action();
}

// Queued actions and listeners are dropped without being run. No member is used after the base
// call at the end.
void SharedParentsVerifyUI::Dispose() {
  if (engine::GameObject* canvas = _goCanvas.get()) engine::Object::Destroy(canvas);
  _goCanvas = nullptr;
  _ui = nullptr;
  _pending = nullptr;
  _todoOnVerifyDoneList.clear();
  _todoOnVerifyCloseList.clear();
  WillShowCallback.clear();
  DidCloseCallback.clear();
  if (s_current == this) s_current = nullptr;
  Singleton::Dispose();
}

}  // namespace NV::GameLobby
