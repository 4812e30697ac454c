#pragma once
// Shows a promotion pop-up's video on a render surface: the engine video player on the same object
// draws into a temporary 2048 x 1024 render texture, which the raw image on the object shows from the
// first decoded frame on (blank until then). The texture is released when the component goes, after the
// raw image and the player have let go of it. Main thread only.
#include <memory>
#include <string_view>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class RawImage;
class RenderTexture;
}  // namespace engine
namespace video {
class VideoPlayer;
}

namespace NV::GameLobby {

class DivertVimsVideoPlayerMono : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "DivertVimsVideoPlayerMono"; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void Fields(engine::FieldList<DivertVimsVideoPlayerMono>& /*f*/) {}

  bool firstFrameReady() const { return _firstFrameReady; }
  const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return _rt; }

 private:
  engine::Ref<video::VideoPlayer> _player;
  std::shared_ptr<engine::RenderTexture> _rt;
  engine::Ref<engine::RawImage> _rawImage;
  bool _firstFrameReady = true;
};

// Registers the component with the component registry (for the pop-ups' object templates).
void RegisterDivertVideoTypes();

}  // namespace NV::GameLobby
