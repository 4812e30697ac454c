#pragma once
// The base of every game component: lifecycle callbacks in the engine's order, and routines.
//
// Order for one component: Awake (once, when its object is first active in the hierarchy, even while the
// component is disabled), OnEnable (each time it becomes enabled and active), Start (once, before its
// first Update, FixedUpdate or LateUpdate), then every frame FixedUpdate (per fixed step), Update,
// LateUpdate, OnGUI; OnDisable when it stops being enabled and active; OnDestroy once when destroyed, if
// Awake ran. An exception escaping a callback is written to the log as an exception and the frame goes on.
#include <functional>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace engine {

namespace detail {
struct Lifecycle;
}

class MonoBehaviour : public Behaviour {
 public:
  std::string_view TypeName() const override { return "MonoBehaviour"; }

  // Runs `routine` at once up to its first wait; it then resumes in the frame's routine steps until it
  // ends, is stopped, or this component's object is deactivated or destroyed.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& routine);
  void StopAllCoroutines();

  // Lifecycle callbacks; the defaults do nothing.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  // The immediate-mode interface (gui.h): once a frame after LateUpdate, where `GUI::Label` draws.
  virtual void OnGUI() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTransformParentChanged() {}
  virtual void OnTransformChildrenChanged() {}

  // Lifecycle state, read by the engine's loops.
  bool awakeCalled() const { return awake_called_; }
  bool startCalled() const { return start_called_; }
  // OnEnable has run and OnDisable has not run since.
  bool isLive() const { return live_; }

 protected:
  MonoBehaviour() = default;
  void EnabledChanged(bool on) override;

 private:
  friend struct detail::Lifecycle;
  bool awake_called_ = false;
  bool start_called_ = false;
  bool live_ = false;
  bool start_queued_ = false;
};

// Runs one lifecycle callback with the engine's shielding: an exception is logged, never propagated.
void InvokeShielded(Object* owner, std::string_view what, const std::function<void()>& fn);

}  // namespace engine
