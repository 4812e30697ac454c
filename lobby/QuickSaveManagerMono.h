#pragma once
// The quick-save store's component on its persistent object: it loads the file when made and writes
// it when the app quits, and when it pauses on a phone (a desktop pause is not the end of a session,
// and a resume changes nothing). The store closes when the object goes.
#include <string_view>

#include "lobby/QuickSaveManager.h"
#include "platform/engine/mono_behaviour.h"

namespace NV::GameLobby {

class QuickSaveManager::QuickSaveManagerMono : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "QuickSaveManagerMono"; }

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  // The store closes with its object; the password is not kept beyond it.
  void OnDestroy() override;
};

}  // namespace NV::GameLobby
