#pragma once
// The object a game returns to when it ends: the lobby of a game built on the framework.
#include <cstdint>

namespace RLFramework {

class IGameManager {
 public:
  // Why a game handed control back.
  enum class ReturnReason {
    None = 0,
    Normal = 0,
    LostNetwork = 1,
    PreventIndulge = 2,
    RegisterTest = 3,
    NormalTest = 4,
    TodayLearned = 5,
    Logout = 6,
  };

  virtual ~IGameManager() = default;

  ReturnReason getReturnReason() const { return returnReason; }

  // Called by a game that quits (GameBase::QuitGame), on the main thread, while the game is still alive:
  // a manager that deletes the game does so later, not inside this call.
  virtual void SwitchToLobby(ReturnReason reason) = 0;
  virtual void SwitchToGame(std::int32_t gameID) = 0;

  ReturnReason returnReason = ReturnReason::None;
};

}  // namespace RLFramework
