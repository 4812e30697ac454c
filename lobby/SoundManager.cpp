/*
 * Plays named clips, one scene object per sound, and keeps the live ones in `audioList`. A play
 * goes through `GetAudio`, which builds the item, and then `AddToPlay`, which lists and starts it.
 * Removal takes two steps: the stop methods and `Update` copy the items to end into
 * `removeAudioList`, and `ClearRemoveList` unlists, stops and destroys them. Both paths raise
 * events whose listeners may call back into the manager, so no loop over `audioList` may be
 * running at that moment.
 */
#include "lobby/SoundManager.h"

#include <algorithm>

#include "core/NVLog.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"

namespace NV::GameLobby {
namespace {

using NV::Game::Core::NVLog;

std::shared_ptr<engine::AudioClip> LoadClip(const std::string& audioName) {
  // An empty name would otherwise ask the resources for the bare path "Audios/".
  if (audioName.empty()) return nullptr;
  return engine::Resources::Load<engine::AudioClip>("Audios/" + audioName);
}

}  // namespace

void SoundManager::AudioItem::Play() {
  if (engine::AudioSource* source = audio.get()) source->Play();
  SoundManager::Instance().OnSoundPlayBegin.Invoke(audioName);
}

void SoundManager::AudioItem::Stop() {
  if (engine::AudioSource* source = audio.get()) source->Stop();
  // Raised even when the source is already gone, so a sound whose object was destroyed elsewhere
  // still reports its end.
  SoundManager::Instance().OnSoundPlayEnd.Invoke(audioName);
}

void SoundManager::AudioItem::Pause(bool paused) {
  // Set before the null check: a paused item whose object is gone stays listed until it is resumed
  // or stopped, because `Update` skips paused items.
  pause = paused;
  engine::AudioSource* source = audio.get();
  if (source == nullptr) return;
  if (paused) {
    source->Pause();
  } else {
    source->UnPause();
  }
}

int SoundManager::PlaySound(const std::string& audioName, const MixerGroup& mixer) {
  return PlaySound(audioName, AudioListener(), mixer);
}

int SoundManager::PlaySound(const std::string& audioName, engine::Transform* bind, const MixerGroup& mixer) {
  auto item = GetAudio(audioName, mixer);
  if (!item) return -1;
  engine::Transform* t = item->audio->transform();
  // The parent comes first, as the zero local position below is relative to it and puts the sound
  // exactly at `bind`.
  t->SetParent(bind, false);
  t->set_localPosition(engine::Vector3::zero());
  return AddToPlay(std::move(*item));
}

int SoundManager::PlaySound(const std::string& audioName, const engine::Vector3& position,
                            const MixerGroup& mixer) {
  auto item = GetAudio(audioName, mixer);
  if (!item) {
    NVLog::Error("PlaySound : " + audioName + " not exist");
    return -1;
  }
  item->audio->transform()->set_position(position);
  return AddToPlay(std::move(*item));
}

std::unique_ptr<SoundManager::AudioItem> SoundManager::GetAudio(const std::string& audioName,
                                                                const MixerGroup& mixer) {
  auto clip = LoadClip(audioName);
  if (!clip) return nullptr;
  auto item = std::make_unique<AudioItem>();
  // Taken only after the clip was found. Counting up before use makes the first id 1, which keeps
  // it apart from the 0 of a default item.
  item->guid = ++newId;
  item->audioName = audioName;
  auto* go = engine::GameObject::Create("Audio_" + audioName + "_" + std::to_string(item->guid));
  auto* source = go->AddComponent<engine::AudioSource>();
  source->set_playOnAwake(false);
  // A looping source would go on playing, and `Update` would not find it finished.
  source->set_loop(false);
  source->set_volume(1.0f);
  source->set_clip(std::move(clip));
  if (mixer) source->set_outputAudioMixerGroup(mixer);
  item->audio = source;
  return item;
}

int SoundManager::AddToPlay(AudioItem item) {
  item.pause = false;
  // Listed before it starts, so a listener of the begin event already finds it in the list and can
  // stop it by name.
  audioList.push_back(item);
  // Played from a copy: a listener of the start event may play or stop sounds, which moves the list.
  item.Play();
  return item.guid;
}

void SoundManager::StopSoundById(const std::string& audioName) {
  // Matches are only copied here; erasing from `audioList` inside the loop would invalidate its
  // iterators.
  for (const AudioItem& item : audioList)
    if (item.audioName == audioName) removeAudioList.push_back(item);
  ClearRemoveList();
}

void SoundManager::StopSoundByGuid(int soundGuid) {
  for (const AudioItem& item : audioList)
    if (item.guid == soundGuid) removeAudioList.push_back(item);
  ClearRemoveList();
}

bool SoundManager::IsPlaying(int soundGuid) const {
  return std::any_of(audioList.begin(), audioList.end(),
                     [&](const AudioItem& i) { return i.guid == soundGuid; });
}

float SoundManager::GetSoundLength(int soundGuid) const {
  for (const AudioItem& item : audioList) {
    if (item.guid != soundGuid) continue;
    const engine::AudioSource* source = item.audio.get();
    return source && source->clip() ? source->clip()->length() : 0.0f;
  }
  return 0.0f;
}

float SoundManager::GetSoundLengthById(const std::string& audioName) const {
  const auto clip = LoadClip(audioName);
  return clip ? clip->length() : 0.0f;
}

void SoundManager::PauseAllSound(bool pause) {
  for (AudioItem& item : audioList) item.Pause(pause);
}

void SoundManager::StopAllSound() {
  removeAudioList.insert(removeAudioList.end(), audioList.begin(), audioList.end());
  ClearRemoveList();
  // Comes after the end events, so it also overrides a listener that switched it on. `PlaySound`
  // does not switch it back on; that takes `EnableLisnter(true)`.
  EnableLisnter(false);
}

void SoundManager::EnableLisnter(bool active) {
  if (engine::AudioListener* listener = m_Listener.get()) listener->set_enabled(active);
}

engine::Transform* SoundManager::AudioListener() {
  if (engine::Transform* remembered = m_audioListener.get()) return remembered;
  engine::AudioListener* listener = engine::Engine::FindObjectOfType<engine::AudioListener>();
  if (listener == nullptr) return nullptr;
  m_Listener = listener;
  m_audioListener = listener->transform();
  return listener->transform();
}

void SoundManager::Update() {
  for (const AudioItem& item : audioList) {
    const engine::AudioSource* source = item.audio.get();
    // The flag is what tells a pause from an end, since a paused source may also report that it is
    // not playing.
    if (!item.pause && (source == nullptr || !source->isPlaying())) removeAudioList.push_back(item);
  }
  ClearRemoveList();
}

void SoundManager::ClearRemoveList() {
  // Taken out first: an end listener may stop or play sounds, which uses the list again.
  std::vector<AudioItem> removing = std::move(removeAudioList);
  // A moved-from vector has no guaranteed contents, so it is emptied before a listener can add to
  // it.
  removeAudioList.clear();
  for (AudioItem& item : removing) {
    // Unlisted before `Stop` raises the end event, so `IsPlaying` is already false for this id
    // when a listener asks.
    std::erase_if(audioList, [&](const AudioItem& i) { return i.guid == item.guid; });
    item.Stop();
    // Looked up again after the event, because a listener may have destroyed the object.
    if (engine::AudioSource* source = item.audio.get()) engine::Object::Destroy(source->gameObject());
  }
}

}  // namespace NV::GameLobby
