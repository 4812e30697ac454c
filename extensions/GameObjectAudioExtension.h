#pragma once
// Sounds on a scene object by (object, player id), for town scripts. Every operation does nothing, or
// answers 0, false or 0.0, for a missing (null or destroyed) object and for an id that names no live
// player of that object. A player added to an inactive object has no source and no id until the object
// becomes active: its play operation answers 0. Main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "extensions/GameObjectAudioPlayer.h"

namespace engine {
class GameObject;
}

namespace NV::Third::Extension {

class GameObjectAudioExtension {
 public:
  GameObjectAudioExtension() = delete;
  using Delegate = GameObjectAudioPlayer::AudioPlayerDelegate;

  // A new player for `clip`; its id.
  static std::int32_t play_audio(engine::GameObject* obj, std::shared_ptr<engine::AudioClip> clip,
                                 Delegate playerDelegate = nullptr);
  // The object's player of exactly this URL plays again (no second download) and its id is answered;
  // otherwise a new player downloads and plays it.
  static std::int32_t play_audio_with_url(engine::GameObject* obj, const std::string& url,
                                          Delegate playerDelegate = nullptr);
  // The same for the local file `path` ("file://" + path), which must lie in one of the app's folders.
  static std::int32_t play_audio_at_path(engine::GameObject* obj, const std::string& path,
                                         Delegate playerDelegate = nullptr);
  static void stop_audio(engine::GameObject* obj, std::int32_t guid);
  static void stop_all_audio(engine::GameObject* obj);
  static void pause_audio(engine::GameObject* obj, std::int32_t guid);
  static void pause_all_audio(engine::GameObject* obj);
  static void resume_audio(engine::GameObject* obj, std::int32_t guid);
  static void resume_all_audio(engine::GameObject* obj);
  // From the start, also after the sound ended (a player kept with autoDie off) or was stopped.
  static void replay_audio(engine::GameObject* obj, std::int32_t guid);
  static void loop_audio(engine::GameObject* obj, std::int32_t guid);
  static void unloop_audio(engine::GameObject* obj, std::int32_t guid);
  static void set_volume(engine::GameObject* obj, std::int32_t guid, float volume);
  static void set_all_volume(engine::GameObject* obj, float volume);
  // Seconds; 0 without a clip.
  static float get_audio_length(engine::GameObject* obj, std::int32_t guid);
  static float get_current_time(engine::GameObject* obj, std::int32_t guid);
  static bool is_audio_playing(engine::GameObject* obj, std::int32_t guid);
  // True when the player's source is not playing (ended, paused, waiting); false for no such player.
  static bool is_audio_paused(engine::GameObject* obj, std::int32_t guid);

  // The object's live player with that id, or null.
  static GameObjectAudioPlayer* Find(engine::GameObject* obj, std::int32_t guid);
};

}  // namespace NV::Third::Extension
