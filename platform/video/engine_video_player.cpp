/*
 * Plays a component's url through a detail::Player that the first Play creates and OnDestroy
 * releases. Update ticks that player and sorts its notices: a texture notice sets the source
 * pointer and size, a content notice leads to UpdateTexImage and then Draw, and a finish notice
 * may start playback again. Draw scales from the player's own buffer, so the picture pointer must
 * not outlive the player.
 */
#include "platform/video/engine_video_player.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/media/render_texture.h"
#include "platform/video/detail/player.h"

namespace video {

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() {
  sws_freeContext(scaler_);
}

void VideoPlayer::Fields(engine::FieldList<VideoPlayer>& f) {
  f("url", &VideoPlayer::url);
  f("playOnAwake", &VideoPlayer::playOnAwake);
  f("isLooping", &VideoPlayer::isLooping);
}

void RegisterVideoTypes() {
  engine::ComponentRegistry::Register<VideoPlayer>("VideoPlayer");
}

void VideoPlayer::Start() {
  if (playOnAwake) Play();
}

void VideoPlayer::Play() {
  // The url is read only when the player is created; changing the field later does not affect an
  // existing player, and Stop keeps it.
  if (!player_) {
    player_ = std::make_unique<detail::Player>(url, 0);
    player_->Prepare();
  }
  player_->Play();
}

void VideoPlayer::Pause() {
  if (player_) player_->Pause();
}

void VideoPlayer::Stop() {
  if (player_) player_->Stop();
}

bool VideoPlayer::isPlaying() const {
  return player_ && player_->isPlaying();
}
bool VideoPlayer::isPrepared() const {
  return player_ && player_->isPrepared();
}
double VideoPlayer::time() const {
  return player_ ? player_->currentTime() : 0.0;
}

void VideoPlayer::Update() {
  if (!player_) return;
  bool fresh = false;
  bool restart = false;
  for (const detail::Notice& n : player_->Tick(engine::Engine::Get().clock().Now(), false)) {
    switch (n.kind) {
      case detail::Notice::TextureChanged:
        picture_ = static_cast<const std::uint8_t*>(n.texture);
        picture_width_ = static_cast<int>(n.a);
        picture_height_ = static_cast<int>(n.b);
        break;
      case detail::Notice::ContentNeedsUpdate:
        fresh = true;
        break;
      case detail::Notice::PlaybackDidFinish:
        // An error finish never restarts, so a clip that cannot play is not retried every frame.
        restart = n.a == detail::kEnded && isLooping;
        break;
      default:
        break;
    }
  }
  // UpdateTexImage has to come first, because Draw reads the buffer it fills.
  if (fresh) {
    player_->UpdateTexImage();
    Draw();
  }
  if (restart) player_->Play();
}

void VideoPlayer::Draw() {
  if (!targetTexture || !picture_ || picture_width_ <= 0 || picture_height_ <= 0) return;
  // Both sides keep rows from the bottom up, so the scale keeps the picture upright.
  scaler_ =
      sws_getCachedContext(scaler_, picture_width_, picture_height_, AV_PIX_FMT_RGBA, targetTexture->width(),
                           targetTexture->height(), AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  // sws_getCachedContext keeps the context while sizes match, else frees it and makes another;
  // null means it failed.
  if (!scaler_) return;
  const std::uint8_t* src[4] = {picture_, nullptr, nullptr, nullptr};
  // RGBA takes four bytes a pixel, so a 640 pixel row spans 2560 bytes.
  const int src_stride[4] = {picture_width_ * 4, 0, 0, 0};
  std::uint8_t* dst[4] = {targetTexture->pixels().data(), nullptr, nullptr, nullptr};
  const int dst_stride[4] = {targetTexture->width() * 4, 0, 0, 0};
  sws_scale(scaler_, src, src_stride, 0, picture_height_, dst, dst_stride);
  targetTexture->MarkUpdated();
  ++frame_;
}

void VideoPlayer::OnDestroy() {
  // The decoder thread stops here, not whenever the component's memory goes.
  player_.reset();
  picture_ = nullptr;
}

}  // namespace video
