/*
 * Turns the lobby's request forms into calls to the native bridge. The public functions pass a
 * fixed pair of verification flag and cache policy to `_PostApi` or `_GetApi`, which choose an
 * owner through `Owner` and hand everything to `AppNativeCommunicator`. The answer comes later
 * through the success or failure handler, so the owner must outlive the wait; the manager keeps
 * one persistent object in `_go` for callers without a live one.
 */
#include "lobby/NetworkManager.h"

#include <utility>

#include "platform/engine/game_object.h"

namespace NV::GameLobby {

using NV::Third::Native::AppNativeCommunicator;

// Makes the owner object at construction, so it exists before the first request that falls back to
// it.
NetworkManager::NetworkManager() {
  gameObject();
}

engine::GameObject* NetworkManager::gameObject() {
  // `_go` reads as null once the object is destroyed, so a later call builds and stores a new one.
  if (engine::GameObject* go = _go.get()) return go;
  engine::GameObject* go = engine::GameObject::Create("AppNetworkManager");
  // Without this a scene change would destroy the object, and replies waiting on it would not be
  // delivered.
  engine::Object::DontDestroyOnLoad(go);
  _go = go;
  return go;
}

engine::GameObject* NetworkManager::Owner(engine::GameObject* go) {
  // A destroyed owner is replaced as well as a null one. The choice is made once, when the request
  // is sent: an owner destroyed afterwards is not swapped for the manager's.
  return engine::IsAlive(go) ? go : Instance().gameObject();
}

void NetworkManager::_PostApi(engine::GameObject* go, const std::string& api, const nlohmann::json& params,
                              Success success, Failure failure, bool verify, CachePolicy cachePolicy) {
  // The policy crosses the bridge as its integer: `PostApiCached` arrives here with verify false
  // and sends 1, `VerifyPostApi` arrives with true and sends 0.
  AppNativeCommunicator::Instance().PostApi(Owner(go), api, params, verify,
                                            static_cast<std::int32_t>(cachePolicy), std::move(success),
                                            std::move(failure));
}

void NetworkManager::_GetApi(engine::GameObject* go, const std::string& api, const nlohmann::json& params,
                             Success success, Failure failure, bool verify, CachePolicy cachePolicy) {
  AppNativeCommunicator::Instance().GetApi(Owner(go), api, params, verify,
                                           static_cast<std::int32_t>(cachePolicy), std::move(success),
                                           std::move(failure));
}

void NetworkManager::PostApi(engine::GameObject* go, const std::string& api, const nlohmann::json& params,
                             Success success, Failure failure) {
  _PostApi(go, api, params, std::move(success), std::move(failure), false, CachePolicy::None);
}
void NetworkManager::GetApi(engine::GameObject* go, const std::string& api, const nlohmann::json& params,
                            Success success, Failure failure) {
  _GetApi(go, api, params, std::move(success), std::move(failure), false, CachePolicy::None);
}
void NetworkManager::VerifyPostApi(engine::GameObject* go, const std::string& api,
                                   const nlohmann::json& params, Success success, Failure failure) {
  _PostApi(go, api, params, std::move(success), std::move(failure), true, CachePolicy::None);
}
void NetworkManager::VerifyGetApi(engine::GameObject* go, const std::string& api,
                                  const nlohmann::json& params, Success success, Failure failure) {
  _GetApi(go, api, params, std::move(success), std::move(failure), true, CachePolicy::None);
}
void NetworkManager::PostApiCached(engine::GameObject* go, const std::string& api,
                                   const nlohmann::json& params, Success success, Failure failure) {
  _PostApi(go, api, params, std::move(success), std::move(failure), false, CachePolicy::CacheWhenFailed);
}
void NetworkManager::GetApiCached(engine::GameObject* go, const std::string& api,
                                  const nlohmann::json& params, Success success, Failure failure) {
  _GetApi(go, api, params, std::move(success), std::move(failure), false, CachePolicy::CacheWhenFailed);
}
void NetworkManager::VerifyPostApiCached(engine::GameObject* go, const std::string& api,
                                         const nlohmann::json& params, Success success, Failure failure) {
  _PostApi(go, api, params, std::move(success), std::move(failure), true, CachePolicy::CacheWhenFailed);
}
void NetworkManager::VerifyGetApiCached(engine::GameObject* go, const std::string& api,
                                        const nlohmann::json& params, Success success, Failure failure) {
  _GetApi(go, api, params, std::move(success), std::move(failure), true, CachePolicy::CacheWhenFailed);
}

}  // namespace NV::GameLobby
