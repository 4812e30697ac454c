#pragma once
// The platform as the town loader and the host wrappers see it. Made on first use from the engine's
// platform and kept; main thread only.
#include <string>

#include "framework/Singleton.h"
#include "platform/engine/application.h"

namespace NV::GameLobby {

enum class EPlatformType { android = 0, ios = 1, mac = 2, windows = 3 };

class PlatformUtils : public RLFramework::Singleton<PlatformUtils> {
 public:
  // The target handed to a starting town: "android", "ios" (also for mac and any platform this build does
  // not name) or "windows".
  std::string CurRuntimePlatform() const;
  // True in every build of this app: it is always built as a player for a device, never as a desktop
  // tool. The host wrappers branch on it.
  bool IsNotComputer() const { return true; }

  EPlatformType platformType() const { return m_EPlatformType; }
  engine::RuntimePlatform originPlatform() const { return m_OriginPlatform; }

 private:
  friend class RLFramework::Singleton<PlatformUtils>;
  PlatformUtils() { Init(); }
  // Android -> android, iPhone -> ios; the desktop player is not one of the platforms the lobby names,
  // so it keeps the initial value, mac.
  void Init();

  EPlatformType m_EPlatformType = EPlatformType::mac;
  engine::RuntimePlatform m_OriginPlatform = engine::RuntimePlatform::Desktop;
};

}  // namespace NV::GameLobby
