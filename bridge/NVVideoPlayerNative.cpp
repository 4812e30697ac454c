/*
 * Forwards calls to the video library through entry points found by name, and routes its callbacks
 * back to components by player id. Outward, an operation keeps its entry point in a function-local
 * static and passes the id as a C string. Inward, nine free functions look the id up in the shared
 * instance's `mCallbacks`. The handlers are installed by the constructor and the static operations
 * do not touch the instance, so no callback arrives until something has called `SharedInstance()`.
 */
#include "bridge/NVVideoPlayerNative.h"

#include <cstdlib>

#include "platform/engine/log.h"
#include "platform/video/video_library.h"

namespace Novexa::Player {
namespace {

int g_registrations = 0;

// The entry point `name` of the library, looked up once; null (logged) when the library lacks it.
template <typename F>
F* Bind(const char* name) {
  // Searches the library on each call; it is the static in the macro below that keeps the result.
  void* fn = video::FindEntryPoint(name);
  if (!fn)
    engine::Debug::LogError(std::string("[NVVideoPlayerNative] ") +
                            std::string(NVVideoPlayerNative::MyLibName) + " has no entry point " + name);
  return reinterpret_cast<F*>(fn);
}

// Name and type come from one token, so they cannot drift apart. The `::` is needed because the
// member functions carry the same names and would be found first. A null result is kept too, which
// is why a missing entry point is logged only once.
#define NV_VIDEO_BIND(entry) static auto* const fn = Bind<decltype(::entry)>(#entry)

NVVideoPlayerNativeCallback* Lookup(const char* playerId) {
  // Must come before the lookup: building a std::string from a null pointer is undefined.
  if (!playerId) return nullptr;
  return NVVideoPlayerNative::SharedInstance().callbackFor(playerId);
}

// Like the handlers after it, passes the id on as a temporary std::string that ends with the call,
// so a receiver that keeps the id must copy it.
void onSharedTextureChangedHandler(const char* playerId, void* textureId, std::int32_t w, std::int32_t h) {
  if (auto* cb = Lookup(playerId)) cb->OnSharedTextureChanged(playerId, textureId, w, h);
}
void onSharedTextureContentNeedsUpdateHandler(const char* playerId) {
  if (auto* cb = Lookup(playerId)) cb->OnSharedTextureContentNeedsUpdate(playerId);
}
void onPlaybackStateChangedHandler(const char* playerId, std::int32_t state) {
  if (auto* cb = Lookup(playerId)) cb->OnPlaybackStateChanged(playerId, state);
}
void onLoadStateChangedHandler(const char* playerId, std::int32_t state) {
  if (auto* cb = Lookup(playerId)) cb->OnLoadStateChanged(playerId, state);
}
void onPlaybackDidFinishHandler(const char* playerId, std::int32_t reason) {
  if (auto* cb = Lookup(playerId)) cb->OnPlaybackDidFinish(playerId, reason);
}
void onMovieSizeAvailableHandler(const char* playerId, std::int32_t width, std::int32_t height) {
  if (auto* cb = Lookup(playerId)) cb->OnMovieSizeAvailable(playerId, width, height);
}
void onMovieDownloadSpeedChangedHandler(const char* playerId, std::int64_t speed) {
  if (auto* cb = Lookup(playerId)) cb->OnMovieDownloadSpeedChanged(playerId, speed);
}
void onFirstFrameDecodedHandler(const char* playerId) {
  if (auto* cb = Lookup(playerId)) cb->OnFirstFrameDecoded(playerId);
}
void onFirstFrameRenderedHandler(const char* playerId) {
  if (auto* cb = Lookup(playerId)) cb->OnFirstFrameRendered(playerId);
}

}  // namespace

NVVideoPlayerNative::NVVideoPlayerNative() {
  NV_VIDEO_BIND(NVVideoPlayerNativeyRegisterCallback);
  // Without the entry point the instance still accepts registrations, but no handler is installed
  // and the count stays 0.
  if (!fn) return;
  // The order must match the library's declaration. Several handlers share a signature, such as
  // playback state, load state and finish, so swapping two of them would compile and misroute
  // events.
  fn(&onSharedTextureChangedHandler, &onSharedTextureContentNeedsUpdateHandler,
     &onPlaybackStateChangedHandler, &onLoadStateChangedHandler, &onPlaybackDidFinishHandler,
     &onMovieSizeAvailableHandler, &onMovieDownloadSpeedChangedHandler, &onFirstFrameDecodedHandler,
     &onFirstFrameRenderedHandler);
  ++g_registrations;
}

NVVideoPlayerNative& NVVideoPlayerNative::SharedInstance() {
  static NVVideoPlayerNative instance;
  return instance;
}

int NVVideoPlayerNative::registrationCount() {
  return g_registrations;
}

void NVVideoPlayerNative::addCallback(const std::string& playerId, NVVideoPlayerNativeCallback* callback) {
  // Cross-cast from the callback interface to the engine base of the same object. A null callback
  // also gives null here and is refused.
  auto* owner = dynamic_cast<engine::Object*>(callback);
  if (!owner) {
    engine::Debug::LogError("[NVVideoPlayerNative] a video callback must be a component");
    return;
  }
  // While the first owner lives, a second add for its id returns without a log line; replacing it
  // takes a `removeCallback` first.
  auto it = mCallbacks.find(playerId);
  // A registration whose owner is gone no longer counts as the first.
  if (it != mCallbacks.end() && it->second.owner) return;
  mCallbacks[playerId] = {callback, engine::Ref<engine::Object>(owner)};
}

void NVVideoPlayerNative::removeCallback(const std::string& playerId) {
  mCallbacks.erase(playerId);
}

NVVideoPlayerNativeCallback* NVVideoPlayerNative::callbackFor(const std::string& playerId) const {
  auto it = mCallbacks.find(playerId);
  // The weak handle is tested before the raw pointer is handed out, because that pointer dangles
  // once the component is gone. The dead entry stays in the map until it is removed or replaced.
  if (it == mCallbacks.end() || !it->second.owner) return nullptr;
  return it->second.callback;
}

std::string NVVideoPlayerNative::NVVideoPlayerNativeCreateVideoPlayer(const std::string& url,
                                                                      std::int32_t decodeType) {
  NV_VIDEO_BIND(NVVideoPlayerNativeCreateVideoPlayer);
  if (!fn) return {};
  char* raw = fn(url.c_str(), decodeType);
  if (!raw) return {};
  // Copied before the library's buffer is freed on the next line.
  std::string id(raw);
  std::free(raw);
  return id;
}

void NVVideoPlayerNative::NVVideoPlayerNativeDestroyVideoPlayer(const std::string& playerId) {
  NV_VIDEO_BIND(NVVideoPlayerNativeDestroyVideoPlayer);
  if (fn) fn(playerId.c_str());
}
void NVVideoPlayerNative::NVVideoPlayerNativePrepare(const std::string& playerId) {
  NV_VIDEO_BIND(NVVideoPlayerNativePrepare);
  if (fn) fn(playerId.c_str());
}
void NVVideoPlayerNative::NVVideoPlayerNativePlay(const std::string& playerId) {
  NV_VIDEO_BIND(NVVideoPlayerNativePlay);
  if (fn) fn(playerId.c_str());
}
void NVVideoPlayerNative::NVVideoPlayerNativePause(const std::string& playerId) {
  NV_VIDEO_BIND(NVVideoPlayerNativePause);
  if (fn) fn(playerId.c_str());
}
void NVVideoPlayerNative::NVVideoPlayerNativeStop(const std::string& playerId) {
  NV_VIDEO_BIND(NVVideoPlayerNativeStop);
  if (fn) fn(playerId.c_str());
}
void NVVideoPlayerNative::NVVideoPlayerNativeSeekToTime(const std::string& playerId, float time) {
  NV_VIDEO_BIND(NVVideoPlayerNativeSeekToTime);
  if (fn) fn(playerId.c_str(), time);
}
bool NVVideoPlayerNative::NVVideoPlayerNativeIsPlaying(const std::string& playerId) {
  NV_VIDEO_BIND(NVVideoPlayerNativeIsPlaying);
  return fn && fn(playerId.c_str()) != 0;
}
bool NVVideoPlayerNative::NVVideoPlayerNativeIsPrepared(const std::string& playerId) {
  NV_VIDEO_BIND(NVVideoPlayerNativeIsPrepared);
  return fn && fn(playerId.c_str()) != 0;
}
float NVVideoPlayerNative::NVVideoPlayerNativeDuration(const std::string& playerId) {
  NV_VIDEO_BIND(NVVideoPlayerNativeDuration);
  return fn ? fn(playerId.c_str()) : 0.0f;
}
float NVVideoPlayerNative::NVVideoPlayerNativeCurrentPlaybackTime(const std::string& playerId) {
  NV_VIDEO_BIND(NVVideoPlayerNativeCurrentPlaybackTime);
  return fn ? fn(playerId.c_str()) : 0.0f;
}
std::int32_t NVVideoPlayerNative::NVVideoPlayerNativePlaybackState(const std::string& playerId) {
  NV_VIDEO_BIND(NVVideoPlayerNativePlaybackState);
  // The fallback 0 equals `VideoPlaybackState::Stopped`.
  return fn ? fn(playerId.c_str()) : 0;
}
std::int32_t NVVideoPlayerNative::NVVideoPlayerNativeLoadState(const std::string& playerId) {
  NV_VIDEO_BIND(NVVideoPlayerNativeLoadState);
  // The fallback 0 is `Unknown`, with no flag bit set, so a test for `Stalled` is false.
  return fn ? fn(playerId.c_str()) : 0;
}
std::int64_t NVVideoPlayerNative::NVVideoPlayerNativeNumberOfBytesTransferred(const std::string& playerId) {
  NV_VIDEO_BIND(NVVideoPlayerNativeNumberOfBytesTransferred);
  return fn ? fn(playerId.c_str()) : 0;
}
void NVVideoPlayerNative::NVVideoPlayerNativeUpdateVideoSize(const std::string& playerId, std::int32_t width,
                                                             std::int32_t height) {
  NV_VIDEO_BIND(NVVideoPlayerNativeUpdateVideoSize);
  if (fn) fn(playerId.c_str(), width, height);
}
void NVVideoPlayerNative::NVVideoPlayerNativeUpdateTexImage(const std::string& playerId) {
  NV_VIDEO_BIND(NVVideoPlayerNativeUpdateTexImage);
  if (fn) fn(playerId.c_str());
}
void NVVideoPlayerNative::NVVideoPlayerNativeRequestCapture() {
  NV_VIDEO_BIND(NVVideoPlayerNativeRequestCapture);
  if (fn) fn();
}
void NVVideoPlayerNative::NVVideoPlayerNativeOnApplicationFocus(bool hasFocus) {
  NV_VIDEO_BIND(NVVideoPlayerNativeOnApplicationFocus);
  if (fn) fn(hasFocus ? 1 : 0);
}
void NVVideoPlayerNative::NVVideoPlayerNativeOnApplicationPause(bool pauseStatus) {
  NV_VIDEO_BIND(NVVideoPlayerNativeOnApplicationPause);
  if (fn) fn(pauseStatus ? 1 : 0);
}

}  // namespace Novexa::Player
