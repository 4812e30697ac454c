#pragma once
// The intro video pop-up: plays a town's introduction video with play, pause, retry and close buttons,
// elapsed and total time, and a seek bar. Opened with [url, video_from, game_id]; it starts playing
// 0.3 s of game time after opening, closes through its dismiss animation (close button or the end of
// the video; see DismissPopupUI) and then runs `OnCloseCallback` once. A failure shows the error view;
// Retry or Play plays again from where it failed. Main thread only.
#include <functional>
#include <string>
#include <string_view>

#include "bridge/NVVideoPlayer.h"
#include "lobby/DismissPopupUI.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class Button;
class PlayableDirector;
class Text;
}  // namespace engine

namespace NV::GameLobby {

class ProgressBar;

class VideoAlertUI : public DismissPopupUI {
 public:
  static constexpr std::string_view uiResource = "UI/VideoAlertUI/VideoAlertUI";
  std::string_view TypeName() const override { return "VideoAlertUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  std::function<void()> OnCloseCallback;

  void OnClickPlay();
  void OnClickPause();
  void OnClickRetry();
  void OnClickClose();
  // The seek bar's report: seek to duration x progress.
  void OnSeek(float progress);

  // "{0:00}:{1:00}" of whole minutes and seconds.
  static std::string FormatTime(int seconds);

  const std::string& url() const { return _url; }
  const std::string& gameId() const { return _game_id; }
  int videoFrom() const { return _video_from; }
  float timeForResume() const { return _timeForResume; }
  bool isClickPauseFlag() const { return isClickPause; }

  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;
  static void Fields(engine::FieldList<VideoAlertUI>& f);

  engine::Ref<engine::Button> btnClose, btnPlay, btnPause;
  engine::Ref<engine::PlayableDirector> TlDismiss;
  engine::Ref<engine::Text> textCurTime, textTotalTime;
  engine::Ref<Novexa::Player::NVVideoPlayer> player;
  engine::Ref<ProgressBar> progressBar;
  engine::Ref<engine::GameObject> goErrorView;
  engine::Ref<engine::Button> btnRetry;

 protected:
  void OnInit() override;
  void OnOpen(const RLFramework::UIArgs& args) override;
  void OnClose() override;
  void OnDismissed() override;

 private:
  void OnPlayerState(Novexa::Player::VideoPlaybackState state);
  void OnPlayerFinish(Novexa::Player::VideoPlaybackFinishReason reason);
  void ShowPlaying(bool playing);
  void SetErrorView(bool shown);

  std::string _url;
  std::string _game_id;
  int _video_from = 0;
  float _enterTime = 0;
  bool isClickPause = false;
  int _curTime = -1;
  int _totalTime = -1;
  float _timeForResume = 0;
  float _playAt = -1;  // game time of the opening's automatic play; negative when done
};

}  // namespace NV::GameLobby
