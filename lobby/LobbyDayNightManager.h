#pragma once
// The day and night looks of the lobby's landscape. The town list view makes one, hands it its
// background graphics, clouds, mountain layer, sky and music, and tells it whether the centred town is a
// night town; the manager then tints every registered graphic, the clouds, the mountain layer and the
// sky gradient, and cross-fades the day and night music, each with a short tween (game time).
//
// The manager owns none of the graphics or sources: they belong to the view's scene objects, and one
// that has been destroyed is skipped. Main thread only.
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/object.h"
#include "platform/tween/tween_handle.h"

namespace engine {
class AudioSource;
class Graphic;
class Image;
class UIGradient;
}  // namespace engine

namespace skeleton {
class SkeletonGraphic;
}

namespace NV::GameLobby {

class LobbyDayNightManager {
 public:
  LobbyDayNightManager();
  // Stops the sky tween, which calls back into the manager (the other tweens act on the graphics only).
  ~LobbyDayNightManager();
  LobbyDayNightManager(const LobbyDayNightManager&) = delete;
  LobbyDayNightManager& operator=(const LobbyDayNightManager&) = delete;

  // Registers the graphic and tweens it to the current tint.
  void AddGraphic(engine::Graphic* graphic);
  // Completes the graphic's running tweens at once and forgets it.
  void RemoveGraphic(engine::Graphic* graphic);
  // Each keeps its object and tweens it to the current look's colour.
  void SetCloud(skeleton::SkeletonGraphic* cloud);
  void SetMountainLayerCloud(engine::Image* image);
  void SetMountainLayerMountain(engine::Image* image);
  // Keeps both sources (either may be null) and fades them to the current look's volumes.
  void SetBgmAudioSources(engine::AudioSource* day, engine::AudioSource* night);
  // Keeps the sky effect and gives it the current sky colours at once.
  void SetSkyGradient(engine::UIGradient* gradient);

  // Switches to the night (true) or day look; nothing when it is the current look.
  void UpdateNight(bool night);
  // Completes every running tween of the registered graphics, the music, the clouds and the mountain
  // layer; forgets the registered graphics; completes and forgets the sky tween.
  void Clear();

  bool isNight() const { return _isNight; }
  float nightProgress() const { return _curNightProgress; }
  engine::Color skyTopColor() const { return _curSkyTopColor; }
  engine::Color skyBottomColor() const { return _curSkyBottomColor; }

 private:
  engine::Color GraphicTint() const { return _isNight ? _nightColor : _dayColor; }
  engine::Color CloudTint() const { return _isNight ? _nightCloudColor : _dayColor; }
  engine::Color MountainTint() const { return _isNight ? _nightMountainColor : _dayMountainColor; }
  void TweenMusic();
  void TweenCloud();
  void TweenMountainLayerCloud();
  void TweenMountainLayerMountain();
  void TweenSky();
  void CompleteSky();
  void ApplySky();

  std::vector<engine::Ref<engine::Graphic>> _graphics;
  bool _isNight = false;
  engine::Ref<skeleton::SkeletonGraphic> _cloud;
  engine::Ref<engine::UIGradient> _gradient;
  engine::Ref<engine::Image> _mountainLayerCloud;
  engine::Ref<engine::Image> _mountainLayerMountain;
  engine::Color _dayColor{};
  engine::Color _nightColor{};
  engine::Color _nightCloudColor{};
  engine::Color _dayMountainColor{};
  engine::Color _nightMountainColor{};
  engine::Color _skyDayTopColor{};
  engine::Color _skyDayBottomColor{};
  engine::Color _skyNightTopColor{};
  engine::Color _skyNightBottomColor{};
  engine::Color _curSkyTopColor{};
  engine::Color _curSkyBottomColor{};
  float _curNightProgress = 0.0f;
  tween::Tween _skyTweener;
  engine::Ref<engine::AudioSource> _asDayBgm;
  engine::Ref<engine::AudioSource> _asNightBgm;
  float _duration = 0.2f;
};

}  // namespace NV::GameLobby
