/*
 * Translates the engine's platform into the lobby's own enum once, at construction, and that enum
 * into a lower-case target name.
 */
#include "lobby/PlatformUtils.h"

namespace NV::GameLobby {

void PlatformUtils::Init() {
  m_OriginPlatform = engine::Application::platform();
  switch (m_OriginPlatform) {
    case engine::RuntimePlatform::Android:
      m_EPlatformType = EPlatformType::android;
      break;
    case engine::RuntimePlatform::IPhonePlayer:
      m_EPlatformType = EPlatformType::ios;
      break;
    case engine::RuntimePlatform::Desktop:
      break;
  }
}

std::string PlatformUtils::CurRuntimePlatform() const {
  switch (m_EPlatformType) {
    case EPlatformType::android:
      return "android";
    case EPlatformType::windows:
      return "windows";
    case EPlatformType::ios:
    case EPlatformType::mac:
      break;
  }
  // Reached for ios and mac, so a desktop player, which keeps mac, reports "ios".
  return "ios";
}

}  // namespace NV::GameLobby
