#pragma once
// The driver component on "MainGameObj": hands every frame, fixed step and pause of the engine to the
// running game (GameBase::Instance), runs the game's routines, and shows the frame rate when `ShowFPS`
// is set. With no game (after its Destroy, until the object goes at the end of the frame) it hands
// nothing on.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/gui.h"
#include "platform/engine/mono_behaviour.h"

namespace RLFramework {

class GameBehaviour : public engine::MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "GameBehaviour"; }

  // Show "FPS: <rate>" at the top left of the screen (x 10, y 80, 500 x 200 GUI pixels), red, size 40.
  static inline bool ShowFPS = false;

  // The label's text: the frames of the current half-second window over its seconds, two decimals. A
  // window just restarted has no time yet and reads "FPS: 0.00" rather than a division by zero.
  std::string FpsText() const;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnGUI() override;

 private:
  float m_fpsTimer = 0;  // seconds of game time in the current window
  std::int32_t m_fpsCount = 0;
  engine::GUIStyle m_fpsGuiStyle;
};

}  // namespace RLFramework
