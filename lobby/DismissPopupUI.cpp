#include "lobby/DismissPopupUI.h"

#include <utility>

#include "platform/engine/anim/playable_director.h"
#include "platform/engine/game_object.h"

namespace NV::GameLobby {

void DismissPopupUI::BindDismissTimeline(engine::PlayableDirector* director) {
  if (engine::PlayableDirector* old = _dismissTimeline.get()) old->stopped.Unsubscribe(_stoppedToken);
  _stoppedToken = 0;
  _dismissTimeline = director;
  if (director)
    _stoppedToken =
        director->stopped.Subscribe([this](engine::PlayableDirector*) { OnStopTimelineDismiss(); });
}

bool DismissPopupUI::TakeFirstPress(Action afterClose) {
  if (_pressTaken) return false;
  _pressTaken = true;
  // A dismiss started without a press (the toast's close without a handler) may still be given one.
  _afterClose = std::move(afterClose);
  return true;
}

void DismissPopupUI::Dismiss() {
  if (_closing) return;
  engine::PlayableDirector* director = _dismissTimeline.get();
  if (director == nullptr) {
    OnStopTimelineDismiss();
    return;
  }
  if (director->state() == engine::PlayState::Playing) return;
  director->Play();
}

void DismissPopupUI::OnStopTimelineDismiss() {
  // The animation also stops when the pop-up's objects are torn down: then there is nothing to close.
  if (_closing || !IsAlive() || !engine::IsAlive(gameObject())) return;
  _closing = true;
  OnDismissed();
  // Closing destroys this pop-up: take the action out first.
  Action chosen = std::move(_afterClose);
  _afterClose = nullptr;
  CloseSelf();
  if (chosen) chosen();
}

void DismissPopupUI::OnClose() {
  if (engine::PlayableDirector* director = _dismissTimeline.get())
    director->stopped.Unsubscribe(_stoppedToken);
  _stoppedToken = 0;
}

}  // namespace NV::GameLobby
