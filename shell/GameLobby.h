#pragma once
// Moves the app between the lobby scene and a running town: enters a town once its scene has loaded,
// leaves it on "gohome", reopens the main lobby screen, clears the town's runtime one frame later and
// subscribes again to the two messages towns send to the lobby ("gohome", "SAVE_IMAGE"). It tells the
// companion's model, the promotion rules and the rating rules when a town starts and ends. A singleton
// without engine callbacks; the lobby screen and the loading screen call it. Main thread only.
#include <string>

#include "framework/Singleton.h"

namespace NV::GameLobby {

class GameLobby : public RLFramework::Singleton<GameLobby> {
 public:
  // The reasons `SwitchToLobby` passes on to the lobby screen as its first open argument.
  static constexpr int kFromLaunch = 1;
  static constexpr int kFromGame = 2;

  // The town page the child last selected or entered; the lobby screen starts its list there.
  int CurLobbyIndex() const { return m_CurLobbyIndex; }
  void SetCurLobbyIndex(int index) { m_CurLobbyIndex = index; }

  // Adds the lobby's "gohome" and "SAVE_IMAGE" handlers to the message bus.
  void SetupMsg();
  // The town loader's outcome for `gameCode`: on success the lobby steps aside for the town.
  void SwitchToGame(bool loaded, const std::string& gameCode);
  // Back to the lobby scene and its main screen, with `from` 1 (after the loading screen) or 2 (back
  // from a town). False when the lobby screen could not be opened (its template is missing or broken).
  bool SwitchToLobby(int from);

  // The running town's code; empty while the lobby is shown.
  const std::string& CurGameCode() const { return _curGameCode; }

 private:
  friend class RLFramework::Singleton<GameLobby>;
  GameLobby() = default;

  int m_CurLobbyIndex = 0;
  std::string _curGameCode;
  float _enterGameTime = 0;
};

}  // namespace NV::GameLobby
