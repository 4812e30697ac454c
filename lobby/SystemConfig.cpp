/*
 * Converts the engine's screen and safe-area pixels into design units. `Init` measures first, then
 * derives the real size, then scales the safe area with it, so the two calculations must keep that
 * order. The constructor runs it once and each "ScreenSizeChanged" runs it again, until `Dispose`
 * or the destructor ends the subscription.
 */
#include "lobby/SystemConfig.h"

#include "lobby/NotificationCenter.h"
#include "platform/engine/application.h"

namespace NV::GameLobby {

SystemConfig::SystemConfig() {
  m_DesignWidth = kDesignWidth;
  m_DesignHeight = kDesignHeight;
  Init();
  NotificationCenter::Register("ScreenSizeChanged", this, &SystemConfig::OnScreenSizeChanged);
}

SystemConfig::~SystemConfig() {
  NotificationCenter::Remove(this);
}

void SystemConfig::Dispose() {
  NotificationCenter::Remove(this);
  Singleton::Dispose();
}

void SystemConfig::Init() {
  m_ScreenWidth = static_cast<float>(engine::Screen::width());
  m_ScreenHeight = static_cast<float>(engine::Screen::height());

  const engine::Rect safe = engine::Screen::safeArea();
  m_ScreenSafeWidth = safe.width;
  m_ScreenSafeHeight = safe.height;
  // Distance between the two centres: on a screen 2000 wide, a safe area from 100 to 2000 gives
  // 1050 - 1000 = 50.
  m_ScreenSafeOffsetX = safe.center().x - m_ScreenWidth / 2.0f;
  m_ScreenSafeOffsetY = safe.center().y - m_ScreenHeight / 2.0f;
  m_ScreenSafeInset =
      SafeInset(m_ScreenHeight - safe.yMax(), safe.xMin(), safe.yMin(), m_ScreenWidth - safe.xMax());

  CaculateRealSize();
  CalculateRealSafeSize();
}

void SystemConfig::CaculateRealSize() {
  // A screen without a size (a minimised desktop window) shows the design space as it is, rather than
  // filling every value with the results of dividing by zero.
  if (m_ScreenWidth <= 0 || m_ScreenHeight <= 0) {
    m_RealWidth = m_DesignWidth;
    m_RealHeight = m_DesignHeight;
    return;
  }
  const float r = m_ScreenWidth / m_ScreenHeight;
  // The design ratio is about 1.62. A 1024 x 768 screen (1.33) keeps the height and shows 2048 x
  // 1536; a 2:1 screen keeps the width and shows 2494 x 1247.
  if (DesignScreenRatio() >= r) {
    m_RealHeight = m_DesignHeight;
    m_RealWidth = m_DesignHeight * r;
  } else {
    m_RealWidth = m_DesignWidth;
    m_RealHeight = m_DesignWidth / r;
  }
}

void SystemConfig::CalculateRealSafeSize() {
  // One factor serves both axes because the real size has the screen's own ratio.
  const float k = m_ScreenWidth > 0 ? m_RealWidth / m_ScreenWidth : 0.0f;
  m_RealSafeWidth = m_ScreenSafeWidth * k;
  m_RealSafeHeight = m_ScreenSafeHeight * k;
  m_RealSafeOffsetX = m_ScreenSafeOffsetX * k;
  m_RealSafeOffsetY = m_ScreenSafeOffsetY * k;
  m_RealSafeInset = SafeInset(m_ScreenSafeInset.top * k, m_ScreenSafeInset.left * k,
                              m_ScreenSafeInset.bottom * k, m_ScreenSafeInset.right * k);
}

void SystemConfig::OnScreenSizeChanged(const std::string& /*name*/, const nlohmann::json& /*params*/) {
  Init();
}

}  // namespace NV::GameLobby
