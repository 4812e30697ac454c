/*
 * Runs FFmpeg on a background thread that reads packets, decodes them and fills a short picture
 * queue and a list of sound chunks. The constructor starts Run, which calls Open once and then
 * loops: serve a pending seek, read a packet, drain the codec it belongs to. At the end of the
 * stream the loop sleeps until a seek or the destructor wakes it. The main thread steers it
 * through flags under mutex_ and the condition variable wake_, while the demuxer and codec
 * contexts stay local to Run.
 */
#include "platform/video/detail/decoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace video::detail {

// Everything FFmpeg allocates for one open stream; freed in one place whatever way the thread leaves.
struct DecodeContext {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  // Null, with audio_stream at -1, once Open has found no sound it can decode.
  AVCodecContext* audio = nullptr;
  int video_stream = -1;
  int audio_stream = -1;
  SwrContext* swr = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // Start times in seconds, taken off each timestamp so that playback times begin at 0.
  double video_start = 0.0;
  double audio_start = 0.0;
  // Latest picture time since the start or the last seek, -1 before the first picture; Run
  // compares it with the announced duration.
  double last_video_pts = -1.0;

  // These FFmpeg calls accept null members, so an Open that gave up half way is cleaned up here
  // too.
  ~DecodeContext() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&swr);
    avcodec_free_context(&audio);
    avcodec_free_context(&video);
    avformat_close_input(&format);
  }
};

namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Turns a timestamp in units of `base` into seconds: 180000 in units of 1/90000 gives 2.0. A
// missing timestamp counts as 0.
double Seconds(int64_t ts, AVRational base) {
  return ts == AV_NOPTS_VALUE ? 0.0 : ts * av_q2d(base);
}

// Returns an opened decoder that the caller must free, or null when the codec is unknown or does
// not open.
AVCodecContext* OpenCodec(AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  if (!ctx) return nullptr;
  // One thread per player is the rule; the codec's own slice threads would multiply that.
  ctx->thread_count = 1;
  if (avcodec_parameters_to_context(ctx, stream->codecpar) < 0 || avcodec_open2(ctx, codec, nullptr) < 0) {
    avcodec_free_context(&ctx);
    return nullptr;
  }
  return ctx;
}

// FFmpeg polls this during blocking I/O, and a result of 1 makes that I/O give up.
int InterruptCheck(void* opaque) {
  return static_cast<std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

}  // namespace

Decoder::Decoder(ResolvedUrl url, std::string ca_file) : url_(std::move(url)), ca_file_(std::move(ca_file)) {
  // Failures reach the engine log through the player; FFmpeg's own lines would only repeat them.
  av_log_set_level(AV_LOG_FATAL);
  // Started in the body, when the members Run uses are already initialised.
  thread_ = std::thread([this] { Run(); });
}

void PictureDeleter::operator()(AVFrame* frame) const {
  av_frame_free(&frame);
}

bool Decoder::Convert(const VideoFrame& frame, std::uint8_t* rgba) {
  const AVFrame* f = frame.picture.get();
  if (!f || !rgba) return false;
  const StreamInfo shape = info();
  // The caller sized `rgba` from info(), so a picture of another size would be written past its
  // end.
  if (f->width != shape.width || f->height != shape.height) return false;
  // The context is reused while size and pixel format stay the same, and rebuilt when they change.
  sws_ = sws_getCachedContext(sws_, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                              f->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) return false;
  // Written bottom row first: the engine's textures keep rows from the bottom up.
  const int stride = f->width * 4;
  // Points at the last row, and the negative stride walks back to the first. For 320x180 the
  // stride is 1280, so writing starts at byte 179 * 1280 = 229120 and the final row lands at byte
  // 0.
  std::uint8_t* dst[4] = {rgba + static_cast<std::size_t>(f->height - 1) * stride, nullptr, nullptr, nullptr};
  const int dst_stride[4] = {-stride, 0, 0, 0};
  return sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, dst_stride) == f->height;
}

