/*
 * Passes clicks, seeks and focus changes to the player as commands, and turns the events it raises
 * back into button, error view and resume state. `Update` does the polling: it fires the delayed
 * first play, then copies position and duration into the labels and the bar. Two values tie the
 * paths together: `_timeForResume` carries the place of a failure to the next `Playing` state, and
 * `isClickPause` keeps a pause the user chose from being undone when focus returns. Widget
 * references may be empty, so each use checks first.
 */
#include "lobby/VideoAlertUI.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "core/NVLog.h"
#include "lobby/ProgressBar.h"
#include "platform/engine/anim/playable_director.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"

namespace NV::GameLobby {

using Novexa::Player::VideoPlaybackFinishReason;
using Novexa::Player::VideoPlaybackState;

void VideoAlertUI::Fields(engine::FieldList<VideoAlertUI>& f) {
  f("btnClose", &VideoAlertUI::btnClose);
  f("btnPlay", &VideoAlertUI::btnPlay);
  f("btnPause", &VideoAlertUI::btnPause);
  f("TlDismiss", &VideoAlertUI::TlDismiss);
  f("textCurTime", &VideoAlertUI::textCurTime);
  f("textTotalTime", &VideoAlertUI::textTotalTime);
  f("player", &VideoAlertUI::player);
  f("progressBar", &VideoAlertUI::progressBar);
  f("goErrorView", &VideoAlertUI::goErrorView);
  f("btnRetry", &VideoAlertUI::btnRetry);
}

// Negative input counts as 0. Minutes are not split into hours, so 3725 gives "62:05"; the largest
// int still fits the buffer.
std::string VideoAlertUI::FormatTime(int seconds) {
  seconds = std::max(seconds, 0);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

void VideoAlertUI::OnInit() {
  if (auto* b = btnClose.get()) b->onClick().Subscribe([this] { OnClickClose(); });
  if (auto* b = btnPlay.get()) b->onClick().Subscribe([this] { OnClickPlay(); });
  if (auto* b = btnPause.get()) b->onClick().Subscribe([this] { OnClickPause(); });
  if (auto* b = btnRetry.get()) b->onClick().Subscribe([this] { OnClickRetry(); });
  if (auto* p = player.get()) {
    p->playbackStateChanged.Subscribe([this](VideoPlaybackState s) { OnPlayerState(s); });
    p->playbackDidFinish.Subscribe([this](VideoPlaybackFinishReason r) { OnPlayerFinish(r); });
  }
  // A plain assignment, unlike the subscriptions above: it replaces a handler the bar already had.
  if (auto* bar = progressBar.get()) bar->OnValueChanged = [this](ProgressBar*, float p) { OnSeek(p); };
}

void VideoAlertUI::OnOpen(const RLFramework::UIArgs& args) {
  UGUIPanel::OnOpen(args);
  _url = RLFramework::UIArgText(args, 0).value_or("");
  // The later arguments are optional. A missing or non-int second one leaves `_video_from` as it
  // was.
  if (args.size() >= 2) {
    if (const int* from = RLFramework::UIArg<int>(args, 1)) _video_from = *from;
  }
  if (args.size() >= 3) _game_id = RLFramework::UIArgText(args, 2).value_or("");
  if (NV::Game::Core::NVLog::enable) NV::Game::Core::NVLog::Print("vtdebug load video url: " + _url);
  _enterTime = engine::Time::realtimeSinceStartup();
  BindDismissTimeline(TlDismiss.get());
  SetErrorView(false);
  if (auto* p = player.get()) {
    p->Init(_url, Novexa::Player::VideoDecodeType::Hard);
    p->Prepare();
  }
  // A missing address cannot play: show the error view at once instead of a black, silent panel.
  if (_url.empty()) SetErrorView(true);
  _playAt = engine::Time::time() + 0.3f;
}

void VideoAlertUI::Update() {
  // The small slack lets a frame that lands a rounding error before the due time count as due.
  if (_playAt >= 0 && engine::Time::time() >= _playAt - 1e-6f) {
    // Cleared before the call, since a negative value is what stops the automatic play from firing
    // again next frame.
    _playAt = -1;
    OnClickPlay();
  }
  auto* p = player.get();
  if (!p) return;
  const auto state = p->playbackState();
  if (state != VideoPlaybackState::Playing && state != VideoPlaybackState::SeekingForward &&
      state != VideoPlaybackState::SeekingBackward)
    return;
  // While a resume point waits for its seek, the labels and the bar keep what they last showed
  // instead of following the player's position.
  if (_timeForResume > 0) return;
  const float position = p->CurrentPlaybackTime();
  const float duration = p->Duration();
  const int s = static_cast<int>(position);
  // The text is rebuilt when the whole second changes: 12.3 and 12.9 both give 12. The initial -1
  // makes second 0 count as a change, so "00:00" is written too.
  if (s != _curTime) {
    _curTime = s;
    if (auto* t = textCurTime.get()) t->set_text(FormatTime(s));
  }
  const int d = static_cast<int>(duration);
  if (d != _totalTime) {
    _totalTime = d;
    if (auto* t = textTotalTime.get()) t->set_text(FormatTime(d));
  }
  // A duration of 0 would make the division meaningless, so the bar stays put until a real one is
  // known; 30 s of 120 s gives 0.25.
  if (duration > 0)
    if (auto* bar = progressBar.get()) bar->SetProgress(position / duration);
}

// Called from the player's state reports, not from the click handlers, so the button shown follows
// what the player says it is doing.
void VideoAlertUI::ShowPlaying(bool playing) {
  if (auto* b = btnPause.get()) b->gameObject()->SetActive(playing);
  if (auto* b = btnPlay.get()) b->gameObject()->SetActive(!playing);
}

void VideoAlertUI::SetErrorView(bool shown) {
  if (auto* view = goErrorView.get()) view->SetActive(shown);
}

void VideoAlertUI::OnPlayerState(VideoPlaybackState state) {
  switch (state) {
    case VideoPlaybackState::Playing:
      // The seek waits for `Playing` instead of being sent by Retry or Play. Clearing the point
      // afterwards lets `Update` refresh again and keeps a later `Playing` from jumping back.
      if (_timeForResume > 0) {
        if (auto* p = player.get()) p->SeekToTime(_timeForResume);
        _timeForResume = 0;
      }
      ShowPlaying(true);
      break;
    case VideoPlaybackState::SeekingForward:
    case VideoPlaybackState::SeekingBackward:
      ShowPlaying(true);
      break;
    default:
      ShowPlaying(false);
      break;
  }
}

void VideoAlertUI::OnPlayerFinish(VideoPlaybackFinishReason reason) {
  if (reason == VideoPlaybackFinishReason::Ended) {
    OnClickClose();
    return;
  }
  SetErrorView(true);
  const float position = player ? player->CurrentPlaybackTime() : 0.0f;
  // A position of 0 does not overwrite an earlier point: after a failure at 42.5 s, a retry that
  // fails at 0 still resumes at 42.5.
  if (position > 0) _timeForResume = position;
}

void VideoAlertUI::OnClickPlay() {
  if (auto* p = player.get()) p->Play();
  SetErrorView(false);
  isClickPause = false;
}

void VideoAlertUI::OnClickPause() {
  if (auto* p = player.get()) p->Pause();
  isClickPause = true;
}

void VideoAlertUI::OnClickRetry() {
  if (auto* p = player.get()) p->Play();
  SetErrorView(false);
}

void VideoAlertUI::OnClickClose() {
  Dismiss();
}

void VideoAlertUI::OnDismissed() {
  // Taken out, not copied: the callback runs once, after the panel has gone.
  SetAfterClose(std::exchange(OnCloseCallback, nullptr));
}

void VideoAlertUI::OnSeek(float progress) {
  // The user's choice outranks a waiting resume point, which would otherwise pull playback back to
  // the place of the failure.
  _timeForResume = 0;
  if (auto* p = player.get()) {
    const float duration = p->Duration();
    if (duration > 0 && std::isfinite(progress)) p->SeekToTime(duration * progress);
  }
}

// Losing focus pauses the player directly, without setting `isClickPause`; that is how the return
// to focus tells this pause from the user's own.
void VideoAlertUI::OnApplicationFocus(bool hasFocus) {
  auto* p = player.get();
  if (hasFocus) {
    engine::Debug::Log("Application is in the foreground");
    if (p && !isClickPause && p->isPaused()) p->Play();
  } else {
    engine::Debug::Log("Application is in the background");
    if (p && p->IsPlaying()) p->Pause();
  }
}

void VideoAlertUI::OnApplicationPause(bool paused) {
  engine::Debug::Log(paused ? "Application is paused" : "Application is resumed");
}

void VideoAlertUI::OnClose() {
  DismissPopupUI::OnClose();
  // Real time since opening, pauses included, not time watched. The cast below drops the fraction,
  // so 12.9 s is logged as 12.
  const float seconds = engine::Time::realtimeSinceStartup() - _enterTime;
  NV::Third::Native::AppNativeCommunicatorExtension::LogAction(
      "town_partner_videoshow_closed",
      {{"game_id", _game_id}, {"video_from", _video_from}, {"duration", static_cast<int>(seconds)}});
}

}  // namespace NV::GameLobby
