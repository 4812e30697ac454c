#pragma once
// One stage of a game (a menu, a level): switched in by the game, then driven once a frame.
namespace RLFramework {

class IGameStage {
 public:
  virtual ~IGameStage() = default;

  virtual void Init() = 0;
  // Seconds of game time.
  virtual void Update(float deltaTime) = 0;
  virtual void OnAppPause(bool pause) = 0;
  virtual void Destroy() = 0;
};

}  // namespace RLFramework
