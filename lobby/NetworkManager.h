#pragma once
// The lobby's server requests. The lobby never talks to the content server itself: the host makes every
// request and answers through the bridge ("get_api" / "post_api", see `AppNativeCommunicator`). The
// manager offers the request forms (GET or POST, with or without the host's response verification, with
// or without the host's cache fallback) and a persistent owner for the reply when the caller has none.
// Main thread only; replies arrive through the bridge's per-frame pump.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/AppNativeCommunicator.h"
#include "framework/Singleton.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace NV::GameLobby {

class NetworkManager : public RLFramework::Singleton<NetworkManager> {
 public:
  // Passed to the host as an integer.
  enum class CachePolicy : std::int32_t {
    None = 0,
    // The host may answer from its cache when the request fails.
    CacheWhenFailed = 1,
  };

  // The "result" object of a successful reply; (code, message, domain) of a failed one.
  using Success = NV::Third::Native::AppNativeCommunicator::ApiSuccess;
  using Failure = NV::Third::Native::AppNativeCommunicator::ApiFailure;

  // The eight forms, each given (owner, api path, parameter object, success, failure). A null owner is
  // replaced by the manager's object "AppNetworkManager", so the reply arrives whatever the caller's
  // scene does; with a caller's owner the reply runs only while that object exists. Exactly one handler
  // runs per reply (see `AppNativeCommunicator::GetApi`).
  static void PostApi(engine::GameObject* go, const std::string& api, const nlohmann::json& params,
                      Success success, Failure failure);
  static void GetApi(engine::GameObject* go, const std::string& api, const nlohmann::json& params,
                     Success success, Failure failure);
  static void VerifyPostApi(engine::GameObject* go, const std::string& api, const nlohmann::json& params,
                            Success success, Failure failure);
  static void VerifyGetApi(engine::GameObject* go, const std::string& api, const nlohmann::json& params,
                           Success success, Failure failure);
  static void PostApiCached(engine::GameObject* go, const std::string& api, const nlohmann::json& params,
                            Success success, Failure failure);
  static void GetApiCached(engine::GameObject* go, const std::string& api, const nlohmann::json& params,
                           Success success, Failure failure);
  static void VerifyPostApiCached(engine::GameObject* go, const std::string& api,
                                  const nlohmann::json& params, Success success, Failure failure);
  static void VerifyGetApiCached(engine::GameObject* go, const std::string& api, const nlohmann::json& params,
                                 Success success, Failure failure);

  // The persistent owner "AppNetworkManager", made again should it ever have been destroyed.
  engine::GameObject* gameObject();

 private:
  friend class RLFramework::Singleton<NetworkManager>;
  NetworkManager();

  static void _PostApi(engine::GameObject* go, const std::string& api, const nlohmann::json& params,
                       Success success, Failure failure, bool verify, CachePolicy cachePolicy);
  static void _GetApi(engine::GameObject* go, const std::string& api, const nlohmann::json& params,
                      Success success, Failure failure, bool verify, CachePolicy cachePolicy);
  // The caller's owner, or the manager's.
  static engine::GameObject* Owner(engine::GameObject* go);

  engine::Ref<engine::GameObject> _go;
};

}  // namespace NV::GameLobby
