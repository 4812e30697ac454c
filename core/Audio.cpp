/*
 * Plays a clip by taking an audio source from a stack of idle ones and putting it back from a
 * timer set to the clip's length; the stack belongs to a host component, looked up again by name
 * once the cached reference is null.
 */
#include "core/Audio.h"

#include <utility>

#include "core/Timer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace NV::Game::Core {

Audio* Audio::_GetInstance() {
  if (Audio* audio = _INSTANCE.get()) return audio;
  constexpr const char* kHostName = "[NV.Core.Audio]";
  engine::GameObject* host = engine::GameObject::Find(kHostName);
  if (!host) host = engine::GameObject::Create(kHostName);
  Audio* audio = host->GetComponent<Audio>();
  if (!audio) audio = host->AddComponent<Audio>();
  _INSTANCE = audio;
  return audio;
}

engine::AudioSource* Audio::TakeSource() {
  // A pooled source may have been destroyed, so null references are discarded: {A, null} drops the
  // null, then returns A.
  while (!_audioSourcePool.empty()) {
    engine::AudioSource* source = _audioSourcePool.back().get();
    _audioSourcePool.pop_back();
    if (source) return source;
  }
  engine::AudioSource* source = gameObject()->AddComponent<engine::AudioSource>();
  if (source) source->set_playOnAwake(false);
  return source;
}

void Audio::Play(std::shared_ptr<engine::AudioClip> clip, std::function<void()> func) {
  if (!clip) {
    engine::Debug::LogError("[Audio.Play] clip == null");
    return;
  }
  Audio* audio = _GetInstance();
  engine::AudioSource* source = audio->TakeSource();
  if (!source) return;
  // Read before `clip` is moved into the source, which leaves the pointer empty.
  const float length = clip->length();
  source->set_clip(std::move(clip));
  source->Play();
  // The source is pooled before `func` runs, so a Play inside `func` can reuse it.
  Timer::Call(length, [pool = engine::Ref<Audio>(audio), played = engine::Ref<engine::AudioSource>(source),
                       func = std::move(func)] {
    if (Audio* owner = pool.get(); owner && played) owner->_audioSourcePool.push_back(played);
    if (func) func();
  });
}

}  // namespace NV::Game::Core
