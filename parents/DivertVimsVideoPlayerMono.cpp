/*
 * Gives the video player a temporary render texture as its target, waits in Update until the
 * player has moved past frame 0, then hands that texture to the raw image once. OnDestroy undoes
 * both links before releasing it.
 */
#include "parents/DivertVimsVideoPlayerMono.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/video/engine_video_player.h"

namespace NV::GameLobby {

void RegisterDivertVideoTypes() {
  video::RegisterVideoTypes();
  engine::ComponentRegistry::Register<DivertVimsVideoPlayerMono>("DivertVimsVideoPlayerMono");
}

void DivertVimsVideoPlayerMono::Start() {
  _player = GetComponent<video::VideoPlayer>();
  _rawImage = GetComponent<engine::RawImage>();
  _rt = engine::RenderTexture::GetTemporary(2048, 1024, 0);
  if (_player) _player->targetTexture = _rt;
}

void DivertVimsVideoPlayerMono::Update() {
  // The flag starts true and means the picture is still to be shown; clearing it below makes later
  // updates return here.
  if (!_firstFrameReady || !_player || _player->frame() <= 0) return;
  if (_rawImage && _rt) _rawImage->set_texture(_rt->texture());
  _firstFrameReady = false;
}

void DivertVimsVideoPlayerMono::OnDestroy() {
  if (!_rt) return;
  // A released temporary may be handed to another surface: nothing may keep showing or drawing it.
  if (_rawImage && _rawImage->texture() == _rt->texture()) _rawImage->set_texture(nullptr);
  if (_player && _player->targetTexture == _rt) _player->targetTexture.reset();
  engine::RenderTexture::ReleaseTemporary(std::move(_rt));
}

}  // namespace NV::GameLobby
