#pragma once
// A component that plays one video through the native video library and shows it in the raw image on
// its own scene object. The library's buffer is wrapped as an external texture once announced; a new
// frame is copied into it at most once a frame, in Update, inside the graphics bracket. The picture is
// laid out in its parent rectangle by `aspectRatio` (set on the object template).
//
// The wrapper never outlives the library's buffer: it is taken off the raw image and dropped before a
// texture change is applied and before the library player is destroyed. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/NVVideoPlayerNative.h"
#include "platform/engine/event.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"

namespace engine {
class RawImage;
class Texture2D;
}  // namespace engine

namespace Novexa::Player {

enum class VideoDecodeType : std::int32_t { Hard = 0, Soft = 1 };
enum class VideoAspectRatio : std::int32_t {
  NoScaling = 0,
  FitVertically = 1,
  FitHorizontally = 2,
  FitInside = 3,
  FitOutside = 4,
  Stretch = 5
};
enum class VideoPlaybackState : std::int32_t {
  Stopped = 0,
  Playing = 1,
  Paused = 2,
  Interrupted = 3,
  SeekingForward = 4,
  SeekingBackward = 5
};
// Bit flags.
enum VideoLoadState : std::int32_t { Unknown = 0, Playable = 1, PlaythroughOK = 2, Stalled = 4 };
enum class VideoPlaybackFinishReason : std::int32_t {
  Ended = 0,
  ErrorUnknow = 1,
  UserExited = 2,
  NoNet = 3,
  UnableConnectService = 4,
  NoWidthOrHeight = 5,
  NoAudio = 6
};

class NVVideoPlayer : public engine::MonoBehaviour, public NVVideoPlayerNativeCallback {
 public:
  NVVideoPlayer();
  std::string_view TypeName() const override { return "NVVideoPlayer"; }

  using OnPlaybackStateChangedDelegate = engine::Event<VideoPlaybackState>;
  using OnLoadStateChangedDelegate = engine::Event<VideoLoadState, bool>;
  using OnPlaybackDidFinishDelegate = engine::Event<VideoPlaybackFinishReason>;
  using OnMovieSizeAvailableDelegate = engine::Event<float>;
  using OnMovieDownloadSpeedChangedDelegate = engine::Event<std::int64_t>;
  using OnFirstFrameDecodedDelegate = engine::Event<>;
  using OnFirstFrameRenderedDelegate = engine::Event<>;

  OnPlaybackStateChangedDelegate playbackStateChanged;
  OnLoadStateChangedDelegate loadStateChanged;
  OnPlaybackDidFinishDelegate playbackDidFinish;
  OnMovieSizeAvailableDelegate movieSizeAvailable;
  OnMovieDownloadSpeedChangedDelegate movieDownloadSpeedChanged;
  OnFirstFrameDecodedDelegate firstFrameDecoded;
  OnFirstFrameRenderedDelegate firstFrameRendered;

  // Makes the library player for `url0` and registers for its callbacks. A second Init first ends the
  // player of the first. When the library gives no id, the player reports an error finish next frame.
  void Init(const std::string& url0, VideoDecodeType decodeType);
  void Prepare();
  void Play();
  void Pause();
  void Stop();
  void SeekToTime(float time);

  float time() const { return CurrentPlaybackTime(); }
  void set_time(float value) { SeekToTime(value); }
  bool IsPlaying() const;
  VideoPlaybackState playbackState() const;
  bool isPaused() const { return playbackState() == VideoPlaybackState::Paused; }
  VideoLoadState loadState() const;
  bool isStalled() const { return (loadState() & Stalled) != 0; }
  float Duration() const;
  double length() const { return Duration(); }
  float CurrentPlaybackTime() const;
  std::int64_t numberOfBytesTransferred() const;
  bool isPrepared() const;
  const std::shared_ptr<engine::Texture2D>& texture() const { return _sharedTexture; }

  VideoAspectRatio videoAspectRatio() const { return aspectRatio; }
  // Stores the mode and lays the picture out again at once.
  void set_VideoAspectRatio(VideoAspectRatio mode);
  static void RequestCapture();

  const std::string& nativePlayerId() const { return _nativePlayerId; }
  std::string url;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool mApplicationRunning = true;
  bool mApplicationFocused = true;
  VideoAspectRatio aspectRatio = VideoAspectRatio::NoScaling;

  // NVVideoPlayerNativeCallback
  void OnSharedTextureChanged(const std::string& playerId, void* textureId, std::int32_t w,
                              std::int32_t h) override;
  void OnSharedTextureContentNeedsUpdate(const std::string& playerId) override;
  void OnPlaybackStateChanged(const std::string& playerId, std::int32_t state) override;
  void OnLoadStateChanged(const std::string& playerId, std::int32_t state) override;
  void OnPlaybackDidFinish(const std::string& playerId, std::int32_t reason) override;
  void OnMovieSizeAvailable(const std::string& playerId, std::int32_t width, std::int32_t height) override;
  void OnMovieDownloadSpeedChanged(const std::string& playerId, std::int64_t speed) override;
  void OnFirstFrameDecoded(const std::string& playerId) override;
  void OnFirstFrameRendered(const std::string& playerId) override;

  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  static void Fields(engine::FieldList<NVVideoPlayer>& f);

 private:
  void UpdateVideoSize();
  void ReleaseTexture();
  void EndNativePlayer();
  // Runs `call` inside the graphics bracket the library may draw in.
  template <typename F>
  void InGraphicsBracket(F&& call);

  NVVideoPlayerNative* _native = nullptr;
  std::string _nativePlayerId;
  engine::Ref<engine::RawImage> _rawImage;
  std::shared_ptr<engine::Texture2D> _sharedTexture;
  bool _needsUpdateVideoSize = false;
  bool _needsUpdateContent = false;
  bool _needsUpdateTexture = false;
  std::int32_t _videoWidth = 0;
  std::int32_t _videoHeight = 0;
};

// Registers NVVideoPlayer with the component registry (for object templates).
void RegisterVideoPlayerTypes();

}  // namespace Novexa::Player
