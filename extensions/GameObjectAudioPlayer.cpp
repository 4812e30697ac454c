/*
 * Plays one sound through an engine audio source and tracks it with a small state machine. Most
 * changes go through change_state_to, which ignores a repeat of the current state, while play()
 * sets Playing directly. A URL is fetched by the Download routine, whose clip is put on the
 * source. Update then watches the source and turns its silence into Complete. requestSented keeps
 * a URL from being requested twice, and downloading_ tells Resume whether a clip is still on its
 * way.
 */
#include "extensions/GameObjectAudioPlayer.h"

#include <utility>

#include "core/NVLog.h"
#include "extensions/detail/media_url.h"
#include "platform/engine/game_object.h"
#include "platform/engine/web/download_handler_audio_clip.h"
#include "platform/engine/web/web_request.h"

namespace NV::Third::Extension {

using NV::Game::Core::NVLog;

std::int32_t GameObjectAudioPlayer::GeneratorGUID() {
  autoGUID += 1;
  return autoGUID;
}

// A source or guid set before this runs is kept. Ids start at 1, which leaves 0 free to mean that
// none was given yet.
void GameObjectAudioPlayer::Awake() {
  if (!source) {
    engine::AudioSource* made = gameObject()->AddComponent<engine::AudioSource>();
    made->set_loop(false);
    made->set_volume(1.0f);
    made->set_playOnAwake(false);
    source = made;
  }
  if (guid == 0) guid = GeneratorGUID();
}

void GameObjectAudioPlayer::play_audio(std::shared_ptr<engine::AudioClip> clip) {
  if (!source) return;
  source->set_clip(std::move(clip));
  play();
}

void GameObjectAudioPlayer::play_with_url(const std::string& newUrl) {
  if (newUrl.empty()) return;
  url = newUrl;
  // Cleared so that the new URL is fetched: the flag stays true after a successful download, and
  // change_state_to would then enter Downloading without sending a request.
  requestSented = false;
  change_state_to(PlayerState::Downloading);
}

void GameObjectAudioPlayer::play_with_file(const std::string& path) {
  if (path.empty()) return;
  play_with_url(UrlFromPath(path));
}

void GameObjectAudioPlayer::play() {
  if (source && source->clip()) {
    // From the start, whatever came before: a sound that ended or was stopped plays again.
    source->Play();
    paused_while_playing_ = false;
    state = PlayerState::Playing;
    return;
  }
  if (url.empty()) return;
  // After a pause during the transfer this only restores Downloading, since the request is already
  // out, and the clip then starts on arrival.
  if (state != PlayerState::Downloading) {
    change_state_to(PlayerState::Downloading);
  } else if (!requestSented) {
    StartDownload();
  }
}

void GameObjectAudioPlayer::pause() {
  change_state_to(PlayerState::Pause);
}

void GameObjectAudioPlayer::resume() {
  change_state_to(PlayerState::Resume);
}

void GameObjectAudioPlayer::stop() {
  if (source) source->Stop();
  change_state_to(PlayerState::Complete);
}

void GameObjectAudioPlayer::replay() {
  if (source) source->Stop();
  if (state == PlayerState::Complete && !autoDie) state = PlayerState::Init;
  play();
}

void GameObjectAudioPlayer::set_volume(float v) {
  if (source) source->set_volume(v);
}

void GameObjectAudioPlayer::set_loop(bool trueOrfalse) {
  if (source) source->set_loop(trueOrfalse);
}

float GameObjectAudioPlayer::get_current_time() const {
  return source ? source->time() : 0.0f;
}

float GameObjectAudioPlayer::GetAudioClipLength() const {
  return source && source->clip() ? source->clip()->length() : 0.0f;
}

bool GameObjectAudioPlayer::is_playing() const {
  return source && source->isPlaying();
}

// True whenever nothing sounds, so also before the first play and after the end; get_state() tells
// a real pause apart.
bool GameObjectAudioPlayer::is_pause() const {
  return !source || !source->isPlaying();
}

void GameObjectAudioPlayer::change_state_to(PlayerState status) {
  if (status == state) return;
  state = status;
  switch (status) {
    case PlayerState::Downloading:
      if (!source || url.empty()) {
        state = PlayerState::Pause;
        return;
      }
      if (!requestSented) {
        // Reported before the routine starts: a refused URL completes within its first step.
        ReportState();
        // The callback may have paused or stopped the player, in which case no request goes out.
        if (state == PlayerState::Downloading) StartDownload();
      }
      return;
    case PlayerState::Playing:
      play();
      return;
    case PlayerState::Pause:
      if (!source) return;
      paused_while_playing_ = source->isPlaying();
      source->Pause();
      ReportState();
      return;
    // Resume is a passing state: with a source it is replaced by Playing or Downloading before the
    // report, so the callback gets 2 or 1, not 4.
    case PlayerState::Resume:
      if (!source) return;
      if (paused_while_playing_) {
        source->UnPause();
        paused_while_playing_ = false;
        state = PlayerState::Playing;
      } else if (source->clip()) {
        // Paused before the sound began (a download that arrived meanwhile): it begins now.
        source->Play();
        state = PlayerState::Playing;
      } else if (downloading_) {
        state = PlayerState::Downloading;
      } else {
        // Nothing to play and nothing on its way: the next Update finds the source silent and
        // completes the player.
        state = PlayerState::Playing;
      }
      ReportState();
      return;
    case PlayerState::Complete:
      ReportState();
      if (autoDie) die();
      return;
    case PlayerState::Init:
      return;
  }
}

void GameObjectAudioPlayer::ReportState(const std::string&) {
  if (playerDelegate) playerDelegate(this, static_cast<int>(state));
}

void GameObjectAudioPlayer::die() {
  engine::Object::Destroy(this);
}

void GameObjectAudioPlayer::Update() {
  // A paused source is silent too, but the state is then not Playing, so it is not taken for
  // finished. The callback gets 2 each frame while the sound runs, then 5 once.
  if (state != PlayerState::Playing || !source) return;
  if (source->isPlaying())
    ReportState();
  else
    change_state_to(PlayerState::Complete);
}

// The player owns its source, even one assigned from outside, and takes it along.
void GameObjectAudioPlayer::OnDestroy() {
  if (source) engine::Object::Destroy(source.get());
}

void GameObjectAudioPlayer::StartDownload() {
  requestSented = true;
  downloading_ = true;
  StartCoroutine(Download(url));
}

engine::Routine GameObjectAudioPlayer::Download(std::string target) {
  const std::optional<std::string> checked = detail::CheckedMediaUrl(target, "[GameObjectAudioPlayer]");
  if (!checked) {
    // Both flags are cleared first, because the callback run by change_state_to may call play(),
    // which needs requestSented false to send a new request.
    downloading_ = false;
    requestSented = false;
    change_state_to(PlayerState::Complete);
    co_return;
  }
  // The format comes from the bytes: a URL's ".wav" says nothing reliable about what the server sends.
  auto request = std::make_shared<engine::WebRequest>(
      *checked, engine::WebRequest::kHttpVerbGET,
      std::make_shared<engine::DownloadHandlerAudioClip>(*checked, engine::AudioType::Unknown));
  request->maxDownloadBytes = maxDownloadBytes;
  co_await std::shared_ptr<engine::AsyncOperation>(request->SendWebRequest());
  downloading_ = false;
  if (request->result() != engine::WebRequestResult::Success) {
    NVLog::Error("[GameObjectAudioPlayer] " + request->error() + " " + target);
    request->Dispose();
    // A later play tries again.
    requestSented = false;
    if (source) source->Stop();
    change_state_to(PlayerState::Complete);
    co_return;
  }
  // The cast holds because the request was built with this handler type; the clip is taken out
  // before Dispose() releases the request.
  auto* handler = static_cast<engine::DownloadHandlerAudioClip*>(request->downloadHandler().get());
  std::shared_ptr<engine::AudioClip> clip = handler->audioClip();
  request->Dispose();
  if (!source) co_return;
  source->set_clip(std::move(clip));
  // Only a player still waiting for its sound starts it; a paused or stopped one keeps it for later.
  if (state == PlayerState::Downloading) play();
}

}  // namespace NV::Third::Extension
