#pragma once
// The base of the lobby's pop-ups that close through a dismiss animation (the toast, the intro video, the
// promotion and rating pop-ups).
//
// Only the first press counts: `TakeFirstPress` hands the subclass its one press, together with the
// action to run once the pop-up has closed; every later press of any button is refused, so that a
// double tap neither sends an answer twice nor changes the action chosen. `Dismiss` plays the dismiss
// animation once (presses during it are refused, not restarted); when it stops the panel closes itself
// and then runs the chosen action. Without a dismiss animation (a template that has none) the panel
// closes at once where the animation would have played, so a child is never left with a pop-up that
// cannot go away. Main thread only.
#include <cstdint>
#include <functional>
#include <utility>

#include "framework/UGUIPanel.h"
#include "platform/engine/object.h"

namespace engine {
class PlayableDirector;
}  // namespace engine

namespace NV::GameLobby {

class DismissPopupUI : public RLFramework::UGUIPanel {
 public:
  using Action = std::function<void()>;

  std::string_view TypeName() const override { return "DismissPopupUI"; }

  // Plays the dismiss animation unless it is playing already; without one, closes at once.
  void Dismiss();
  // A press has been taken: the pop-up is on its way out.
  bool FirstPressTaken() const { return _pressTaken; }

 protected:
  // The dismiss animation of the template; subscribes to its stop. Call once, from `OnInit` or `OnOpen`.
  void BindDismissTimeline(engine::PlayableDirector* director);
  // True for the first press only; that press's `afterClose` (may be empty) runs once the pop-up has
  // closed.
  bool TakeFirstPress(Action afterClose);
  // Chooses the action to run after closing without taking a press (a dismiss the pop-up starts itself);
  // a later first press may still choose.
  void SetAfterClose(Action afterClose) { _afterClose = std::move(afterClose); }
  // Run when the dismiss animation has stopped, just before the panel closes. Nothing in the base.
  virtual void OnDismissed() {}
  // Subclasses that override it call this one.
  void OnClose() override;

 private:
  void OnStopTimelineDismiss();

  engine::Ref<engine::PlayableDirector> _dismissTimeline;
  std::uint64_t _stoppedToken = 0;
  Action _afterClose;
  bool _pressTaken = false;
  bool _closing = false;
};

}  // namespace NV::GameLobby
