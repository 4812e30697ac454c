#pragma once
// One player's decode thread: opens the stream, decodes video into pictures and audio into interleaved
// float samples, and keeps at most `kQueueFrames` pictures ahead of presentation. The main thread takes
// pictures out, converts the one it shows into RGBA (rows flipped to the engine's bottom-up order) and
// asks for seeks; everything shared is behind one mutex. Converting only what is shown, straight into
// the texture's buffer, costs no copy and no work for skipped frames. Internal to platform/video.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/url_policy.h"

struct AVFrame;
struct SwsContext;

namespace video::detail {

// Frames larger than this are refused when the stream opens (a hostile header cannot make us allocate
// gigabytes).
inline constexpr int kMaxFrameSide = 4096;
inline constexpr std::int64_t kMaxFramePixels = 4096LL * 2304;
inline constexpr std::size_t kQueueFrames = 4;
// Sound beyond this many seconds is not kept (intro videos are far shorter).
inline constexpr double kMaxAudioSeconds = 600.0;

// A decoded picture in the codec's own format; converted to RGBA only when it is shown.
struct PictureDeleter {
  void operator()(AVFrame* frame) const;
};
struct VideoFrame {
  double pts = 0.0;  // seconds
  std::unique_ptr<AVFrame, PictureDeleter> picture;
};

struct AudioChunk {
  double pts = 0.0;
  std::vector<float> samples;  // interleaved, `channels` per frame
};

struct StreamInfo {
  int width = 0;
  int height = 0;
  double duration = 0.0;  // seconds; 0 when the container does not say
  double frame_interval = 0.04;
  int channels = 0;  // 0: no sound
  int sample_rate = 0;
};

enum class DecoderStatus { Opening, Running, Finished, Failed };

// Why the stream failed, as a finish reason of the player.
enum class FailReason { None = 0, Unknown = 1, NoNet = 3, UnableConnectService = 4, NoWidthOrHeight = 5 };

class Decoder {
 public:
  Decoder(ResolvedUrl url, std::string ca_file);
  ~Decoder();  // stops and joins the thread
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Main thread. Status and, once Running, the stream's description.
  DecoderStatus status() const;
  StreamInfo info() const;
  FailReason failReason() const;
  std::string error() const;
  // True once the stream ended short of the length it announced (a cut file or a dropped connection).
  bool truncated() const;

  // The newest queued frame whose time is at most `time` (older due ones are dropped), moved into
  // `out`. False when no frame is due.
  bool TakeDueFrame(double time, VideoFrame& out);
  // The time of the oldest queued frame, or a negative value when the queue is empty.
  double NextFrameTime() const;
  bool QueueEmpty() const;
  // Decoded sound since the last call.
  std::vector<AudioChunk> TakeAudio();
  // Writes `frame` as RGBA8 rows from the bottom up (the engine's order) into `rgba`, which holds
  // width x height x 4 bytes. Main thread; false when the picture cannot be converted.
  bool Convert(const VideoFrame& frame, std::uint8_t* rgba);
  // Drops the queue and decodes again from `time`; frames before it are skipped.
  void Seek(double time);
  bool seeking() const;
  std::int64_t bytesRead() const { return bytes_read_.load(); }

  // True once the stream is decoded to its end (or a read error) and every frame was taken.
  bool Drained() const;
  // True while the thread could still make progress without a command from the main thread.
  bool Busy() const;
  // Waits until not Busy, at most `timeout_ms`; false on time-out.
  bool WaitIdle(int timeout_ms);

 private:
  bool BusyLocked() const;
  void Run();
  bool Open(struct DecodeContext& ctx);
  void Fail(FailReason reason, std::string error);

  ResolvedUrl url_;
  std::string ca_file_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  DecoderStatus status_ = DecoderStatus::Opening;
  StreamInfo info_;
  FailReason fail_reason_ = FailReason::None;
  std::string error_;
  bool truncated_ = false;
  bool at_end_ = false;
  bool seek_requested_ = false;
  bool seeking_ = false;
  double seek_time_ = 0.0;
  std::deque<VideoFrame> frames_;
  std::vector<AudioChunk> audio_;
  std::atomic<std::int64_t> bytes_read_{0};
  std::atomic<bool> interrupt_{false};
  std::thread thread_;
  // Main thread only: the conversion of shown pictures.
  SwsContext* sws_ = nullptr;
};

}  // namespace video::detail
