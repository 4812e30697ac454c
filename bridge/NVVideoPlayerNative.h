#pragma once
// The binding to the native video library "DUZAvazor": one static operation per entry point, each bound
// on its first use, and the dispatch of the library's nine callbacks to the player registered for the
// reported id. The callbacks are registered with the library once per process, when the single instance
// is made.
//
// Registrations hold weak handles: a callback whose component was destroyed is skipped, as is an id that
// was never registered or was removed. Main thread only (the library calls back on the main thread).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/object.h"

namespace Novexa::Player {

// What a player implements to hear its library player; every operation carries the player id first.
class NVVideoPlayerNativeCallback {
 public:
  virtual ~NVVideoPlayerNativeCallback() = default;
  // `textureId` is the library's RGBA buffer of w x h texels; it stays valid until the next change or
  // until the player is destroyed.
  virtual void OnSharedTextureChanged(const std::string& playerId, void* textureId, std::int32_t w,
                                      std::int32_t h) = 0;
  virtual void OnSharedTextureContentNeedsUpdate(const std::string& playerId) = 0;
  virtual void OnPlaybackStateChanged(const std::string& playerId, std::int32_t state) = 0;
  virtual void OnLoadStateChanged(const std::string& playerId, std::int32_t state) = 0;
  virtual void OnPlaybackDidFinish(const std::string& playerId, std::int32_t reason) = 0;
  virtual void OnMovieSizeAvailable(const std::string& playerId, std::int32_t width, std::int32_t height) = 0;
  virtual void OnMovieDownloadSpeedChanged(const std::string& playerId, std::int64_t speed) = 0;
  virtual void OnFirstFrameDecoded(const std::string& playerId) = 0;
  virtual void OnFirstFrameRendered(const std::string& playerId) = 0;
};

class NVVideoPlayerNative {
 public:
  static constexpr std::string_view MyLibName = "DUZAvazor";

  static NVVideoPlayerNative& SharedInstance();

  // Keeps the first registration for an id. `callback` must be an engine object (a component): the
  // registration holds a weak handle to it. Anything else is refused with an error line.
  void addCallback(const std::string& playerId, NVVideoPlayerNativeCallback* callback);
  void removeCallback(const std::string& playerId);
  // The live callback of an id, or null.
  NVVideoPlayerNativeCallback* callbackFor(const std::string& playerId) const;
  // How many times the handlers were registered with the library (once per process).
  static int registrationCount();

  // The entry points. An id is a text; the library's own id copy is freed here. An entry point missing
  // from the library logs once and answers zero.
  static std::string NVVideoPlayerNativeCreateVideoPlayer(const std::string& url, std::int32_t decodeType);
  static void NVVideoPlayerNativeDestroyVideoPlayer(const std::string& playerId);
  static void NVVideoPlayerNativePrepare(const std::string& playerId);
  static void NVVideoPlayerNativePlay(const std::string& playerId);
  static void NVVideoPlayerNativePause(const std::string& playerId);
  static void NVVideoPlayerNativeStop(const std::string& playerId);
  static void NVVideoPlayerNativeSeekToTime(const std::string& playerId, float time);
  static bool NVVideoPlayerNativeIsPlaying(const std::string& playerId);
  static bool NVVideoPlayerNativeIsPrepared(const std::string& playerId);
  static float NVVideoPlayerNativeDuration(const std::string& playerId);
  static float NVVideoPlayerNativeCurrentPlaybackTime(const std::string& playerId);
  static std::int32_t NVVideoPlayerNativePlaybackState(const std::string& playerId);
  static std::int32_t NVVideoPlayerNativeLoadState(const std::string& playerId);
  static std::int64_t NVVideoPlayerNativeNumberOfBytesTransferred(const std::string& playerId);
  static void NVVideoPlayerNativeUpdateVideoSize(const std::string& playerId, std::int32_t width,
                                                 std::int32_t height);
  static void NVVideoPlayerNativeUpdateTexImage(const std::string& playerId);
  static void NVVideoPlayerNativeRequestCapture();
  static void NVVideoPlayerNativeOnApplicationFocus(bool hasFocus);
  static void NVVideoPlayerNativeOnApplicationPause(bool pauseStatus);

 private:
  NVVideoPlayerNative();
  struct Registration {
    NVVideoPlayerNativeCallback* callback = nullptr;
    engine::Ref<engine::Object> owner;
  };
  std::map<std::string, Registration> mCallbacks;
};

}  // namespace Novexa::Player
