#pragma once
// The screen measured in the lobby's design space. The design resolution is 2494 x 1536 (landscape); the
// real size is the region of the design space that the physical screen shows; the safe area and its
// insets are given in screen pixels and in design units. The UI root, the panels, the town list, the
// parental gate and the lobby screen's corner buttons read it. Main thread only.
//
// The values follow the screen: they are measured when the configuration is first used and again on
// every host notification "ScreenSizeChanged". The configuration subscribes to that notification when it
// is built, and the UI root builds it before any panel exists, so its subscription comes first in the
// notification's list and every panel that re-fits itself on the same notification reads the new values.
#include "framework/Singleton.h"
#include "platform/engine/math/vector2.h"

#include <nlohmann/json.hpp>

#include <string>

namespace NV::GameLobby {

class SystemConfig : public RLFramework::Singleton<SystemConfig> {
 public:
  struct SafeInset {
    SafeInset() = default;
    SafeInset(float top, float left, float bottom, float right)
        : top(top), left(left), bottom(bottom), right(right) {}
    float top = 0;
    float left = 0;
    float bottom = 0;
    float right = 0;
  };

  static constexpr float kDesignWidth = 2494.0f;
  static constexpr float kDesignHeight = 1536.0f;

  float DesignScreenRatio() const { return m_DesignWidth / m_DesignHeight; }
  float ScreenRatio() const { return m_ScreenWidth / m_ScreenHeight; }
  float RealSizeRatio() const { return m_RealWidth / m_RealHeight; }
  float DesignWidth() const { return m_DesignWidth; }
  float DesignHeight() const { return m_DesignHeight; }
  // In design units.
  engine::Vector2 RealSize() const { return {m_RealWidth, m_RealHeight}; }
  engine::Vector2 RealSafeSize() const { return {m_RealSafeWidth, m_RealSafeHeight}; }
  engine::Vector2 RealSafeOffset() const { return {m_RealSafeOffsetX, m_RealSafeOffsetY}; }
  float RealSafeSizeWidth() const { return m_RealSafeWidth; }
  // In pixels.
  SafeInset ScreenSafeInset() const { return m_ScreenSafeInset; }
  // In design units.
  SafeInset RealSafeInset() const { return m_RealSafeInset; }

  // Measures the engine's screen and safe area again and recomputes every value.
  void Init();
  // The real size again from the stored screen size.
  void CaculateRealSize();

  void Dispose() override;

 private:
  friend class RLFramework::Singleton<SystemConfig>;
  SystemConfig();
  ~SystemConfig() override;

  void CalculateRealSafeSize();
  void OnScreenSizeChanged(const std::string& name, const nlohmann::json& params);

  float m_ScreenWidth = 0;
  float m_ScreenHeight = 0;
  float m_ScreenSafeWidth = 0;
  float m_ScreenSafeHeight = 0;
  float m_DesignWidth = kDesignWidth;
  float m_DesignHeight = kDesignHeight;
  float m_ScreenSafeOffsetX = 0;
  float m_ScreenSafeOffsetY = 0;
  float m_RealWidth = 0;
  float m_RealHeight = 0;
  float m_RealSafeWidth = 0;
  float m_RealSafeHeight = 0;
  float m_RealSafeOffsetX = 0;
  float m_RealSafeOffsetY = 0;
  SafeInset m_ScreenSafeInset;
  SafeInset m_RealSafeInset;
};

}  // namespace NV::GameLobby
