#pragma once
// One library player on the main thread: its playback clock, states and texture buffer over a Decoder.
// `Tick` runs once a frame from the library's hook and returns the callbacks it owes; entry points only
// change state and queue callbacks for the next Tick. Internal to platform/video.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/media/audio_clip.h"
#include "platform/video/detail/decoder.h"

namespace video::detail {

// Values of the player's enumerations as they cross the library boundary.
enum PlaybackState : std::int32_t {
  kStopped = 0,
  kPlaying = 1,
  kPaused = 2,
  kInterrupted = 3,
  kSeekingForward = 4,
  kSeekingBackward = 5
};
enum LoadBits : std::int32_t { kLoadUnknown = 0, kPlayable = 1, kPlaythroughOK = 2, kStalled = 4 };
enum FinishReason : std::int32_t { kEnded = 0, kErrorUnknow = 1 };

// One callback owed to the player's owner.
struct Notice {
  enum Kind {
    TextureChanged,
    ContentNeedsUpdate,
    PlaybackState,
    LoadState,
    PlaybackDidFinish,
    MovieSize,
    DownloadSpeed,
    FirstFrameDecoded,
    FirstFrameRendered
  } kind;
  std::int64_t a = 0;
  std::int64_t b = 0;
  void* texture = nullptr;
};

// The CA bundle of https streams (video_library.cpp).
std::string CurrentCaFile();

// Every player alive now, whoever owns it (the entry points' table or an engine component).
const std::vector<class Player*>& LivePlayers();

class Player {
 public:
  Player(std::string url, std::int32_t decode_type);
  ~Player();

  void Prepare();
  void Play();
  void Pause();
  void Stop();
  void SeekToTime(double time);
  void UpdateTexImage();
  void UpdateVideoSize(int width, int height);

  bool isPlaying() const { return state_ == kPlaying; }
  bool isPrepared() const { return prepared_; }
  double duration() const { return info_.duration; }
  double currentTime() const { return position_; }
  std::int32_t playbackState() const { return state_; }
  std::int32_t loadState() const { return load_state_; }
  std::int64_t bytesTransferred() const { return decoder_ ? decoder_->bytesRead() : 0; }

  // One frame at real time `now` (seconds); `suspended` while the app is paused. Hands back the callbacks
  // owed since the last Tick, in order.
  std::vector<Notice> Tick(double now, bool suspended);
  // Waits for the decoder to settle (tests on the manual clock).
  bool WaitIdle(int timeout_ms);

 private:
  void SetState(std::int32_t state);
  void SetLoadState(std::int32_t bits);
  void Finish(std::int32_t reason);
  void BecomePrepared();
  void StartPlaying();
  void TakeAudio();
  void UpdateVoice(bool start);
  void StopVoice();

  std::string url_;
  std::unique_ptr<Decoder> decoder_;
  StreamInfo info_;
  std::vector<Notice> notices_;
  std::int32_t state_ = kStopped;
  std::int32_t load_state_ = kLoadUnknown;
  bool prepared_ = false;
  bool failed_ = false;    // the last decode ended in an error; Play opens the stream again
  bool finished_ = false;  // playback reached its end; Play starts from the beginning
  bool play_requested_ = false;
  bool stalled_ = false;
  bool seek_pending_ = false;
  std::int32_t state_after_seek_ = kPaused;
  double position_ = 0.0;
  double start_position_ = 0.0;  // a seek asked for before the stream was open
  double last_tick_ = -1.0;
  VideoFrame current_;
  bool has_frame_ = false;
  bool content_ready_ = false;
  bool first_decoded_ = false;
  bool first_rendered_ = false;
  bool rendered_once_ = false;
  std::vector<std::uint8_t> texture_;
  // Sound: a clip written as it decodes, played as one voice on the mixer's output.
  std::shared_ptr<engine::AudioClip> clip_;
  int voice_id_ = 0;
  bool voice_started_ = false;
  // Download speed, reported about once a second while it changes.
  double speed_since_ = -1.0;
  std::int64_t speed_bytes_ = 0;
  std::int64_t last_speed_ = -1;
};

}  // namespace video::detail
