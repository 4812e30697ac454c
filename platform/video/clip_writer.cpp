/*
 * Writes a short synthetic MP4 whose frames carry their own number in their brightness, and reads
 * that number back from decoded pixels. WriteClip opens the encoders, then the file and its
 * header, and then feeds video frames and a sine tone in time order, with Drain moving finished
 * packets into the muxer after each frame. PaintFrame stores the low eight bits of the frame
 * number as two grey levels, and ReadClipFrameIndex undoes the same mapping, so the two must
 * change together. Failures in WriteClip return false with `error` set, and the Writer's
 * destructor releases whatever was opened by then.
 */
#include "platform/video/clip_writer.h"

#include <cmath>
#include <filesystem>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace video {
namespace {

// Each nibble of the index is one block's level: 16 steps survive the encoder's rounding.
// Levels sit well inside video's limited luma range (16 to 235), 11 apart, so that the blocks' tint
// never clips a channel when decoded.
int Level(int nibble) {
  // Nibble 0 gives 40 and 15 gives 205. ReadClipFrameIndex repeats the 40 and the 11 in its
  // inverse.
  return 40 + nibble * 11;
}

// Owns the FFmpeg objects, so WriteClip can return at any step; the free functions accept members
// that are still null. The streams belong to `format` and go with it.
struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* vs = nullptr;
  AVStream* as = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  ~Writer() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&audio);
    avcodec_free_context(&video);
    if (format) {
      // Freeing the context does not close its file. After a successful write `pb` is already
      // null, so it is not closed twice.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

// Must run after every send, as an encoder may hold packets back or give several at once. It
// normally stops when the encoder wants more input or, after a flush, has ended.
bool Drain(Writer& w, AVCodecContext* codec, AVStream* stream) {
  while (avcodec_receive_packet(codec, w.packet) >= 0) {
    // The muxer may replace a stream's time base when the header is written. At 25 fps with a
    // stream base of 1/12800, time 1 becomes 512.
    av_packet_rescale_ts(w.packet, codec->time_base, stream->time_base);
    w.packet->stream_index = stream->index;
    if (av_interleaved_write_frame(w.format, w.packet) < 0) return false;
  }
  return true;
}

// Index 167 is 10 and 7 as nibbles, so the upper left is painted 150 and the upper right 117.
void PaintFrame(AVFrame* f, int index) {
  // Y, U, V of the two blocks (the upper half: the high and low nibble as grey levels) and a warm
  // background below them.
  const int hi = Level((index >> 4) & 15);
  const int lo = Level(index & 15);
  for (int y = 0; y < f->height; ++y) {
    // Rows are stepped by linesize, which may exceed the width because of padding.
    std::uint8_t* row = f->data[0] + y * f->linesize[0];
    for (int x = 0; x < f->width; ++x) {
      const bool top = y < f->height / 2;
      row[x] = static_cast<std::uint8_t>(top ? (x < f->width / 2 ? hi : lo) : 170);
    }
  }
  // Colour lives in the chroma planes only (a sky block, a grass block, a warm ground), so the index
  // stays in the luma.
  for (int y = 0; y < f->height / 2; ++y) {
    std::uint8_t* u = f->data[1] + y * f->linesize[1];
    std::uint8_t* v = f->data[2] + y * f->linesize[2];
    for (int x = 0; x < f->width / 2; ++x) {
      const bool top = y < f->height / 4;
      const bool left = x < f->width / 4;
      u[x] = static_cast<std::uint8_t>(top ? (left ? 140 : 116) : 90);
      v[x] = static_cast<std::uint8_t>(top ? (left ? 116 : 118) : 170);
    }
  }
}

}  // namespace

