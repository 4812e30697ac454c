#pragma once
// A whole game run by a game manager.
#include <cstdint>

#include "framework/IGameManager.h"

namespace RLFramework {

class IGame {
 public:
  // `gameManager` is not owned; it outlives the game.
  explicit IGame(IGameManager* gameManager) : GameManager(gameManager) {}
  virtual ~IGame() = default;
  IGame(const IGame&) = delete;
  IGame& operator=(const IGame&) = delete;

  virtual void Start() = 0;
  // Seconds of game time.
  virtual void Update(float deltaTime) = 0;
  virtual void Stop() = 0;
  virtual void Destroy() = 0;

  IGameManager* GameManager = nullptr;
  std::int32_t GameType = 0;
};

}  // namespace RLFramework
