#pragma once
// The native video library "DUZAvazor": players that decode a file or an http(s) stream with FFmpeg on a
// thread of their own and present RGBA frames into a buffer of the library's, which the engine wraps as
// an external texture (`Texture2D::CreateExternalTexture`).
//
// Threads: every entry point is called on the engine's main thread. Each player decodes on one thread
// into a small frame queue; the library's frame hook (the engine's async-work step) picks up what the
// thread produced and calls the registered callbacks there, on the main thread. No callback ever runs
// from inside an entry point: what an entry point causes is reported in the next frame.
//
// Time: a playing player advances by the engine's unscaled real-time clock (the manual clock in tests);
// it holds its position while the decoder has no frame ready yet (reported as stalled).
//
// Texts cross as NUL-terminated UTF-8. The id that `NVVideoPlayerNativeCreateVideoPlayer` returns is
// allocated with malloc and belongs to the caller, who frees it. Ids passed to callbacks belong to the
// library and live only during the call. Booleans are int32 (0 false).
#include <cstdint>
#include <string_view>

extern "C" {

typedef void (*NVVideoOnSharedTextureChanged)(const char* playerId, void* textureId, std::int32_t w,
                                              std::int32_t h);
typedef void (*NVVideoOnPlayerEvent)(const char* playerId);
typedef void (*NVVideoOnPlayerValue)(const char* playerId, std::int32_t value);
typedef void (*NVVideoOnMovieSize)(const char* playerId, std::int32_t width, std::int32_t height);
typedef void (*NVVideoOnDownloadSpeed)(const char* playerId, std::int64_t speed);

// The nine callbacks, in this order: texture changed, content needs update, playback state, load state,
// playback finished, movie size, download speed, first frame decoded, first frame rendered. A later
// registration replaces the earlier one.
void NVVideoPlayerNativeyRegisterCallback(
    NVVideoOnSharedTextureChanged onSharedTextureChanged,
    NVVideoOnPlayerEvent onSharedTextureContentNeedsUpdate, NVVideoOnPlayerValue onPlaybackStateChanged,
    NVVideoOnPlayerValue onLoadStateChanged, NVVideoOnPlayerValue onPlaybackDidFinish,
    NVVideoOnMovieSize onMovieSizeAvailable, NVVideoOnDownloadSpeed onMovieDownloadSpeedChanged,
    NVVideoOnPlayerEvent onFirstFrameDecoded, NVVideoOnPlayerEvent onFirstFrameRendered);

// A fresh player for `url` (null counts as empty). Never fails here: a URL that is refused or cannot be
// opened is reported by `onPlaybackDidFinish` after `Prepare`.
char* NVVideoPlayerNativeCreateVideoPlayer(const char* url, std::int32_t decodeType);
// Stops the player's thread and frees its texture buffer at once; later calls for the id do nothing.
void NVVideoPlayerNativeDestroyVideoPlayer(const char* playerId);
void NVVideoPlayerNativePrepare(const char* playerId);
void NVVideoPlayerNativePlay(const char* playerId);
void NVVideoPlayerNativePause(const char* playerId);
void NVVideoPlayerNativeStop(const char* playerId);
void NVVideoPlayerNativeSeekToTime(const char* playerId, float time);
std::int32_t NVVideoPlayerNativeIsPlaying(const char* playerId);
std::int32_t NVVideoPlayerNativeIsPrepared(const char* playerId);
float NVVideoPlayerNativeDuration(const char* playerId);
float NVVideoPlayerNativeCurrentPlaybackTime(const char* playerId);
std::int32_t NVVideoPlayerNativePlaybackState(const char* playerId);
std::int32_t NVVideoPlayerNativeLoadState(const char* playerId);
std::int64_t NVVideoPlayerNativeNumberOfBytesTransferred(const char* playerId);
// The texture keeps the movie's size; a different size is logged and ignored.
void NVVideoPlayerNativeUpdateVideoSize(const char* playerId, std::int32_t width, std::int32_t height);
// Copies the newest due frame into the player's texture buffer. Call between the graphics bracket.
void NVVideoPlayerNativeUpdateTexImage(const char* playerId);
// No capture is made here: the request is logged.
void NVVideoPlayerNativeRequestCapture();
// Pausing the app holds every player's clock and sound until it resumes; focus is only recorded (the
// owner pauses on focus loss when it wants to).
void NVVideoPlayerNativeOnApplicationFocus(std::int32_t hasFocus);
void NVVideoPlayerNativeOnApplicationPause(std::int32_t pauseStatus);

}  // extern "C"

namespace video {

// The library's exported entry points by name ("NVVideoPlayerNativePlay"), for a binding that binds each
// on its first use; null for an unknown name. The table lives in video_library.cpp.
void* FindEntryPoint(std::string_view name);

// The CA bundle that https streams are verified against; empty: the system's store. Verification is
// always on. Read by players prepared afterwards.
void SetCaFile(std::string path);

// Blocks (never longer than `timeout_ms`) until every player's decoder (engine components' too) is idle: its
// queue is full, it reached the end or an error, or it waits for a command. Lets tests on the manual clock
// see the decoder's work deterministically; the app never needs it.
bool WaitForDecoders(int timeout_ms = 5000);

// How many players exist; tests check that none leaks.
int LivePlayerCount();

}  // namespace video