bool WriteClip(const std::string& path, const ClipOptions& options, std::string& error) {
  if (options.width < 16 || options.height < 16 || options.fps < 1 || options.seconds <= 0 ||
      (!options.with_video && !options.with_audio)) {
    error = "a clip needs a size, a rate, a length and a stream";
    return false;
  }
  // The encoders' progress lines are noise in a test log.
  av_log_set_level(AV_LOG_ERROR);
  Writer w;
  if (avformat_alloc_output_context2(&w.format, nullptr, "mp4", path.c_str()) < 0 || !w.format) {
    error = "no MP4 muxer";
    return false;
  }
  w.packet = av_packet_alloc();
  w.frame = av_frame_alloc();
  if (options.with_video) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) {
      error = "no MPEG-4 encoder";
      return false;
    }
    w.video = avcodec_alloc_context3(codec);
    // 4:2:0 chroma has half the size on each axis, so odd sizes are rounded down to even: 17
    // becomes 16.
    w.video->width = options.width & ~1;
    w.video->height = options.height & ~1;
    w.video->time_base = {1, options.fps};
    w.video->framerate = {options.fps, 1};
    w.video->pix_fmt = AV_PIX_FMT_YUV420P;
    w.video->gop_size = 12;
    // MP4 keeps codec setup data in its header, hence the global header flag. QSCALE selects a
    // constant quantiser, set low below so that the grey levels stay readable.
    w.video->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_GLOBAL_HEADER;
    w.video->global_quality = FF_QP2LAMBDA * 2;
    if (avcodec_open2(w.video, codec, nullptr) < 0) {
      error = "cannot open the MPEG-4 encoder";
      return false;
    }
    w.vs = avformat_new_stream(w.format, nullptr);
    avcodec_parameters_from_context(w.vs->codecpar, w.video);
    w.vs->time_base = w.video->time_base;
  }
  if (options.with_audio) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
      error = "no AAC encoder";
      return false;
    }
    w.audio = avcodec_alloc_context3(codec);
    w.audio->sample_rate = 44100;
    w.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&w.audio->ch_layout, 2);
    w.audio->bit_rate = 96000;
    w.audio->time_base = {1, 44100};
    w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.audio, codec, nullptr) < 0) {
      error = "cannot open the AAC encoder";
      return false;
    }
    w.as = avformat_new_stream(w.format, nullptr);
    avcodec_parameters_from_context(w.as->codecpar, w.audio);
    w.as->time_base = w.audio->time_base;
  }
  if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
    error = "cannot write " + path;
    return false;
  }
  AVDictionary* muxer = nullptr;
  // Moves the index to the front when the trailer is written, so cutting the tail below takes
  // media data first.
  av_dict_set(&muxer, "movflags", "faststart", 0);
  const int header = avformat_write_header(w.format, &muxer);
  av_dict_free(&muxer);
  if (header < 0) {
    error = "cannot write the MP4 header";
    return false;
  }
  // Half a second at 25 fps rounds from 12.5 to 13 frames.
  const int frames = static_cast<int>(std::lround(options.seconds * options.fps));
  const std::int64_t samples = std::llround(options.seconds * 44100);
  int next_frame = 0;
  std::int64_t next_sample = 0;
  // Interleave by time so that the file streams like a real one.
  while ((w.video && next_frame < frames) || (w.audio && next_sample < samples)) {
    // A stream that is absent or finished gets 1e9, so the other one is picked. On a tie video
    // goes first.
    const double vt = w.video && next_frame < frames ? static_cast<double>(next_frame) / options.fps : 1e9;
    const double at = w.audio && next_sample < samples ? static_cast<double>(next_sample) / 44100 : 1e9;
    // Drops the last buffer and resets the fields, since one AVFrame serves both streams and the
    // encoder may still hold the old data.
    av_frame_unref(w.frame);
    if (vt <= at) {
      w.frame->format = AV_PIX_FMT_YUV420P;
      w.frame->width = w.video->width;
      w.frame->height = w.video->height;
      if (av_frame_get_buffer(w.frame, 0) < 0) return error = "out of memory", false;
      // The index wraps: frame 256 reads back as 0.
      PaintFrame(w.frame, next_frame & 255);
      w.frame->pts = next_frame++;
      if (avcodec_send_frame(w.video, w.frame) < 0 || !Drain(w, w.video, w.vs))
        return error = "encoding failed", false;
    } else {
      w.frame->format = AV_SAMPLE_FMT_FLTP;
      // The encoder fixes its frame size when opened. Whole frames are sent, so the tone may run
      // slightly past `samples`.
      w.frame->nb_samples = w.audio->frame_size;
      av_channel_layout_copy(&w.frame->ch_layout, &w.audio->ch_layout);
      w.frame->sample_rate = 44100;
      if (av_frame_get_buffer(w.frame, 0) < 0) return error = "out of memory", false;
      for (int i = 0; i < w.frame->nb_samples; ++i) {
        // Time comes from the absolute sample number, which keeps the tone's phase continuous
        // across frames.
        const double t = static_cast<double>(next_sample + i) / 44100;
        const float s = static_cast<float>(0.3 * std::sin(2 * M_PI * options.tone_hz * t));
        reinterpret_cast<float*>(w.frame->data[0])[i] = s;
        reinterpret_cast<float*>(w.frame->data[1])[i] = s;
      }
      w.frame->pts = next_sample;
      next_sample += w.frame->nb_samples;
      if (avcodec_send_frame(w.audio, w.frame) < 0 || !Drain(w, w.audio, w.as))
        return error = "encoding failed", false;
    }
  }
  // A null frame flushes the encoder; without it the delayed packets would be lost. Both flushes
  // must come before the trailer.
  if (w.video && (avcodec_send_frame(w.video, nullptr), !Drain(w, w.video, w.vs)))
    return error = "encoding failed", false;
  if (w.audio && (avcodec_send_frame(w.audio, nullptr), !Drain(w, w.audio, w.as)))
    return error = "encoding failed", false;
  if (av_write_trailer(w.format) < 0) return error = "cannot finish the MP4", false;
  // Closing writes out buffered bytes, so the size read below is final.
  avio_closep(&w.format->pb);
  if (options.keep_fraction > 0 && options.keep_fraction < 1) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec)
      std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size * options.keep_fraction), ec);
    if (ec) return error = "cannot cut " + path, false;
  }
  return true;
}

// Returns -1 for a null or tiny image, or when either sample lies outside the level range.
int ReadClipFrameIndex(const std::uint8_t* rgba, int width, int height) {
  if (!rgba || width < 4 || height < 4) return -1;
  // Rows are bottom-up: the blocks are the upper half, so sample three quarters of the way up.
  const int y = height * 3 / 4;
  auto nibble = [&](int x) {
    const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
    // The luma of the decoded colour; limited-range luma turned into full-range RGB on decode.
    const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    const double level = (luma / 255.0) * 219.0 + 16.0;
    // A decoded grey of 156 gives level 149.97 and so nibble 10. Black and white fall outside 0 to
    // 15 and are rejected.
    const int n = static_cast<int>(std::lround((level - 40.0) / 11.0));
    return n < 0 || n > 15 ? -1 : n;
  };
  const int hi = nibble(width / 4);
  const int lo = nibble(width * 3 / 4);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

}  // namespace video
