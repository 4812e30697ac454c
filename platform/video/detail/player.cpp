/*
 * Drives one video's playback from the main thread: a clock, a state machine and a list of notices
 * for the owner. Prepare creates the decoder, and Tick polls it until it runs, then advances the
 * clock, takes due pictures, feeds sound into an audio clip and detects the end. Play, Pause and
 * SeekToTime may come before the stream is open or during a seek; they are then remembered and
 * applied later. Tick marks a new picture as ready, and UpdateTexImage converts it into the
 * texture buffer.
 */
#include "platform/video/detail/player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/media/audio_output.h"

namespace video::detail {

namespace {
// Holds plain pointers without owning them: the constructor adds a player and the destructor
// removes it. There is no lock, so players must be created and destroyed on one thread.
std::vector<Player*>& Live() {
  static std::vector<Player*> live;
  return live;
}
}  // namespace

const std::vector<Player*>& LivePlayers() {
  return Live();
}

Player::Player(std::string url, std::int32_t /*decode_type*/) : url_(std::move(url)) {
  Live().push_back(this);
}

Player::~Player() {
  std::erase(Live(), this);
  StopVoice();
  // The decoder's destructor stops and joins its thread before the buffers go.
  decoder_.reset();
}

void Player::SetState(std::int32_t state) {
  if (state_ == state) return;
  state_ = state;
  notices_.push_back({Notice::PlaybackState, state});
}

void Player::SetLoadState(std::int32_t bits) {
  if (load_state_ == bits) return;
  load_state_ = bits;
  notices_.push_back({Notice::LoadState, bits});
}

// Drops pending requests, then reports the stopped state before the finish reason. The decoder is
// kept; failed_ and finished_, set by the callers, tell Play whether to reopen or rewind.
void Player::Finish(std::int32_t reason) {
  play_requested_ = false;
  seek_pending_ = false;
  stalled_ = false;
  StopVoice();
  SetState(kStopped);
  notices_.push_back({Notice::PlaybackDidFinish, reason});
}

// Does nothing while a decoder exists. Opening goes on in the decoder's thread, so success shows
// up in a later Tick, whereas a refused address finishes the player at once.
void Player::Prepare() {
  if (decoder_) return;
  failed_ = false;
  std::string error;
  auto resolved = ResolveVideoUrl(url_, AppUrlRoots(), error);
  if (!resolved) {
    engine::Debug::LogError("[video] refused '" + url_ + "': " + error);
    failed_ = true;
    Finish(kErrorUnknow);
    return;
  }
  decoder_ = std::make_unique<Decoder>(std::move(*resolved), CurrentCaFile());
}

void Player::BecomePrepared() {
  info_ = decoder_->info();
  if (!prepared_) {
    prepared_ = true;
    // The notice hands out this buffer's address, so texture_ must keep its size until the next
    // preparation announces a new one.
    texture_.assign(static_cast<std::size_t>(info_.width) * info_.height * 4, 0);
    notices_.push_back({Notice::TextureChanged, info_.width, info_.height, texture_.data()});
    notices_.push_back({Notice::MovieSize, info_.width, info_.height});
    if (info_.channels > 0) {
      // One spare second is added to a known length, and 60 s are assumed for an unknown one. A 3
      // s video at 48000 Hz gets 4 * 48000 = 192000 samples per channel.
      const double seconds = std::min(info_.duration > 0 ? info_.duration + 1.0 : 60.0, kMaxAudioSeconds);
      clip_ = engine::AudioClip::Create("video", static_cast<int>(seconds * info_.sample_rate),
                                        info_.channels, info_.sample_rate);
    }
  }
  SetLoadState(kPlayable | kPlaythroughOK);
  if (start_position_ > 0) {
    const double t = start_position_;
    // Cleared first, and prepared_ is already true, so the seek goes to the decoder instead of
    // being stored again. StartPlaying below then finds it pending and plays once it completes.
    start_position_ = 0;
    SeekToTime(t);
  }
  if (play_requested_) StartPlaying();
}

void Player::StartPlaying() {
  play_requested_ = false;
  if (seek_pending_) {
    state_after_seek_ = kPlaying;
    return;
  }
  SetState(kPlaying);
  UpdateVoice(true);
}

void Player::Play() {
  if (failed_) {
    // Open the stream again where it failed; the owner may seek once it plays.
    decoder_.reset();
    // With the old decoder gone, Prepare opens a new one, and a false prepared_ makes Tick run
    // BecomePrepared again.
    prepared_ = false;
    has_frame_ = false;
    position_ = 0.0;
    Prepare();
    if (!decoder_) return;
  }
  if (finished_) {
    finished_ = false;
    // The player is stopped here, so the seek alone would end paused; StartPlaying below changes
    // that to playing.
    SeekToTime(0.0);
  }
  if (!decoder_) Prepare();
  if (!prepared_) {
    play_requested_ = true;
    return;
  }
  StartPlaying();
}

void Player::Pause() {
  play_requested_ = false;
  if (seek_pending_) {
    // During a seek just the state that follows it changes; the seek itself goes on.
    state_after_seek_ = kPaused;
    return;
  }
  if (state_ == kPlaying || state_ == kSeekingForward || state_ == kSeekingBackward) {
    SetState(kPaused);
    UpdateVoice(false);
  }
}

void Player::Stop() {
  play_requested_ = false;
  StopVoice();
  if (prepared_) SeekToTime(0.0);
  // Clearing this after the seek stops the arriving picture from changing the state. The decoder
  // still rewinds, and Tick shows a first picture at 0.0 because it is due at position 0.
  seek_pending_ = false;
  SetState(kStopped);
}

// Before preparation the time is kept as the start position. When a seek is already pending, the
// state to return to is left alone: state_ is then a seeking state and no longer tells whether the
// player was playing.
void Player::SeekToTime(double time) {
  if (!std::isfinite(time)) return;
  time = std::max(0.0, time);
  if (!prepared_) {
    start_position_ = time;
    return;
  }
  if (info_.duration > 0) time = std::min(time, info_.duration);
  finished_ = false;
  // A player that was not playing holds the new position paused.
  if (!seek_pending_) state_after_seek_ = state_ == kPlaying ? kPlaying : kPaused;
  // Must be compared before position_ is overwritten.
  const bool forward = time >= position_;
  position_ = time;
  seek_pending_ = true;
  stalled_ = false;
  decoder_->Seek(time);
  SetState(forward ? kSeekingForward : kSeekingBackward);
}

void Player::UpdateTexImage() {
  // Each picture is converted at most once, however often this is called.
  if (!content_ready_ || !has_frame_ || !decoder_) return;
  content_ready_ = false;
  if (!decoder_->Convert(current_, texture_.data())) return;
  rendered_once_ = true;
}

void Player::UpdateVideoSize(int width, int height) {
  if (prepared_ && (width != info_.width || height != info_.height))
    engine::Debug::LogWarning("[video] the texture keeps the movie's size " + std::to_string(info_.width) +
                              "x" + std::to_string(info_.height));
}

void Player::TakeAudio() {
  // Taken even without a clip, so that the decoder's list does not grow.
  auto chunks = decoder_->TakeAudio();
  if (!clip_) return;
  for (const auto& chunk : chunks) {
    // Each chunk is placed by its time, so sound decoded again after a seek overwrites the same
    // place: 0.5 s at 48000 Hz starts at sample 24000. Offset and room count samples per channel,
    // while `count` below counts floats.
    const int offset = static_cast<int>(std::llround(chunk.pts * info_.sample_rate));
    const int room = clip_->samples() - offset;
    if (offset < 0 || room <= 0) continue;
    const std::size_t count = std::min(
        chunk.samples.size(), static_cast<std::size_t>(room) * static_cast<std::size_t>(info_.channels));
    clip_->SetData(std::span<const float>(chunk.samples.data(), count), offset);
  }
}

void Player::UpdateVoice(bool start) {
  if (!clip_) return;
  engine::AudioVoice voice;
  if (voice_id_ == 0) voice_id_ = engine::AudioOutput::NextVoiceId();
  voice.id = voice_id_;
  voice.clip = clip_;
  voice.position = position_;
  voice.paused = !start;
  if (!voice_started_) {
    // A voice that was never started is not started just to be paused.
    if (!start) return;
    engine::AudioOutput::Current().Start(voice);
    voice_started_ = true;
  } else {
    engine::AudioOutput::Current().Change(voice);
  }
}

void Player::StopVoice() {
  if (!voice_started_) return;
  engine::AudioOutput::Current().Stop(voice_id_);
  voice_started_ = false;
}

std::vector<Notice> Player::Tick(double now, bool suspended) {
  // The first call has no earlier time and a clock running backward gives a negative step; both
  // count as 0.
  const double dt = last_tick_ < 0 ? 0.0 : std::max(0.0, now - last_tick_);
  last_tick_ = now;
  if (decoder_ && !failed_) {
    switch (decoder_->status()) {
      case DecoderStatus::Opening:
        break;
      case DecoderStatus::Failed:
        engine::Debug::LogError("[video] " + decoder_->error());
        failed_ = true;
        Finish(static_cast<std::int32_t>(decoder_->failReason()));
        break;
      case DecoderStatus::Running:
      case DecoderStatus::Finished:
        if (!prepared_ || load_state_ == kLoadUnknown) BecomePrepared();
        break;
    }
  }
  if (prepared_ && !failed_) {
    TakeAudio();
    if (state_ == kPlaying && !suspended) {
      const double next = decoder_->NextFrameTime();
      // The moment the current picture has been shown for its full interval. With a picture at
      // 1.00 and an interval of 0.04, a clock going from 1.03 to 1.046 on an empty queue is set
      // back to 1.04.
      const double overdue = has_frame_ ? current_.pts + info_.frame_interval : 0.0;
      position_ += dt;
      // Without a frame to show, the clock waits for the decoder rather than run past the picture.
      if (next < 0 && !decoder_->Drained() && position_ > overdue) {
        position_ = std::max(overdue, position_ - dt);
        if (!stalled_) {
          stalled_ = true;
          SetLoadState(kPlayable | kStalled);
        }
      }
      if (info_.duration > 0) position_ = std::min(position_, info_.duration);
    }
    // A frame is due a hair early rather than a frame late: positions summed from frame deltas round.
    const double take_at = seek_pending_ ? decoder_->NextFrameTime() : position_ + 1e-3;
    bool took = false;
    // During a seek take_at is the next picture's own time, so the first one to arrive is accepted
    // even if it lies after the target. An empty queue gives -1 and takes nothing.
    if (take_at >= 0 && decoder_->TakeDueFrame(take_at, current_)) {
      took = true;
      has_frame_ = true;
      content_ready_ = true;
      notices_.push_back({Notice::ContentNeedsUpdate});
      if (!first_decoded_) {
        first_decoded_ = true;
        notices_.push_back({Notice::FirstFrameDecoded});
      }
      if (stalled_) {
        stalled_ = false;
        SetLoadState(kPlayable | kPlaythroughOK);
      }
      if (seek_pending_) {
        seek_pending_ = false;
        SetState(state_after_seek_);
        if (state_ == kPlaying)
          UpdateVoice(true);
        else if (voice_started_)
          UpdateVoice(false);
      }
    }
    if (rendered_once_ && !first_rendered_) {
      first_rendered_ = true;
      notices_.push_back({Notice::FirstFrameRendered});
    }
    // The end: everything decoded was shown for its time (and the last frame had a frame step to show).
    if (state_ == kPlaying && !seek_pending_ && !took && decoder_->Drained()) {
      // A last picture at 2.96 with a 0.04 interval ends at 3.0. The duration test is needed too,
      // because the clock is capped there and might never reach a later end.
      const double end = has_frame_ ? current_.pts + info_.frame_interval : 0.0;
      if (position_ >= end - 1e-6 || (info_.duration > 0 && position_ >= info_.duration)) {
        const bool cut = decoder_->truncated();
        if (cut) engine::Debug::LogError("[video] the video ended early: '" + url_ + "'");
        // A complete video rewinds on the next Play, while a cut one is opened again.
        finished_ = !cut;
        failed_ = cut;
        Finish(cut ? kErrorUnknow : kEnded);
      }
    }
    if (speed_since_ < 0) speed_since_ = now;
    if (now - speed_since_ >= 1.0) {
      const std::int64_t bytes = decoder_ ? decoder_->bytesRead() : 0;
      // Averaged over a window of at least one second: 500000 more bytes in 1.25 s give 400000 per
      // second.
      const auto speed = static_cast<std::int64_t>((bytes - speed_bytes_) / (now - speed_since_));
      speed_bytes_ = bytes;
      speed_since_ = now;
      if (speed != last_speed_ && !(speed == 0 && last_speed_ < 0)) {
        last_speed_ = speed;
        notices_.push_back({Notice::DownloadSpeed, speed});
      }
    }
  }
  // Also hands over notices queued by Play, Pause, Stop or a seek since the last Tick.
  return std::exchange(notices_, {});
}

bool Player::WaitIdle(int timeout_ms) {
  return !decoder_ || decoder_->WaitIdle(timeout_ms);
}

}  // namespace video::detail