Decoder::~Decoder() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // stop_ is looked at only between FFmpeg calls; this flag breaks off a read that is blocked
  // inside one. Without it the join below could wait for the network time-out.
  interrupt_ = true;
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  sws_freeContext(sws_);
}

DecoderStatus Decoder::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}
StreamInfo Decoder::info() const {
  std::lock_guard lock(mutex_);
  return info_;
}
FailReason Decoder::failReason() const {
  std::lock_guard lock(mutex_);
  return fail_reason_;
}
std::string Decoder::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}
bool Decoder::truncated() const {
  std::lock_guard lock(mutex_);
  return truncated_ && at_end_;
}

// With frames at 0.00, 0.04 and 0.08 and a time of 0.05, the first is dropped, 0.04 is returned
// and 0.08 stays queued. The wake-up at the end matters because the decode thread may be waiting
// for room in the queue.
bool Decoder::TakeDueFrame(double time, VideoFrame& out) {
  std::unique_lock lock(mutex_);
  if (seek_requested_ || frames_.empty() || frames_.front().pts > time) return false;
  while (frames_.size() > 1 && frames_[1].pts <= time) frames_.pop_front();
  out = std::move(frames_.front());
  frames_.pop_front();
  seeking_ = false;
  lock.unlock();
  wake_.notify_all();
  return true;
}

double Decoder::NextFrameTime() const {
  std::lock_guard lock(mutex_);
  return frames_.empty() || seek_requested_ ? -1.0 : frames_.front().pts;
}

bool Decoder::QueueEmpty() const {
  std::lock_guard lock(mutex_);
  return frames_.empty() || seek_requested_;
}

std::vector<AudioChunk> Decoder::TakeAudio() {
  std::lock_guard lock(mutex_);
  return std::exchange(audio_, {});
}

// Only records the request; Run carries it out. A second call before Run picks it up simply
// replaces the time. Clearing here, together with the seek_requested_ checks before each push in
// Run, keeps pictures and sound of the old position out of the queues.
void Decoder::Seek(double time) {
  {
    std::lock_guard lock(mutex_);
    seek_requested_ = true;
    seeking_ = true;
    seek_time_ = std::max(0.0, time);
    frames_.clear();
    audio_.clear();
  }
  wake_.notify_all();
}

bool Decoder::seeking() const {
  std::lock_guard lock(mutex_);
  return seeking_;
}

bool Decoder::Drained() const {
  std::lock_guard lock(mutex_);
  return at_end_ && !seek_requested_ && frames_.empty();
}

bool Decoder::Busy() const {
  std::lock_guard lock(mutex_);
  return BusyLocked();
}

bool Decoder::WaitIdle(int timeout_ms) {
  std::unique_lock lock(mutex_);
  // Gives the predicate's value at time-out. It relies on Run, Open and Fail notifying wake_
  // whenever they may have ended the busy state.
  return wake_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return !BusyLocked(); });
}

// The caller must hold mutex_. A full queue or the end of the stream counts as idle, since the
// thread then waits for the main thread.
bool Decoder::BusyLocked() const {
  if (status_ == DecoderStatus::Opening) return true;
  if (status_ != DecoderStatus::Running) return false;
  if (seek_requested_) return true;
  return !at_end_ && frames_.size() < kQueueFrames;
}

// Takes mutex_ itself, so it must be called without it. Status, reason and text change under one
// lock, so whoever sees Failed also finds the reason.
void Decoder::Fail(FailReason reason, std::string error) {
  {
    std::lock_guard lock(mutex_);
    status_ = DecoderStatus::Failed;
    fail_reason_ = reason;
    error_ = std::move(error);
  }
  wake_.notify_all();
}

