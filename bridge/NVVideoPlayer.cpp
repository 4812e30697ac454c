/*
 * Drives one player of the native video library, known here by a string id, and shows its picture
 * on a RawImage of the same object. Init creates the player and registers the component for
 * callbacks, which raise events, wrap new textures or flag work. Update does the flagged graphics
 * work and hands over the texture; EndNativePlayer undoes all this for a new Init or on
 * destruction. While the id is empty there is no player, and playback calls do nothing.
 */
#include "bridge/NVVideoPlayer.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/gl.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"

namespace Novexa::Player {

NVVideoPlayer::NVVideoPlayer() : _native(&NVVideoPlayerNative::SharedInstance()) {}

void NVVideoPlayer::Fields(engine::FieldList<NVVideoPlayer>& f) {
  f("aspectRatio", &NVVideoPlayer::aspectRatio);
  f("url", &NVVideoPlayer::url);
}

void RegisterVideoPlayerTypes() {
  engine::ComponentRegistry::Register<NVVideoPlayer>("NVVideoPlayer");
}

void NVVideoPlayer::Init(const std::string& url0, VideoDecodeType decodeType) {
  // One library player per component: a second Init ends the first, whose callbacks would otherwise keep
  // arriving for an id nobody listens to.
  EndNativePlayer();
  url = url0;
  _nativePlayerId =
      NVVideoPlayerNative::NVVideoPlayerNativeCreateVideoPlayer(url0, static_cast<std::int32_t>(decodeType));
  if (_nativePlayerId.empty()) {
    // No id means no callbacks ever: report the failure ourselves, on the main thread next frame, so the
    // owner leaves its waiting state instead of hanging.
    engine::Debug::LogError("[NVVideoPlayer] the video library made no player for '" + url0 + "'");
    engine::Ref<NVVideoPlayer> self(this);
    // The empty id is tested again when the posted call runs: an Init that succeeded in the
    // meantime makes this failure stale, and the event is then not raised.
    engine::Engine::Get().Post([self] {
      if (self && self->_nativePlayerId.empty() && !self->playbackDidFinish.empty())
        self->playbackDidFinish.Invoke(VideoPlaybackFinishReason::ErrorUnknow);
    });
    return;
  }
  // Registration needs the id and so follows creation. It hands out a plain this, which
  // EndNativePlayer must withdraw before the component goes away.
  _native->addCallback(_nativePlayerId, this);
}

// Playback calls without a player are dropped, not queued: Play before Init has no later effect.
void NVVideoPlayer::Prepare() {
  if (!_nativePlayerId.empty()) NVVideoPlayerNative::NVVideoPlayerNativePrepare(_nativePlayerId);
}
void NVVideoPlayer::Play() {
  if (!_nativePlayerId.empty()) NVVideoPlayerNative::NVVideoPlayerNativePlay(_nativePlayerId);
}
void NVVideoPlayer::Pause() {
  if (!_nativePlayerId.empty()) NVVideoPlayerNative::NVVideoPlayerNativePause(_nativePlayerId);
}
void NVVideoPlayer::Stop() {
  if (!_nativePlayerId.empty()) NVVideoPlayerNative::NVVideoPlayerNativeStop(_nativePlayerId);
}
void NVVideoPlayer::SeekToTime(float t) {
  if (!_nativePlayerId.empty()) NVVideoPlayerNative::NVVideoPlayerNativeSeekToTime(_nativePlayerId, t);
}
bool NVVideoPlayer::IsPlaying() const {
  return !_nativePlayerId.empty() && NVVideoPlayerNative::NVVideoPlayerNativeIsPlaying(_nativePlayerId);
}
VideoPlaybackState NVVideoPlayer::playbackState() const {
  if (_nativePlayerId.empty()) return VideoPlaybackState::Stopped;
  return static_cast<VideoPlaybackState>(
      NVVideoPlayerNative::NVVideoPlayerNativePlaybackState(_nativePlayerId));
}
VideoLoadState NVVideoPlayer::loadState() const {
  if (_nativePlayerId.empty()) return Unknown;
  return static_cast<VideoLoadState>(NVVideoPlayerNative::NVVideoPlayerNativeLoadState(_nativePlayerId));
}
float NVVideoPlayer::Duration() const {
  return _nativePlayerId.empty() ? 0.0f : NVVideoPlayerNative::NVVideoPlayerNativeDuration(_nativePlayerId);
}
float NVVideoPlayer::CurrentPlaybackTime() const {
  return _nativePlayerId.empty()
             ? 0.0f
             : NVVideoPlayerNative::NVVideoPlayerNativeCurrentPlaybackTime(_nativePlayerId);
}
std::int64_t NVVideoPlayer::numberOfBytesTransferred() const {
  return _nativePlayerId.empty()
             ? 0
             : NVVideoPlayerNative::NVVideoPlayerNativeNumberOfBytesTransferred(_nativePlayerId);
}
bool NVVideoPlayer::isPrepared() const {
  return !_nativePlayerId.empty() && NVVideoPlayerNative::NVVideoPlayerNativeIsPrepared(_nativePlayerId);
}

void NVVideoPlayer::set_VideoAspectRatio(VideoAspectRatio mode) {
  aspectRatio = mode;
  UpdateVideoSize();
}

void NVVideoPlayer::RequestCapture() {
  NVVideoPlayerNative::NVVideoPlayerNativeRequestCapture();
}

void NVVideoPlayer::OnSharedTextureChanged(const std::string&, void* textureId, std::int32_t w,
                                           std::int32_t h) {
  // The old wrapper may point at a buffer the library has let go: take it off the raw image first.
  ReleaseTexture();
  _sharedTexture =
      engine::Texture2D::CreateExternalTexture(w, h, engine::TextureFormat::RGBA32, false, true, textureId);
  _needsUpdateTexture = _sharedTexture != nullptr;
  // Clamping comes before the unsigned conversion, so -1 becomes 0 and not 4294967295, and
  // UpdateVideoSize leaves the layout alone for 0.
  width = static_cast<std::uint32_t>(std::max(w, 0));
  height = static_cast<std::uint32_t>(std::max(h, 0));
  UpdateVideoSize();
}

void NVVideoPlayer::OnSharedTextureContentNeedsUpdate(const std::string&) {
  _needsUpdateContent = true;
}

void NVVideoPlayer::OnPlaybackStateChanged(const std::string&, std::int32_t state) {
  if (!playbackStateChanged.empty()) playbackStateChanged.Invoke(static_cast<VideoPlaybackState>(state));
}

// The state is read as a set of bits, so the second argument is true whenever the Stalled bit is
// set, whatever other bits come with it.
void NVVideoPlayer::OnLoadStateChanged(const std::string&, std::int32_t state) {
  if (!loadStateChanged.empty())
    loadStateChanged.Invoke(static_cast<VideoLoadState>(state), (state & Stalled) != 0);
}

void NVVideoPlayer::OnPlaybackDidFinish(const std::string&, std::int32_t reason) {
  if (!playbackDidFinish.empty()) playbackDidFinish.Invoke(static_cast<VideoPlaybackFinishReason>(reason));
}

// These sizes go to the library in the next Update; the layout uses the texture's width and height
// instead. Listeners get the duration, not the size.
void NVVideoPlayer::OnMovieSizeAvailable(const std::string&, std::int32_t w, std::int32_t h) {
  _needsUpdateVideoSize = true;
  _videoWidth = w;
  _videoHeight = h;
  if (!movieSizeAvailable.empty()) movieSizeAvailable.Invoke(Duration());
}

void NVVideoPlayer::OnMovieDownloadSpeedChanged(const std::string&, std::int64_t speed) {
  if (!movieDownloadSpeedChanged.empty()) movieDownloadSpeedChanged.Invoke(speed);
}

void NVVideoPlayer::OnFirstFrameDecoded(const std::string&) {
  if (!firstFrameDecoded.empty()) firstFrameDecoded.Invoke();
}

void NVVideoPlayer::OnFirstFrameRendered(const std::string&) {
  // The raw image may be gone (or never found) when the library reports.
  if (_rawImage) _rawImage->set_color(engine::Color(1, 1, 1, 1));
  if (!firstFrameRendered.empty()) firstFrameRendered.Invoke();
}

void NVVideoPlayer::Start() {
  _rawImage = GetComponent<engine::RawImage>();
}

// Runs the call with an orthographic projection loaded and restores the matrix afterwards. The
// push and pop must stay paired, and the restoring steps are plain statements after the call, so
// it has to return normally.
template <typename F>
void NVVideoPlayer::InGraphicsBracket(F&& call) {
  engine::GL::PushMatrix();
  engine::GL::LoadOrtho();
  call();
  engine::GL::End();
  engine::GL::PopMatrix();
  engine::GL::InvalidateState();
}

// When several reports arrive between frames, the library first learns the size, then fetches the
// frame, and only then does the raw image receive a new texture. Each flag is cleared once
// handled, so an idle frame makes no graphics calls.
void NVVideoPlayer::Update() {
  if (_nativePlayerId.empty()) return;
  if (_needsUpdateVideoSize) {
    InGraphicsBracket([&] {
      NVVideoPlayerNative::NVVideoPlayerNativeUpdateVideoSize(_nativePlayerId, _videoWidth, _videoHeight);
    });
    _needsUpdateVideoSize = false;
  }
  if (_needsUpdateContent) {
    InGraphicsBracket([&] { NVVideoPlayerNative::NVVideoPlayerNativeUpdateTexImage(_nativePlayerId); });
    _needsUpdateContent = false;
    // Views redraw on a new update count.
    if (_sharedTexture) _sharedTexture->Apply(false);
  }
  if (_needsUpdateTexture) {
    if (_rawImage) _rawImage->set_texture(_sharedTexture);
    _needsUpdateTexture = false;
  }
}

void NVVideoPlayer::OnApplicationFocus(bool hasFocus) {
  mApplicationFocused = hasFocus;
  NVVideoPlayerNative::NVVideoPlayerNativeOnApplicationFocus(hasFocus);
}

void NVVideoPlayer::OnApplicationPause(bool paused) {
  mApplicationRunning = !paused;
  NVVideoPlayerNative::NVVideoPlayerNativeOnApplicationPause(paused);
}

void NVVideoPlayer::OnDestroy() {
  EndNativePlayer();
}

// The image is cleared only if it still shows this wrapper, so a texture set by other code stays.
// Dropping the pending flag keeps Update from assigning a wrapper that is gone.
void NVVideoPlayer::ReleaseTexture() {
  if (_rawImage && _sharedTexture && _rawImage->texture() == _sharedTexture) _rawImage->set_texture(nullptr);
  // Anyone else still holding the wrapper sees its own blank pixels, never the freed buffer.
  if (_sharedTexture) _sharedTexture->UpdateExternalTexture(nullptr);
  _sharedTexture.reset();
  _needsUpdateTexture = false;
}

// The callback is removed before the player is destroyed, so nothing reported during destruction
// reaches this component. The id is cleared after both calls that need it, which also makes a
// repeated call return at once. Dropping the flags keeps old work from running against the next
// player.
void NVVideoPlayer::EndNativePlayer() {
  if (_nativePlayerId.empty()) return;
  ReleaseTexture();
  _native->removeCallback(_nativePlayerId);
  NVVideoPlayerNative::NVVideoPlayerNativeDestroyVideoPlayer(_nativePlayerId);
  _nativePlayerId.clear();
  _needsUpdateContent = false;
  _needsUpdateVideoSize = false;
}

void NVVideoPlayer::UpdateVideoSize() {
  if (aspectRatio == VideoAspectRatio::Stretch) return;
  auto* own = dynamic_cast<engine::RectTransform*>(transform());
  auto* parent = own ? dynamic_cast<engine::RectTransform*>(own->parent()) : nullptr;
  if (!parent) return;
  const float pw = parent->rect().width;
  const float ph = parent->rect().height;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // Zero sizes would lead to a division by zero or an empty rect, so the rect keeps its current
  // layout until both sizes are known.
  if (pw == 0 || ph == 0 || w == 0 || h == 0) return;
  const float videoAspect = w / h;
  // The two candidates keep the video's shape, one matching the parent's height and the other its
  // width. For a 200x100 video in a 1000x1000 parent, aspect 2 exceeds 1, vertical is 2000x1000
  // and horizontal 1000x500; FitInside takes 1000x500, and FitOutside takes 2000x1000 and
  // overflows the sides.
  const bool wider = videoAspect > pw / ph;
  engine::Vector2 size;
  const engine::Vector2 vertical{ph * videoAspect, ph};
  const engine::Vector2 horizontal{pw, pw / videoAspect};
  switch (aspectRatio) {
    case VideoAspectRatio::NoScaling:
      size = {w, h};
      break;
    case VideoAspectRatio::FitVertically:
      size = vertical;
      break;
    case VideoAspectRatio::FitHorizontally:
      size = horizontal;
      break;
    case VideoAspectRatio::FitInside:
      size = wider ? horizontal : vertical;
      break;
    case VideoAspectRatio::FitOutside:
      size = wider ? vertical : horizontal;
      break;
    default:
      return;
  }
  // With both anchors at one point, sizeDelta is the rect's full size; with anchors apart it would
  // be added to the span between them.
  own->set_anchorMin({0.5f, 0.5f});
  own->set_anchorMax({0.5f, 0.5f});
  own->set_sizeDelta(size);
  own->set_localPosition({0, 0, 0});
}

}  // namespace Novexa::Player
