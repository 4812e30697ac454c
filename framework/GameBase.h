#pragma once
// The skeleton of a whole game built on the framework: one GameBase object that owns the persistent
// driver object "MainGameObj", runs the current stage every frame, drives the UI manager's per-frame
// update, can copy every engine log line into files, and quits back to its game manager with a reason.
//
// A game: constructed (it becomes `Instance`) -> `Start` -> stages switched in with `SwitchStage`, driven
// every frame by the driver -> `QuitGame` (ends the stage, closes the panels, empties the active scene,
// returns to the manager) -> `Destroy` (releases every singleton). Main thread only, but for the log
// files, which take lines from whichever thread writes to the engine log.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/IGame.h"
#include "framework/IGameStage.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class GameObject;
}

namespace RLFramework {

class GameBehaviour;

class GameBase : public IGame {
 public:
  // Sets the language to Chinese (Simplified), keeps `gameManager` (not owned) and makes this object
  // `Instance`, replacing any earlier game.
  explicit GameBase(IGameManager* gameManager);
  // Stops copying log lines (they would reach a dead object) and stops being `Instance`; it does not
  // destroy "MainGameObj" or release singletons, which is `Destroy`'s work.
  ~GameBase() override;

  // The game, or null before one is constructed and after `Destroy`.
  static GameBase* Instance() { return m_gameInstance; }
  // The persistent driver object, or null outside Start ... Destroy.
  static engine::GameObject* MainGameObj() { return m_mainGameObj.get(); }

  // Names the folder of the log files under the temporary cache folder.
  static constexpr std::string_view GameId = "DefaultGame";
  static constexpr std::int32_t GameID = 0;
  // Set before `Start` to copy the engine log into files (below).
  static inline bool EnableLogWritter = false;

  // Lets the app run in the background, keeps the screen awake, creates "MainGameObj" (surviving scene
  // loads) with a GameBehaviour, opens the log files when `EnableLogWritter` is set, calls `OnGameStart`,
  // then clears `isOnGameEnd` and `failureNum`.
  //
  // Log files: the folder is the temporary cache folder + "/DefaultGame" (made when missing); one file per
  // engine log type, named after it ("Error.log" ... "Exception.log"), and "All.log". Each is started
  // afresh (an old file is truncated, not renamed over: the files are append streams, written line by line
  // while the game runs), in UTF-8 without a byte-order mark, flushed after every line. Every engine log
  // line is then written to "All.log" as "<type>:<UTC time>:<text>", its stack and a line of 69
  // underscores, and to its type's file the same without the type. A file that cannot be opened is
  // skipped with an error line and the others are still written; a file that fails while writing stops
  // taking lines (the log cannot report it: that would write to the log from inside its own listener).
  // UTC time is written as "MM/dd/yyyy HH:mm:ss".
  void Start() override;
  void Update(float deltaTime) override;
  void Stop() override;
  // Stops copying log lines and closes the files; destroys "MainGameObj" (at the end of the frame, so the
  // driver may call this) and forgets it; clears `Instance`; releases every singleton
  // (SingletonManager::ReleaseAllSingleton); clears `isOnGameEnd`. Stages held by the game are let go
  // after the singletons, so the facade never holds a command of a freed stage.
  void Destroy() override;

  // Once a frame from the driver, seconds of game time: the current stage's Update, then, unless the game
  // has ended, the UI manager's OnUpdate.
  virtual void UpdateGame(float deltaTime);
  // Once a fixed step from the driver, seconds.
  virtual void FixedUpdateGame(float deltaTime);
  // From the driver when the app pauses or resumes: with a stage, writes "Game:OnAppPause-----------True"
  // (or "False") through NVLog.Print and hands the flag to the stage.
  virtual void OnAppPause(bool pause);
  virtual void OnGameStart();
  // Destroys the current stage (its Destroy) and forgets it; marks the game ended.
  virtual void OnGameEnd();

  // Makes `stage` current and calls its Init. The previous stage is not destroyed: it keeps its proxies
  // and commands with the facade, so the game keeps it alive until `Destroy`.
  void SwitchStage(std::shared_ptr<IGameStage> stage);
  // `OnGameEnd`, every panel closed (UIManager::CloseAll), every root object of the active scene destroyed
  // at once (the persistent ones, "MainGameObj" and the UI root among them, stay), then, unless
  // `quitPreventIndulge`, the game manager's SwitchToLobby(returnReason).
  void QuitGame(IGameManager::ReturnReason returnReason, bool quitPreventIndulge);

  // Routines on the driver component; an empty handle (or nothing) when there is no driver.
  engine::Coroutine StartCoroutine(engine::Routine routine);
  void StopCoroutine(const engine::Coroutine& routine);
  void StopAllCoroutines();

  IGameStage* CurrentStage() const { return m_currentStage.get(); }
  std::int32_t FailureNum() const { return failureNum; }

 protected:
  static inline GameBase* m_gameInstance = nullptr;
  static inline engine::Ref<engine::GameObject> m_mainGameObj;

  std::shared_ptr<IGameStage> m_currentStage;
  engine::Ref<GameBehaviour> m_coroutineAgent;
  // Kept for deriving games; the base reads none of these three.
  bool m_useAssetbundle = false;
  engine::SystemLanguage m_language = engine::SystemLanguage::ChineseSimplified;
  bool m_isPortrait = false;
  bool m_isGameEnd = false;
  std::int32_t failureNum = 0;
  bool isOnGameEnd = false;

  // One writer per engine log type in the order of their values, then "All.log"; empty while no files
  // are open. Written only by the log listener, under the engine log's lock.
  std::vector<std::ofstream> logwriter;
  std::vector<std::string> lognames;

 private:
  void OpenLogFiles();
  void CloseLogFiles();
  void WriteLogLine(const std::string& text, const std::string& stack, engine::LogType type);

  // Stages switched out without being destroyed; see SwitchStage.
  std::vector<std::shared_ptr<IGameStage>> m_replacedStages;
  bool m_logSubscribed = false;
  engine::Debug::ListenerToken m_logToken{};
};

}  // namespace RLFramework
