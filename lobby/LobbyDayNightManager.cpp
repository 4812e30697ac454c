/*
 * Turns one day-or-night flag into colours, volumes and a sky gradient. `UpdateNight` flips the
 * flag, then starts tweens towards the values that match it; `AddGraphic` and the cloud, mountain
 * and music setters do the same for a newcomer, so late arrivals take on the current look. Scene
 * objects are handed to the tween library directly, whereas the sky is a number tween that calls
 * back into the manager to rebuild the gradient, which is why its handle is kept and killed on
 * destruction.
 */
#include "lobby/LobbyDayNightManager.h"

#include <algorithm>

#include "platform/engine/math/gradient.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/ui_gradient.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "platform/tween/control.h"
#include "platform/tween/engine_tweens.h"
#include "platform/tween/tweener.h"

namespace NV::GameLobby {
namespace {

// Maps channels of 0 to 255 onto 0 to 1 with full alpha: 51 becomes 0.2.
constexpr engine::Color Rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          1.0f};
}

void ColorTween(engine::Graphic* graphic, engine::Color color, float duration) {
  if (engine::IsAlive(graphic)) tween::ColorTo(graphic, color, duration);
}

void CompleteTweens(const engine::Object* target) {
  if (engine::IsAlive(target)) tween::Complete(target);
}

}  // namespace

// Members initialise in declaration order, so the sky's day colours must stay declared above the
// current ones that copy them here.
LobbyDayNightManager::LobbyDayNightManager()
    : _dayColor(engine::Color::white()),
      _nightColor{0.6f, 0.6f, 0.6f, 1.0f},
      _nightCloudColor{1.0f, 1.0f, 1.0f, 0.3f},
      _dayMountainColor(engine::Color::white()),
      _nightMountainColor(Rgb(62, 24, 119)),
      _skyDayTopColor(Rgb(166, 244, 248)),
      _skyDayBottomColor(Rgb(189, 246, 237)),
      _skyNightTopColor(Rgb(51, 24, 95)),
      _skyNightBottomColor(Rgb(74, 37, 130)),
      _curSkyTopColor(_skyDayTopColor),
      _curSkyBottomColor(_skyDayBottomColor) {}

LobbyDayNightManager::~LobbyDayNightManager() {
  _skyTweener.Kill(false);
}

void LobbyDayNightManager::AddGraphic(engine::Graphic* graphic) {
  if (!engine::IsAlive(graphic)) return;
  // There is no duplicate check: a graphic added twice has two entries, and `RemoveGraphic` erases
  // both.
  _graphics.emplace_back(graphic);
  ColorTween(graphic, GraphicTint(), _duration);
}

void LobbyDayNightManager::RemoveGraphic(engine::Graphic* graphic) {
  CompleteTweens(graphic);
  // Also sweeps out entries whose graphic has been destroyed; until then they stay in the list and
  // are skipped.
  std::erase_if(_graphics,
                [graphic](const engine::Ref<engine::Graphic>& g) { return !g || g.get() == graphic; });
}

void LobbyDayNightManager::SetCloud(skeleton::SkeletonGraphic* cloud) {
  _cloud = engine::Ref<skeleton::SkeletonGraphic>(cloud);
  TweenCloud();
}

void LobbyDayNightManager::SetMountainLayerCloud(engine::Image* image) {
  _mountainLayerCloud = engine::Ref<engine::Image>(image);
  TweenMountainLayerCloud();
}

void LobbyDayNightManager::SetMountainLayerMountain(engine::Image* image) {
  _mountainLayerMountain = engine::Ref<engine::Image>(image);
  TweenMountainLayerMountain();
}

void LobbyDayNightManager::SetBgmAudioSources(engine::AudioSource* day, engine::AudioSource* night) {
  _asDayBgm = engine::Ref<engine::AudioSource>(day);
  _asNightBgm = engine::Ref<engine::AudioSource>(night);
  TweenMusic();
}

