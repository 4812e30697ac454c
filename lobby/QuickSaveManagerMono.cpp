/*
 * Forwards the engine's lifecycle callbacks to the static load, save and reset steps of the
 * quick-save store.
 */
#include "lobby/QuickSaveManagerMono.h"

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"

namespace NV::GameLobby {

void QuickSaveManager::QuickSaveManagerMono::Awake() {
  QuickSaveManager::LoadCache();
}

void QuickSaveManager::QuickSaveManagerMono::OnApplicationPause(bool paused) {
  if (paused && engine::Application::isMobilePlatform()) QuickSaveManager::SaveCache();
}

void QuickSaveManager::QuickSaveManagerMono::OnApplicationQuit() {
  QuickSaveManager::SaveCache();
}

void QuickSaveManager::QuickSaveManagerMono::OnDestroy() {
  engine::GameObject* current = QuickSaveManager::_go.get();
  // When `_go` already names another object, this one is a duplicate, and its end must not close
  // the settings the other still uses.
  if (current == nullptr || current == gameObject()) QuickSaveManager::_settings.reset();
}

}  // namespace NV::GameLobby
