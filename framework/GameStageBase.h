#pragma once
// The base of a game's stages. `Init` registers the stage's proxies and commands with the facade; the
// stage then initialises itself step by step, one step a frame, through the routine it puts in
// `m_initFunc`, and once that routine has no further step it is initialised and updates every frame.
// `Destroy` takes back every registration. Main thread only.
//
//   class MenuStage : public GameStageBase {
//     void OnInit() override { m_initFunc = LoadSteps().TakeBody(); }
//     engine::Routine LoadSteps() {
//       LoadAtlas();
//       co_await engine::WaitForNextFrame{};  // every wait ends a step, whatever it waits for
//       BuildMenu();
//     }
//     void RegisterStageCommands() override {
//       RLFramework::RegisterNotificationHandlers(this, {{"Play", &MenuStage::OnPlay}}, m_commandNames);
//     }
//   };
#include <memory>
#include <string>
#include <vector>

#include "framework/IGameStage.h"
#include "platform/engine/routine.h"

namespace RLFramework {

class GameStageBase : public IGameStage {
 public:
  GameStageBase() = default;
  // A stage is destroyed through `Destroy` while the facade lives; the destructor takes nothing back.
  ~GameStageBase() override = default;
  GameStageBase(const GameStageBase&) = delete;
  GameStageBase& operator=(const GameStageBase&) = delete;

  // Registers the proxies, then the commands (names remembered in `m_proxyNames`, `m_commandNames`), then
  // `OnInit`.
  void Init() override;
  // Once initialised: `OnUpdate`. Before: one step of `m_initFunc`; when it has no further step, the stage
  // is initialised, the routine dropped and `OnInitialized` called. Without a routine the stage never
  // becomes initialised. A step that throws ends the routine (the exception goes on to the caller), so
  // the next frame finds no further step.
  void Update(float deltaTime) final;
  void OnAppPause(bool pause) override;
  // `OnDestroy`, then every remembered proxy and command removed from the facade; both lists emptied.
  void Destroy() final;

  bool IsInitialized() const { return m_initialized; }

 protected:
  virtual void OnInit();
  virtual void OnInitialized();
  virtual void OnUpdate(float deltaTime);
  // Ends the game: QuitGame of GameBase::Instance with reason None, returning to the lobby.
  virtual void OnQuit();
  virtual void OnDestroy();

  // The stage's marked members. A deriving stage lists its properties with RLFramework::RegisterProxies
  // and its notification handlers with RLFramework::RegisterNotificationHandlers (MVCRegistration.h) on
  // itself and these lists; an override also lists what its base stage lists by calling it.
  virtual void RegisterStageProxies() {}
  virtual void RegisterStageCommands() {}

  // The step-wise initialisation; each step runs up to the routine's next wait. Null: none.
  std::unique_ptr<engine::RoutineBody> m_initFunc;
  bool m_initialized = false;
  std::vector<std::string> m_proxyNames;
  std::vector<std::string> m_commandNames;
};

}  // namespace RLFramework
