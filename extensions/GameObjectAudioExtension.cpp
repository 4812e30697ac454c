/*
 * Maps (object, id) calls onto the GameObjectAudioPlayer components attached to a scene object. No
 * table of ids is kept: each call lists the object's live players afresh and compares their ids.
 * The play functions add a component or, for a URL already present, reuse one, and return its id
 * for later calls. Single-player actions go through ForOne and Find, actions on all players
 * through ForAll, and the queries call Find themselves so that they can answer a default.
 */
#include "extensions/GameObjectAudioExtension.h"

#include <utility>
#include <vector>

#include "platform/engine/game_object.h"

namespace NV::Third::Extension {
namespace {

// Returns a separate list, so actions that add or remove components do not disturb the loops over
// it. A null or destroyed object gives an empty list, which is what turns the callers' loops into
// no-ops.
std::vector<GameObjectAudioPlayer*> Players(engine::GameObject* obj) {
  std::vector<GameObjectAudioPlayer*> live;
  if (!engine::IsAlive(obj)) return live;
  for (GameObjectAudioPlayer* p : obj->GetComponents<GameObjectAudioPlayer>())
    if (engine::IsAlive(p)) live.push_back(p);
  return live;
}

// Dereferences `obj` unchecked, so callers test it first. The delegate is set before the caller
// starts playback, so it is in place for whatever that start reports. Null when the component
// could not be added.
GameObjectAudioPlayer* AddPlayer(engine::GameObject* obj, GameObjectAudioPlayer::AudioPlayerDelegate dele) {
  auto* player = obj->AddComponent<GameObjectAudioPlayer>();
  if (player) player->SetDelegate(std::move(dele));
  return player;
}

template <typename F>
void ForOne(engine::GameObject* obj, std::int32_t guid, F&& f) {
  if (GameObjectAudioPlayer* p = GameObjectAudioExtension::Find(obj, guid)) f(*p);
}

// Liveness is tested again just before each call, because the list was made up front and acting on
// one player may lead to the destruction of a later one.
template <typename F>
void ForAll(engine::GameObject* obj, F&& f) {
  for (GameObjectAudioPlayer* p : Players(obj))
    if (engine::IsAlive(p)) f(*p);
}

}  // namespace

GameObjectAudioPlayer* GameObjectAudioExtension::Find(engine::GameObject* obj, std::int32_t guid) {
  // 0 is the answer for "no player", and a player without an id yet would compare equal to it;
  // without this test such a player could be picked by a failed play's result.
  if (guid == 0) return nullptr;
  for (GameObjectAudioPlayer* p : Players(obj))
    if (p->get_guid() == guid) return p;
  return nullptr;
}

std::int32_t GameObjectAudioExtension::play_audio(engine::GameObject* obj,
                                                  std::shared_ptr<engine::AudioClip> clip,
                                                  Delegate playerDelegate) {
  if (!engine::IsAlive(obj)) return 0;
  GameObjectAudioPlayer* player = AddPlayer(obj, std::move(playerDelegate));
  if (!player) return 0;
  player->play_audio(std::move(clip));
  // Read after the play call; it can still be 0 although the component was added, when the object
  // is inactive.
  return player->get_guid();
}

// The search for an existing player comes before anything is added, so repeated calls with one URL
// do not pile up components. The first match wins.
std::int32_t GameObjectAudioExtension::play_audio_with_url(engine::GameObject* obj, const std::string& url,
                                                           Delegate playerDelegate) {
  if (!engine::IsAlive(obj)) return 0;
  for (GameObjectAudioPlayer* p : Players(obj)) {
    if (p->is_contain_url(url)) {
      // `playerDelegate` is not used on this path: the reused player is not given the new
      // delegate.
      p->play();
      return p->get_guid();
    }
  }
  GameObjectAudioPlayer* player = AddPlayer(obj, std::move(playerDelegate));
  if (!player) return 0;
  player->play_with_url(url);
  return player->get_guid();
}

std::int32_t GameObjectAudioExtension::play_audio_at_path(engine::GameObject* obj, const std::string& path,
                                                          Delegate playerDelegate) {
  // Going through the URL form gives local files the same reuse: a second call with the same path
  // finds the first call's player while it is alive.
  return play_audio_with_url(obj, GameObjectAudioPlayer::UrlFromPath(path), std::move(playerDelegate));
}

void GameObjectAudioExtension::stop_audio(engine::GameObject* obj, std::int32_t guid) {
  ForOne(obj, guid, [](GameObjectAudioPlayer& p) { p.stop(); });
}
void GameObjectAudioExtension::stop_all_audio(engine::GameObject* obj) {
  ForAll(obj, [](GameObjectAudioPlayer& p) { p.stop(); });
}
void GameObjectAudioExtension::pause_audio(engine::GameObject* obj, std::int32_t guid) {
  ForOne(obj, guid, [](GameObjectAudioPlayer& p) { p.pause(); });
}
void GameObjectAudioExtension::pause_all_audio(engine::GameObject* obj) {
  ForAll(obj, [](GameObjectAudioPlayer& p) { p.pause(); });
}
void GameObjectAudioExtension::resume_audio(engine::GameObject* obj, std::int32_t guid) {
  ForOne(obj, guid, [](GameObjectAudioPlayer& p) { p.resume(); });
}
void GameObjectAudioExtension::resume_all_audio(engine::GameObject* obj) {
  ForAll(obj, [](GameObjectAudioPlayer& p) { p.resume(); });
}
void GameObjectAudioExtension::replay_audio(engine::GameObject* obj, std::int32_t guid) {
  ForOne(obj, guid, [](GameObjectAudioPlayer& p) { p.replay(); });
}
void GameObjectAudioExtension::loop_audio(engine::GameObject* obj, std::int32_t guid) {
  // Changes only the loop flag; it does not start a player that is stopped.
  ForOne(obj, guid, [](GameObjectAudioPlayer& p) { p.set_loop(true); });
}
void GameObjectAudioExtension::unloop_audio(engine::GameObject* obj, std::int32_t guid) {
  ForOne(obj, guid, [](GameObjectAudioPlayer& p) { p.set_loop(false); });
}
void GameObjectAudioExtension::set_volume(engine::GameObject* obj, std::int32_t guid, float volume) {
  ForOne(obj, guid, [volume](GameObjectAudioPlayer& p) { p.set_volume(volume); });
}
void GameObjectAudioExtension::set_all_volume(engine::GameObject* obj, float volume) {
  ForAll(obj, [volume](GameObjectAudioPlayer& p) { p.set_volume(volume); });
}

// 0 stands both for a missing player and for one without a clip, so it can't be used to tell
// whether the id is still live.
float GameObjectAudioExtension::get_audio_length(engine::GameObject* obj, std::int32_t guid) {
  GameObjectAudioPlayer* p = Find(obj, guid);
  return p ? p->GetAudioClipLength() : 0.0f;
}
float GameObjectAudioExtension::get_current_time(engine::GameObject* obj, std::int32_t guid) {
  GameObjectAudioPlayer* p = Find(obj, guid);
  return p ? p->get_current_time() : 0.0f;
}
bool GameObjectAudioExtension::is_audio_playing(engine::GameObject* obj, std::int32_t guid) {
  GameObjectAudioPlayer* p = Find(obj, guid);
  return p && p->is_playing();
}
// A missing player answers false here and in is_audio_playing, so "not playing" does not imply
// "paused"; use Find to tell a missing player from a silent one.
bool GameObjectAudioExtension::is_audio_paused(engine::GameObject* obj, std::int32_t guid) {
  GameObjectAudioPlayer* p = Find(obj, guid);
  return p && p->is_pause();
}

}  // namespace NV::Third::Extension