void LobbyDayNightManager::SetSkyGradient(engine::UIGradient* gradient) {
  _gradient = engine::Ref<engine::UIGradient>(gradient);
  ApplySky();
}

void LobbyDayNightManager::UpdateNight(bool night) {
  if (night == _isNight) return;
  // The flag has to change before the tweens start, since the tint helpers read it.
  _isNight = night;
  TweenMusic();
  for (const auto& graphic : _graphics) ColorTween(graphic.get(), GraphicTint(), _duration);
  TweenCloud();
  TweenSky();
  TweenMountainLayerCloud();
  TweenMountainLayerMountain();
}

// The day or night flag and the cloud, mountain, sky and music references survive, so a later
// `UpdateNight` still drives those.
void LobbyDayNightManager::Clear() {
  for (const auto& graphic : _graphics) CompleteTweens(graphic.get());
  CompleteTweens(_asDayBgm.get());
  CompleteTweens(_asNightBgm.get());
  CompleteTweens(_cloud.get());
  CompleteTweens(_mountainLayerCloud.get());
  CompleteTweens(_mountainLayerMountain.get());
  _graphics.clear();
  CompleteSky();
}

void LobbyDayNightManager::TweenMusic() {
  if (_asDayBgm) tween::FadeTo(_asDayBgm.get(), _isNight ? 0.0f : 1.0f, _duration);
  if (_asNightBgm) tween::FadeTo(_asNightBgm.get(), _isNight ? 1.0f : 0.0f, _duration);
}

void LobbyDayNightManager::TweenCloud() {
  ColorTween(_cloud.get(), CloudTint(), _duration);
}

void LobbyDayNightManager::TweenMountainLayerCloud() {
  ColorTween(_mountainLayerCloud.get(), CloudTint(), _duration);
}

void LobbyDayNightManager::TweenMountainLayerMountain() {
  ColorTween(_mountainLayerMountain.get(), MountainTint(), _duration);
}

void LobbyDayNightManager::TweenSky() {
  // Its last update runs, so the sky shows the end of the switch it was making.
  CompleteSky();
  const bool night = _isNight;
  tween::Tweener sky =
      tween::Float(_curNightProgress, night ? 1.0f : 0.0f, _duration, [this, night](float v) {
        // Going to day, progress falls from 1 to 0, so it is inverted for the blend: 0.25 gives a
        // weight of 0.75.
        _curNightProgress = v;
        // Each step blends from the colour shown now, so the sky lands exactly on the target at the end.
        const float towards = night ? v : 1.0f - v;
        // Blending from the already blended colour closes the gap faster than linearly: with steps
        // at 0.25, 0.5 and 1, a channel going from 1 to 0 reads 0.75, 0.375 and 0.
        _curSkyTopColor =
            engine::Color::Lerp(_curSkyTopColor, night ? _skyNightTopColor : _skyDayTopColor, towards);
        _curSkyBottomColor = engine::Color::Lerp(_curSkyBottomColor,
                                                 night ? _skyNightBottomColor : _skyDayBottomColor, towards);
        ApplySky();
      });
  sky.OnComplete([this] { _skyTweener = {}; });
  _skyTweener = sky;
}

void LobbyDayNightManager::CompleteSky() {
  // Forgotten before completing: its completion callback forgets the handle too.
  tween::Tween running = _skyTweener;
  _skyTweener = {};
  running.Complete();
}

void LobbyDayNightManager::ApplySky() {
  // Before a gradient is set the colours still advance, so `SetSkyGradient` can show the right
  // ones at once.
  if (!_gradient) return;
  engine::Gradient sky;
  // Colour keys run from the bottom at 0 to the top at 1; the alpha keys hold full opacity
  // throughout.
  sky.SetKeys({{_curSkyBottomColor, 0.0f}, {_curSkyTopColor, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
  _gradient->set_gradient(std::move(sky));
}

}  // namespace NV::GameLobby
