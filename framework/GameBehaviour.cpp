/*
 * Relays engine callbacks to whichever game is the current instance, looking it up anew on each
 * call because the game can vanish between two of them. Update also feeds the frame counter that
 * OnGUI displays.
 */
#include "framework/GameBehaviour.h"

#include <cstdio>

#include "framework/GameBase.h"
#include "platform/engine/math/color.h"
#include "platform/engine/time.h"

namespace RLFramework {
namespace {

constexpr float kFpsWindowSeconds = 0.5f;
constexpr engine::Rect kFpsLabelArea{10, 80, 500, 200};

}  // namespace

std::string GameBehaviour::FpsText() const {
  // With 30 frames counted over 0.4 seconds this gives 75.00.
  const double rate = m_fpsTimer > 0 ? m_fpsCount / static_cast<double>(m_fpsTimer) : 0.0;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "FPS: %.2f", rate);
  return buffer;
}

void GameBehaviour::Start() {
  m_fpsGuiStyle = engine::GUIStyle{.textColor = engine::Color::red(), .fontSize = 40};
}

void GameBehaviour::Update() {
  const float deltaTime = engine::Time::deltaTime();
  m_fpsCount += 1;
  m_fpsTimer += deltaTime;
  // The frame that fills the window is dropped with it: steps of 0.3 and 0.25 reach 0.55, and both
  // counters restart from zero.
  if (m_fpsTimer >= kFpsWindowSeconds) {
    m_fpsTimer = 0;
    m_fpsCount = 0;
  }
  if (GameBase* game = GameBase::Instance()) game->UpdateGame(deltaTime);
}

void GameBehaviour::FixedUpdate() {
  if (GameBase* game = GameBase::Instance()) game->FixedUpdateGame(engine::Time::fixedDeltaTime());
}

void GameBehaviour::OnApplicationPause(bool paused) {
  if (GameBase* game = GameBase::Instance()) game->OnAppPause(paused);
}

void GameBehaviour::OnGUI() {
  if (ShowFPS) engine::GUI::Label(kFpsLabelArea, FpsText(), m_fpsGuiStyle);
}

}  // namespace RLFramework
