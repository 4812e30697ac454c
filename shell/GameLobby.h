#pragma once
// Moves the app between the lobby scene and a running town: enters a town once its scene has loaded,
// leaves it on "gohome", reopens the main lobby screen, clears the town's runtime one frame later and
// subscribes again to the two messages towns send to the lobby ("gohome", "SAVE_IMAGE"). It tells the
// companion's model, the promotion rules and the rating rules when a town starts and ends. A singleton
// without engine callbacks; the lobby screen and the loading screen call it. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "core/MsgHandler.h"
#include "framework/IUIPanel.h"
#include "framework/Singleton.h"

namespace engine {
class Texture2D;
}

namespace NV::GameLobby {

class GameLobby : public RLFramework::Singleton<GameLobby> {
 public:
  // The reasons `SwitchToLobby` passes on to the lobby screen as its first open argument.
  static constexpr int kFromLaunch = 1;
  static constexpr int kFromGame = 2;

  // The town page the child last selected or entered; the lobby screen starts its list there.
  int CurLobbyIndex() const { return m_CurLobbyIndex; }
  void SetCurLobbyIndex(int index) { m_CurLobbyIndex = index; }

  // The source of the lobby's toasts, and the one shown when a town fails to load.
  static constexpr const char* kToastSource = "Lobby";
  static constexpr const char* kLoadGameErrorWarning = "Oops, something went wrong.";

  // Adds the lobby's "gohome" and "SAVE_IMAGE" handlers to the message bus. Runs one frame after every
  // lobby entry, once the bus was emptied of the town's names.
  void SetupMsg();
  // The town loader's outcome for `gameCode`: on success the lobby steps aside for the town (sounds,
  // panels and the UI camera off; the companion and the promotion rules told). A failed load shows the
  // lobby's failure toast and clears what the load left of the town's runtime next frame; the lobby
  // screen stays open and unlocks its own buttons.
  void SwitchToGame(bool loaded, const std::string& gameCode);
  // Back to the lobby scene and its main screen, with `from` 1 (after the loading screen) or 2 (back
  // from a town). False when the lobby screen could not be opened (its template is missing or broken).
  bool SwitchToLobby(int from);

  // The running town's code; empty while the lobby is shown.
  const std::string& CurGameCode() const { return _curGameCode; }

  // How the lobby screen is opened with its arguments [from, town code]: true when it opened. By default
  // `ClientAssetsManager.OpenUI<LobbyUI>`; tests put a probe here, and null restores the default.
  using LobbyScreenOpener = std::function<bool(const RLFramework::UIArgs& args)>;
  void SetLobbyScreenOpener(LobbyScreenOpener opener) { _openLobbyScreen = std::move(opener); }

  // Takes the lobby's handlers off the message bus; a clean-up still scheduled does nothing.
  void Dispose() override;

 private:
  friend class RLFramework::Singleton<GameLobby>;
  GameLobby();

  // "gohome": back to the lobby at normal speed; nothing while no town runs.
  void OnGoHome(const std::string& arg);
  // "SAVE_IMAGE": the town's picture into the photo album, once the photo permission is settled.
  void OnSaveImage(engine::Texture2D* texture);
  // Next frame: the town's runtime is cleared and, once the lobby has been entered, the lobby's handlers
  // are subscribed again.
  void ScheduleClearGameRes();

  int m_CurLobbyIndex = 0;
  std::string _curGameCode;
  float _enterGameTime = 0;
  // Set by the first `SwitchToLobby`: from then on every clean-up subscribes the lobby's handlers again.
  bool _lobbyEntered = false;
  LobbyScreenOpener _openLobbyScreen;
  NV::Game::Core::MsgHandler _homeHandler;
  NV::Game::Core::MsgHandler _saveImageHandler;
  // Held by the scheduled clean-ups, which run only while this lobby is the live one.
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace NV::GameLobby