// Runs on the decode thread. Returns false after reporting through Fail; `ctx` may then be partly
// filled and is freed by its destructor.
bool Decoder::Open(DecodeContext& ctx) {
  // Allocated by hand so that the interrupt callback is in place before the first connection is
  // made.
  ctx.format = avformat_alloc_context();
  if (!ctx.format) {
    Fail(FailReason::Unknown, "out of memory");
    return false;
  }
  ctx.format->interrupt_callback = {InterruptCheck, &interrupt_};
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", url_.protocols.c_str(), 0);
  // A stalled server must not hold the thread for ever (microseconds).
  av_dict_set(&options, "rw_timeout", "15000000", 0);
  if (url_.https) {
    av_dict_set(&options, "tls_verify", "1", 0);
    if (!ca_file_.empty()) av_dict_set(&options, "ca_file", ca_file_.c_str(), 0);
  }
  int rc = avformat_open_input(&ctx.format, url_.address.c_str(), nullptr, &options);
  // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
  // success and failure alike.
  av_dict_free(&options);
  if (rc < 0) {
    // avformat_open_input frees the context on failure.
    ctx.format = nullptr;
    const FailReason reason = url_.local ? FailReason::Unknown : FailReason::UnableConnectService;
    Fail(reason, "cannot open the video: " + AvError(rc));
    return false;
  }
  if ((rc = avformat_find_stream_info(ctx.format, nullptr)) < 0) {
    Fail(FailReason::Unknown, "cannot read the video's streams: " + AvError(rc));
    return false;
  }
  ctx.video_stream = av_find_best_stream(ctx.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  ctx.audio_stream = av_find_best_stream(ctx.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (ctx.video_stream < 0) {
    Fail(FailReason::NoWidthOrHeight, "the video has no picture");
    return false;
  }
  AVStream* vs = ctx.format->streams[ctx.video_stream];
  const int w = vs->codecpar->width;
  const int h = vs->codecpar->height;
  // Both limits count: 4096x2304 passes, while 4096x4096 has allowed sides but too many pixels.
  if (w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide ||
      static_cast<std::int64_t>(w) * h > kMaxFramePixels) {
    Fail(FailReason::NoWidthOrHeight,
         "the video's frame size " + std::to_string(w) + "x" + std::to_string(h) + " is not played");
    return false;
  }
  ctx.video = OpenCodec(vs);
  if (!ctx.video || ctx.video->width != w || ctx.video->height != h) {
    Fail(FailReason::Unknown, "no decoder for the video's picture");
    return false;
  }
  // The conversion itself runs on the main thread; a format it cannot take is refused here, at once.
  if (!sws_isSupportedInput(ctx.video->pix_fmt)) {
    Fail(FailReason::Unknown, "the video's pixel format is not supported");
    return false;
  }
  // A stream whose first timestamp is 1.4 s still gives its first picture the time 0.0.
  ctx.video_start = vs->start_time == AV_NOPTS_VALUE ? 0.0 : Seconds(vs->start_time, vs->time_base);

  StreamInfo info;
  info.width = w;
  info.height = h;
  if (ctx.format->duration > 0) info.duration = ctx.format->duration / static_cast<double>(AV_TIME_BASE);
  const AVRational rate = av_guess_frame_rate(ctx.format, vs, nullptr);
  // Without a usable rate the default interval of 0.04 stays. The interval decides which frames a
  // seek skips and how long the last picture is shown.
  if (rate.num > 0 && rate.den > 0) info.frame_interval = av_q2d(av_inv_q(rate));

  if (ctx.audio_stream >= 0) {
    AVStream* as = ctx.format->streams[ctx.audio_stream];
    ctx.audio = OpenCodec(as);
    if (ctx.audio && ctx.audio->sample_rate > 0 && ctx.audio->ch_layout.nb_channels > 0) {
      AVChannelLayout out_layout;
      // Mono stays mono and anything wider is mixed down to stereo, as interleaved floats. The
      // sample rate is left as it is.
      av_channel_layout_default(&out_layout, std::min(ctx.audio->ch_layout.nb_channels, 2));
      if (swr_alloc_set_opts2(&ctx.swr, &out_layout, AV_SAMPLE_FMT_FLT, ctx.audio->sample_rate,
                              &ctx.audio->ch_layout, ctx.audio->sample_fmt, ctx.audio->sample_rate, 0,
                              nullptr) >= 0 &&
          swr_init(ctx.swr) >= 0) {
        info.channels = out_layout.nb_channels;
        info.sample_rate = ctx.audio->sample_rate;
        ctx.audio_start = as->start_time == AV_NOPTS_VALUE ? 0.0 : Seconds(as->start_time, as->time_base);
      }
      av_channel_layout_uninit(&out_layout);
    }
    // A sound track we cannot decode is dropped; the picture still plays.
    if (info.channels == 0) {
      // Clearing all three together matters to Run: it tests ctx.audio before draining and
      // audio_stream before sending, and must find both unset.
      swr_free(&ctx.swr);
      avcodec_free_context(&ctx.audio);
      ctx.audio_stream = -1;
    }
  }
  ctx.packet = av_packet_alloc();
  ctx.frame = av_frame_alloc();
  if (!ctx.packet || !ctx.frame) {
    Fail(FailReason::Unknown, "out of memory");
    return false;
  }
  {
    // Published under one lock, so that Running implies a complete info().
    std::lock_guard lock(mutex_);
    info_ = info;
    status_ = DecoderStatus::Running;
  }
  wake_.notify_all();
  return true;
}

void Decoder::Run() {
  DecodeContext ctx;
  if (!Open(ctx)) return;
  // A copy is enough, since info_ is not written again after Open, and it spares the loop the
  // lock.
  const StreamInfo info = this->info();
  AVStream* vs = ctx.format->streams[ctx.video_stream];
  double skip_before = -1.0;  // after a seek: frames and sound before this time are dropped

  // Takes the decoder's ready frames; false when the thread must stop.
  auto drain_video = [&]() -> bool {
    // Ends when the codec wants more input, has been fully drained or reports an error.
    while (avcodec_receive_frame(ctx.video, ctx.frame) >= 0) {
      const double pts = Seconds(ctx.frame->best_effort_timestamp, vs->time_base) - ctx.video_start;
      // Counted before the skip test, so a seek close to the end, whose pictures are mostly
      // skipped, does not make the stream look cut.
      ctx.last_video_pts = std::max(ctx.last_video_pts, pts);
      // Half a frame of tolerance absorbs rounding: after a seek to 1.0 at 0.04 per frame,
      // pictures before 0.98 are dropped and one at 0.99 is kept. Pictures of a different size are
      // dropped because the texture's size is fixed.
      if (ctx.frame->width != info.width || ctx.frame->height != info.height ||
          pts < skip_before - info.frame_interval / 2) {
        av_frame_unref(ctx.frame);
        continue;
      }
      std::unique_ptr<AVFrame, PictureDeleter> picture(av_frame_alloc());
      if (!picture) {
        av_frame_unref(ctx.frame);
        continue;
      }
      // The picture keeps the codec's reference-counted buffers: no copy.
      av_frame_move_ref(picture.get(), ctx.frame);
      {
        std::unique_lock lock(mutex_);
        // This wait is what holds decoding back: with the queue full, no further packet is read
        // until a picture is taken.
        wake_.wait(lock, [&] { return stop_ || seek_requested_ || frames_.size() < kQueueFrames; });
        if (stop_) return false;
        // The picture belongs to the old position and is dropped; the main loop then does the
        // seek.
        if (seek_requested_) return true;
        frames_.push_back({pts, std::move(picture)});
      }
      // The target is reached, so later pictures and sound are no longer skipped.
      skip_before = -1.0;
      wake_.notify_all();
    }
    return true;
  };

  auto drain_audio = [&]() {
    AVStream* as = ctx.format->streams[ctx.audio_stream];
    while (avcodec_receive_frame(ctx.audio, ctx.frame) >= 0) {
      const double pts = Seconds(ctx.frame->best_effort_timestamp, as->time_base) - ctx.audio_start;
      // The margin keeps a chunk that starts just before the seek target and may reach across it:
      // for a seek to 2.0, one at 1.96 is kept and one at 1.90 dropped.
      if (pts < skip_before - 0.05 || pts > kMaxAudioSeconds) {
        av_frame_unref(ctx.frame);
        continue;
      }
      AudioChunk chunk;
      chunk.pts = pts;
      // An upper bound per channel; the buffer is cut to the real count after conversion. 1024
      // stereo samples take 2048 floats.
      const int out_count = swr_get_out_samples(ctx.swr, ctx.frame->nb_samples);
      chunk.samples.resize(static_cast<std::size_t>(std::max(out_count, 0)) * info.channels);
      auto* out = reinterpret_cast<std::uint8_t*>(chunk.samples.data());
      const int got =
          swr_convert(ctx.swr, &out, out_count, const_cast<const std::uint8_t**>(ctx.frame->extended_data),
                      ctx.frame->nb_samples);
      av_frame_unref(ctx.frame);
      if (got <= 0) continue;
      chunk.samples.resize(static_cast<std::size_t>(got) * info.channels);
      std::lock_guard lock(mutex_);
      if (!seek_requested_) audio_.push_back(std::move(chunk));
    }
  };

  for (;;) {
    double seek_to = -1.0;
    {
      std::unique_lock lock(mutex_);
      // Passes at once while there is more to read. After the end it sleeps here until a seek or
      // stop.
      wake_.wait(lock, [&] { return stop_ || seek_requested_ || !at_end_; });
      if (stop_) return;
      if (seek_requested_) {
        seek_to = seek_time_;
        seek_requested_ = false;
        at_end_ = false;
        truncated_ = false;
      }
    }
    if (seek_to >= 0.0) {
      // Stream index -1 means the target is in AV_TIME_BASE units and includes the start offset:
      // 2.0 s with a start of 1.4 s gives 3400000. Seeking backward lands on an earlier key frame,
      // and skip_before then drops the pictures up to the target.
      const auto target = static_cast<int64_t>((seek_to + ctx.video_start) * AV_TIME_BASE);
      av_seek_frame(ctx.format, -1, target, AVSEEK_FLAG_BACKWARD);
      // The codecs still hold frames of the old position, which must not mix with the new packets.
      avcodec_flush_buffers(ctx.video);
      if (ctx.audio) avcodec_flush_buffers(ctx.audio);
      ctx.last_video_pts = -1.0;
      skip_before = seek_to;
    }
    const int rc = av_read_frame(ctx.format, ctx.packet);
    if (rc < 0) {
      // The end, or a read error (a cut file, a dropped connection): flush what the codecs hold.
      avcodec_send_packet(ctx.video, nullptr);
      if (!drain_video()) return;
      if (ctx.audio) {
        avcodec_send_packet(ctx.audio, nullptr);
        drain_audio();
      }
      // After a null packet a codec takes no more input until it is flushed, and a later seek
      // needs it to.
      avcodec_flush_buffers(ctx.video);
      if (ctx.audio) avcodec_flush_buffers(ctx.audio);
      std::lock_guard lock(mutex_);
      // A seek that arrived while draining wins: at_end_ stays false and the next round serves it.
      if (seek_requested_) continue;
      at_end_ = true;
      // A stream that stops well before the length it announced was cut short.
      const double shown_end = ctx.last_video_pts + info.frame_interval;
      // With a duration of 3.0 and a last picture at 2.0 plus 0.04, the shown end of 2.04 lies
      // below 2.75 and counts as cut. The quarter second allows for small differences between
      // container and picture times.
      truncated_ = rc != AVERROR_EOF || (info.duration > 0 && shown_end < info.duration - 0.25) ||
                   ctx.last_video_pts < 0;
      wake_.notify_all();
      continue;
    }
    bytes_read_ = ctx.format->pb ? avio_tell(ctx.format->pb) : 0;
    if (ctx.packet->stream_index == ctx.video_stream) {
      // A damaged packet is skipped; the frames around it still play.
      avcodec_send_packet(ctx.video, ctx.packet);
      av_packet_unref(ctx.packet);
      if (!drain_video()) return;
    } else if (ctx.packet->stream_index == ctx.audio_stream) {
      avcodec_send_packet(ctx.audio, ctx.packet);
      av_packet_unref(ctx.packet);
      drain_audio();
    } else {
      av_packet_unref(ctx.packet);
    }
  }
}

}  // namespace video::detail
