/*
 * Implements the C entry points over one process-wide Library that holds the callbacks, the pause
 * flag and the players by text id. Entry points that act on an existing player, destruction aside,
 * find it through Use, which first makes sure the frame hook is in place; an unknown id does
 * nothing or reads as zero. Results travel the other way: the hook runs TickAll, which ticks each
 * player in the table and passes its notices to Deliver. Callbacks may call back into the entry
 * points, so players are looked up by id again instead of being held by pointer. Nothing here
 * takes a lock, so all of it depends on staying on one thread.
 */
#include "platform/video/video_library.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/video/detail/player.h"

namespace video {
namespace {

using detail::Notice;
using detail::Player;

// The order of the fields matters: registration fills them by position, and several share a type,
// so swapping two of those would still compile and send events to the wrong callback.
struct Callbacks {
  NVVideoOnSharedTextureChanged textureChanged = nullptr;
  NVVideoOnPlayerEvent contentNeedsUpdate = nullptr;
  NVVideoOnPlayerValue playbackState = nullptr;
  NVVideoOnPlayerValue loadState = nullptr;
  NVVideoOnPlayerValue didFinish = nullptr;
  NVVideoOnMovieSize movieSize = nullptr;
  NVVideoOnDownloadSpeed downloadSpeed = nullptr;
  NVVideoOnPlayerEvent firstFrameDecoded = nullptr;
  NVVideoOnPlayerEvent firstFrameRendered = nullptr;
};

// Lives as long as the library's frame hook: when the engine is reset its hooks go, the marker with
// them, and the next call adds the hook again.
struct HookMarker {};

struct Library {
  Callbacks callbacks;
  // Owns the players made through the entry points; those of engine components are owned elsewhere
  // and never appear here.
  std::map<std::string, std::unique_ptr<Player>> players;
  std::uint64_t next_id = 1;
  bool focused = true;
  bool paused = false;
  std::string ca_file;
  // Weak on purpose: the hook's closure owns the marker, so this expires when the engine drops the
  // hook.
  std::weak_ptr<HookMarker> hook;
};

// Main thread only, like every entry point.
Library& Lib() {
  static Library lib;
  return lib;
}

Player* Find(const char* id) {
  if (!id) return nullptr;
  auto it = Lib().players.find(id);
  return it == Lib().players.end() ? nullptr : it->second.get();
}

// Passes one notice to its callback; a notice whose callback is null is lost, not kept for a later
// registration. The 64-bit fields are narrowed for sizes, states and reasons, while the download
// speed goes through whole.
void Deliver(const std::string& id, const Notice& n) {
  const Callbacks& cb = Lib().callbacks;
  const char* pid = id.c_str();
  switch (n.kind) {
    case Notice::TextureChanged:
      if (cb.textureChanged)
        cb.textureChanged(pid, n.texture, static_cast<std::int32_t>(n.a), static_cast<std::int32_t>(n.b));
      break;
    case Notice::ContentNeedsUpdate:
      if (cb.contentNeedsUpdate) cb.contentNeedsUpdate(pid);
      break;
    case Notice::PlaybackState:
      if (cb.playbackState) cb.playbackState(pid, static_cast<std::int32_t>(n.a));
      break;
    case Notice::LoadState:
      if (cb.loadState) cb.loadState(pid, static_cast<std::int32_t>(n.a));
      break;
    case Notice::PlaybackDidFinish:
      if (cb.didFinish) cb.didFinish(pid, static_cast<std::int32_t>(n.a));
      break;
    case Notice::MovieSize:
      if (cb.movieSize) cb.movieSize(pid, static_cast<std::int32_t>(n.a), static_cast<std::int32_t>(n.b));
      break;
    case Notice::DownloadSpeed:
      if (cb.downloadSpeed) cb.downloadSpeed(pid, n.a);
      break;
    case Notice::FirstFrameDecoded:
      if (cb.firstFrameDecoded) cb.firstFrameDecoded(pid);
      break;
    case Notice::FirstFrameRendered:
      if (cb.firstFrameRendered) cb.firstFrameRendered(pid);
      break;
  }
}

void TickAll() {
  Library& lib = Lib();
  const double now = engine::Engine::Get().clock().Now();
  // The ids are copied because a callback may create or destroy players, and erasing the entry
  // being visited would break a loop over the map. A player created during this pass gets its
  // first Tick in the next one.
  std::vector<std::string> ids;
  for (const auto& [id, player] : lib.players) ids.push_back(id);
  for (const std::string& id : ids) {
    // An earlier player's callback may have destroyed this one, so the id is looked up afresh.
    Player* player = Find(id.c_str());
    if (!player) continue;
    // Tick returns the notices by value, so the list outlives the player if a callback destroys
    // it.
    for (const Notice& n : player->Tick(now, lib.paused)) {
      // A callback may destroy this player (or any other); what it still owed is dropped with it.
      if (!Find(id.c_str())) break;
      Deliver(id, n);
    }
  }
}

void EnsureHook() {
  Library& lib = Lib();
  if (!lib.hook.expired()) return;
  auto marker = std::make_shared<HookMarker>();
  lib.hook = marker;
  // The closure must capture the marker though TickAll never uses it. Without that owner the weak
  // pointer would expire on return, each later call would add another hook, and players would tick
  // several times a frame.
  engine::Engine::Get().AddHook(engine::FramePhase::AsyncWork, [marker] { TickAll(); });
}

// Even plain queries come through here, so after an engine reset the first call of this kind
// brings the ticking back.
Player* Use(const char* id) {
  EnsureHook();
  return Find(id);
}

struct EntryPoint {
  std::string_view name;
  void* fn;
};

// Erases the signature so that functions of different types fit one table; a caller must cast back
// to the exact type before calling.
template <typename F>
void* Address(F* f) {
  return reinterpret_cast<void*>(f);
}

}  // namespace

namespace detail {
std::string CurrentCaFile() {
  return Lib().ca_file;
}
}  // namespace detail

void SetCaFile(std::string path) {
  Lib().ca_file = std::move(path);
}

// All players share one deadline: with 5000 ms, if the first takes 1200, the second may wait at
// most 3800. The first player that does not settle ends the wait with false; with no players the
// result is true.
bool WaitForDecoders(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (Player* player : detail::LivePlayers()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Once the deadline has passed the remainder is negative; clamped to zero, it still lets a
    // later player that is already idle pass.
    if (!player->WaitIdle(static_cast<int>(std::max<std::int64_t>(0, left.count())))) return false;
  }
  return true;
}

// Counts the entry points' table only, unlike WaitForDecoders, which goes through every live
// player.
int LivePlayerCount() {
  return static_cast<int>(Lib().players.size());
}

void* FindEntryPoint(std::string_view name) {
  static const EntryPoint kTable[] = {
      {"NVVideoPlayerNativeyRegisterCallback", Address(&NVVideoPlayerNativeyRegisterCallback)},
      {"NVVideoPlayerNativeCreateVideoPlayer", Address(&NVVideoPlayerNativeCreateVideoPlayer)},
      {"NVVideoPlayerNativeDestroyVideoPlayer", Address(&NVVideoPlayerNativeDestroyVideoPlayer)},
      {"NVVideoPlayerNativePrepare", Address(&NVVideoPlayerNativePrepare)},
      {"NVVideoPlayerNativePlay", Address(&NVVideoPlayerNativePlay)},
      {"NVVideoPlayerNativePause", Address(&NVVideoPlayerNativePause)},
      {"NVVideoPlayerNativeStop", Address(&NVVideoPlayerNativeStop)},
      {"NVVideoPlayerNativeSeekToTime", Address(&NVVideoPlayerNativeSeekToTime)},
      {"NVVideoPlayerNativeIsPlaying", Address(&NVVideoPlayerNativeIsPlaying)},
      {"NVVideoPlayerNativeIsPrepared", Address(&NVVideoPlayerNativeIsPrepared)},
      {"NVVideoPlayerNativeDuration", Address(&NVVideoPlayerNativeDuration)},
      {"NVVideoPlayerNativeCurrentPlaybackTime", Address(&NVVideoPlayerNativeCurrentPlaybackTime)},
      {"NVVideoPlayerNativePlaybackState", Address(&NVVideoPlayerNativePlaybackState)},
      {"NVVideoPlayerNativeLoadState", Address(&NVVideoPlayerNativeLoadState)},
      {"NVVideoPlayerNativeNumberOfBytesTransferred", Address(&NVVideoPlayerNativeNumberOfBytesTransferred)},
      {"NVVideoPlayerNativeUpdateVideoSize", Address(&NVVideoPlayerNativeUpdateVideoSize)},
      {"NVVideoPlayerNativeUpdateTexImage", Address(&NVVideoPlayerNativeUpdateTexImage)},
      {"NVVideoPlayerNativeRequestCapture", Address(&NVVideoPlayerNativeRequestCapture)},
      {"NVVideoPlayerNativeOnApplicationFocus", Address(&NVVideoPlayerNativeOnApplicationFocus)},
      {"NVVideoPlayerNativeOnApplicationPause", Address(&NVVideoPlayerNativeOnApplicationPause)},
  };
  // Names must match exactly, including the odd "Nativey" of the registration entry; any other
  // spelling gives null.
  for (const auto& e : kTable)
    if (e.name == name) return e.fn;
  return nullptr;
}

}  // namespace video

