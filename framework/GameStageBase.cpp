/*
 * Steps a stage from registration through gradual initialisation to regular updates, then undoes
 * the registrations. Update picks its branch from m_initialized and m_initFunc, which OnInit is
 * expected to fill if the stage needs steps.
 */
#include "framework/GameStageBase.h"

#include "framework/GameBase.h"
#include "framework/MVCFacade.h"

namespace RLFramework {
namespace {

// Stands for a routine that ended by an exception: its coroutine must not be resumed again.
class EndedRoutine : public engine::RoutineBody {
 public:
  bool MoveNext(engine::Wait& /*next*/) override { return false; }
};

}  // namespace

void GameStageBase::Init() {
  RegisterStageProxies();
  RegisterStageCommands();
  OnInit();
}

void GameStageBase::Update(float deltaTime) {
  if (m_initialized) {
    OnUpdate(deltaTime);
    return;
  }
  if (!m_initFunc) return;
  bool more = false;
  try {
    engine::Wait ignored;
    more = m_initFunc->MoveNext(ignored);
  } catch (...) {
    // Replaced rather than reset: a null routine would leave the stage uninitialised forever,
    // while this one makes the next Update finish initialisation.
    m_initFunc = std::make_unique<EndedRoutine>();
    throw;
  }
  if (more) return;
  m_initialized = true;
  m_initFunc.reset();
  OnInitialized();
}

void GameStageBase::OnAppPause(bool /*pause*/) {}

void GameStageBase::Destroy() {
  // Runs first, while the stage's proxies and commands are still registered.
  OnDestroy();
  MVCFacade& facade = MVCFacade::Instance();
  for (const std::string& name : m_proxyNames) facade.RemoveProxy(name);
  for (const std::string& name : m_commandNames) facade.RemoveCommand(name);
  m_proxyNames.clear();
  m_commandNames.clear();
}

void GameStageBase::OnInit() {}
void GameStageBase::OnInitialized() {}
void GameStageBase::OnUpdate(float /*deltaTime*/) {}
void GameStageBase::OnDestroy() {}

void GameStageBase::OnQuit() {
  // QuitGame destroys the current stage before returning, so a caller must not count on its
  // registrations afterwards.
  if (GameBase* game = GameBase::Instance()) game->QuitGame(IGameManager::ReturnReason::None, false);
}

}  // namespace RLFramework
