#pragma once
// The engine's own video component: plays `url` through the video library's decoder and draws every
// new frame, scaled, into `targetTexture`. Unlike the native binding's player it needs no callbacks:
// it drives its library player itself, once a frame in Update, on the engine's unscaled real time.
//
// `frame()` counts the frames drawn into the target (0 until the first one). A clip that cannot play is
// logged and stops; one that ends loops when `isLooping`. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/serialization.h"

struct SwsContext;

namespace engine {
class RenderTexture;
}

namespace video {

namespace detail {
class Player;
}

class VideoPlayer : public engine::MonoBehaviour {
 public:
  VideoPlayer();
  ~VideoPlayer() override;
  std::string_view TypeName() const override { return "VideoPlayer"; }

  std::string url;
  bool playOnAwake = true;
  bool isLooping = false;
  std::shared_ptr<engine::RenderTexture> targetTexture;

  void Play();
  void Pause();
  void Stop();
  bool isPlaying() const;
  bool isPrepared() const;
  double time() const;
  std::int64_t frame() const { return frame_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void Fields(engine::FieldList<VideoPlayer>& f);

 private:
  void Draw();

  std::unique_ptr<detail::Player> player_;
  const std::uint8_t* picture_ = nullptr;  // the library player's buffer, once announced
  int picture_width_ = 0;
  int picture_height_ = 0;
  SwsContext* scaler_ = nullptr;
  std::int64_t frame_ = 0;
};

// Registers VideoPlayer with the component registry (for object templates).
void RegisterVideoTypes();

}  // namespace video