using video::Lib;
using video::Use;

extern "C" {

void NVVideoPlayerNativeyRegisterCallback(
    NVVideoOnSharedTextureChanged onSharedTextureChanged,
    NVVideoOnPlayerEvent onSharedTextureContentNeedsUpdate, NVVideoOnPlayerValue onPlaybackStateChanged,
    NVVideoOnPlayerValue onLoadStateChanged, NVVideoOnPlayerValue onPlaybackDidFinish,
    NVVideoOnMovieSize onMovieSizeAvailable, NVVideoOnDownloadSpeed onMovieDownloadSpeedChanged,
    NVVideoOnPlayerEvent onFirstFrameDecoded, NVVideoOnPlayerEvent onFirstFrameRendered) {
  // The whole set is replaced, so passing null for a callback switches that one off. Deliver reads
  // the set for each notice, so a change made inside a callback already applies to the next
  // notice.
  Lib().callbacks = {onSharedTextureChanged,      onSharedTextureContentNeedsUpdate,
                     onPlaybackStateChanged,      onLoadStateChanged,
                     onPlaybackDidFinish,         onMovieSizeAvailable,
                     onMovieDownloadSpeedChanged, onFirstFrameDecoded,
                     onFirstFrameRendered};
}

char* NVVideoPlayerNativeCreateVideoPlayer(const char* url, std::int32_t decodeType) {
  video::EnsureHook();
  auto& lib = Lib();
  // Numbers only go up and are not reused after a destroy, so a stale "video-1" cannot reach a
  // newer player.
  std::string id = "video-" + std::to_string(lib.next_id++);
  // A null url becomes an empty string here, since std::string must not be built from null.
  lib.players.emplace(id, std::make_unique<video::detail::Player>(url ? url : "", decodeType));
  // One extra byte holds the terminator, which the copy includes: "video-1" has 7 characters and
  // takes 8 bytes.
  char* out = static_cast<char*>(std::malloc(id.size() + 1));
  if (out) std::memcpy(out, id.c_str(), id.size() + 1);
  return out;
}

void NVVideoPlayerNativeDestroyVideoPlayer(const char* playerId) {
  if (!playerId) return;
  auto& players = Lib().players;
  auto it = players.find(playerId);
  if (it == players.end()) return;
  // Out of the table first: a late notice for the id finds nothing.
  auto player = std::move(it->second);
  // The entry is already empty here; the player itself is destroyed when the local goes out of
  // scope, after the table has forgotten it.
  players.erase(it);
}

void NVVideoPlayerNativePrepare(const char* playerId) {
  if (auto* p = Use(playerId)) p->Prepare();
}
void NVVideoPlayerNativePlay(const char* playerId) {
  if (auto* p = Use(playerId)) p->Play();
}
void NVVideoPlayerNativePause(const char* playerId) {
  if (auto* p = Use(playerId)) p->Pause();
}
void NVVideoPlayerNativeStop(const char* playerId) {
  if (auto* p = Use(playerId)) p->Stop();
}
void NVVideoPlayerNativeSeekToTime(const char* playerId, float time) {
  if (auto* p = Use(playerId)) p->SeekToTime(time);
}
std::int32_t NVVideoPlayerNativeIsPlaying(const char* playerId) {
  auto* p = Use(playerId);
  return p && p->isPlaying() ? 1 : 0;
}
std::int32_t NVVideoPlayerNativeIsPrepared(const char* playerId) {
  auto* p = Use(playerId);
  return p && p->isPrepared() ? 1 : 0;
}
float NVVideoPlayerNativeDuration(const char* playerId) {
  auto* p = Use(playerId);
  return p ? static_cast<float>(p->duration()) : 0.0f;
}
float NVVideoPlayerNativeCurrentPlaybackTime(const char* playerId) {
  auto* p = Use(playerId);
  return p ? static_cast<float>(p->currentTime()) : 0.0f;
}
std::int32_t NVVideoPlayerNativePlaybackState(const char* playerId) {
  auto* p = Use(playerId);
  // Zero is also kStopped, so an unknown id looks the same as a stopped player.
  return p ? p->playbackState() : 0;
}
std::int32_t NVVideoPlayerNativeLoadState(const char* playerId) {
  auto* p = Use(playerId);
  return p ? p->loadState() : 0;
}
std::int64_t NVVideoPlayerNativeNumberOfBytesTransferred(const char* playerId) {
  auto* p = Use(playerId);
  return p ? p->bytesTransferred() : 0;
}
void NVVideoPlayerNativeUpdateVideoSize(const char* playerId, std::int32_t width, std::int32_t height) {
  if (auto* p = Use(playerId)) p->UpdateVideoSize(width, height);
}
void NVVideoPlayerNativeUpdateTexImage(const char* playerId) {
  if (auto* p = Use(playerId)) p->UpdateTexImage();
}
void NVVideoPlayerNativeRequestCapture() {
  engine::Debug::Log("[video] capture requested; no capture is made");
}
void NVVideoPlayerNativeOnApplicationFocus(std::int32_t hasFocus) {
  Lib().focused = hasFocus != 0;
}
void NVVideoPlayerNativeOnApplicationPause(std::int32_t pauseStatus) {
  // Takes effect at the next TickAll, which passes the flag to each Tick; players stay in their
  // playing state meanwhile.
  Lib().paused = pauseStatus != 0;
}

}  // extern "C"
