/*
 * Wraps three fixed server paths as calls to `NetworkManager`. The town list is requested with
 * verification and its reply is adapted before it is passed on; the other two send an empty
 * parameter object and forward the caller's owner and handlers unchanged.
 */
#include "lobby/NetworkManagerExtension.h"

#include <utility>

#include "lobby/ConfigVersion.h"

namespace NV::GameLobby {

void NetworkManagerExtension::GetGameConfigList(std::function<void(const nlohmann::json& result)> onSuccess,
                                                std::function<void()> onError) {
  NetworkManager::VerifyPostApi(
      nullptr, kGameConfigListApi, nlohmann::json{{"resource_version", Config::Version::resource_version}},
      [onSuccess = std::move(onSuccess)](const nlohmann::json& result) {
        // The reply is const, so the member is removed from a copy. Erasing by key throws on a
        // JSON value that is not an object, hence the check.
        nlohmann::json list = result;
        // The server's signature member is not part of the town list.
        if (list.is_object()) list.erase("_s");
        if (onSuccess) onSuccess(list);
      },
      [onError = std::move(onError)](std::int32_t, const std::string&, const std::string&) {
        // Code, message and domain are dropped here.
        if (onError) onError();
      });
}

void NetworkManagerExtension::GetLatestAppVersion(engine::GameObject* go, NetworkManager::Success success,
                                                  NetworkManager::Failure failure) {
  NetworkManager::PostApi(go, kLatestAppVersionApi, nlohmann::json::object(), std::move(success),
                          std::move(failure));
}

void NetworkManagerExtension::PlusAppList(engine::GameObject* go, NetworkManager::Success success,
                                          NetworkManager::Failure failure) {
  NetworkManager::PostApi(go, kPlusAppListApi, nlohmann::json::object(), std::move(success),
                          std::move(failure));
}

}  // namespace NV::GameLobby
