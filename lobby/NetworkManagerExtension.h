#pragma once
// The lobby's three server requests, all POST without the host's cache fallback. Main thread only.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "lobby/NetworkManager.h"

namespace engine {
class GameObject;
}

namespace NV::GameLobby {

class NetworkManagerExtension {
 public:
  NetworkManagerExtension() = delete;

  static constexpr const char* kGameConfigListApi = "/client/game/v1/list";
  static constexpr const char* kLatestAppVersionApi = "/client/app/v1/get_app_version";
  static constexpr const char* kPlusAppListApi = "/client/plus/v1/app/list";

  // The town list, for this build's `resource_version`, verified by the host and owned by
  // "AppNetworkManager". `onSuccess` gets the result without its member "_s"; `onError` only learns that
  // the request failed. Either may be empty.
  static void GetGameConfigList(std::function<void(const nlohmann::json& result)> onSuccess,
                                std::function<void()> onError);
  // The latest app version ("latest_version" in the result).
  static void GetLatestAppVersion(engine::GameObject* go, NetworkManager::Success success,
                                  NetworkManager::Failure failure);
  // The family-app list ("apps" in the result).
  static void PlusAppList(engine::GameObject* go, NetworkManager::Success success,
                          NetworkManager::Failure failure);
};

}  // namespace NV::GameLobby
