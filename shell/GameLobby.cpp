#include "shell/GameLobby.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "companion/CompanionManager.h"
#include "core/Msg.h"
#include "core/MsgType.h"
#include "core/NVLog.h"
#include "core/ResLoader.h"
#include "framework/UIManager.h"
#include "lobby/CoroutineAgent.h"
#include "lobby/DeviceAuthorizationManager.h"
#include "lobby/SoundManager.h"
#include "parents/DiversionManager.h"
#include "parents/GuideUserCommentDataManager.h"
#include "platform/engine/application.h"
#include "platform/engine/file_replace.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/md5.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/safe_path.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/camera.h"
#include "shell/LobbyUI.h"
#include "towns/ClientAssetsManager.h"

namespace NV::GameLobby {
namespace {

using NV::Game::Core::Msg;
using NV::Game::Core::MsgHandler;
using NV::Game::Core::MsgType;
using NV::Game::Core::NVLog;
using Ext = NV::Third::Native::AppNativeCommunicatorExtension;

constexpr const char* kLobbyScene = "GameLobby";

}  // namespace

GameLobby::GameLobby()
    : _homeHandler(MsgHandler::Bind(this, &GameLobby::OnGoHome)),
      _saveImageHandler(MsgHandler::Bind(this, &GameLobby::OnSaveImage)) {}

void GameLobby::Dispose() {
  Msg::getInstance().RemoveMsgListener(MsgType::HOME, _homeHandler);
  Msg::getInstance().RemoveMsgListener(MsgType::SAVE_IMAGE, _saveImageHandler);
  _life.reset();
  Singleton::Dispose();
}

void GameLobby::SetupMsg() {
  Msg::getInstance().AddMsgListener(MsgType::HOME, _homeHandler);
  Msg::getInstance().AddMsgListener(MsgType::SAVE_IMAGE, _saveImageHandler);
}

void GameLobby::SwitchToGame(bool loaded, const std::string& gameCode) {
  if (!loaded) {
    NVLog::Print("LoadGame Error!");
    ClientAssetsManager::Instance().OpenToastUI(kLoadGameErrorWarning, "OK", nullptr, nullptr, true,
                                                kToastSource);
    // The load may have stopped after the town's assembly, messages or bundles were in: none of it may
    // reach the next town.
    ScheduleClearGameRes();
    return;
  }
  SoundManager::Instance().StopAllSound();
  RLFramework::UIManager::Instance().CloseAll();
  NVLog::Print("LoadGame Success!");
  _curGameCode = gameCode;
  _enterGameTime = engine::Time::time();
  CompanionManager& companion = CompanionManager::Instance();
  companion.SetGameCodeFromGameBack(gameCode);
  companion.EnterGame(gameCode);
  DiversionManager::Instance().OnEnterGame();
}

bool GameLobby::SwitchToLobby(int from) {
  DiversionManager::Instance().OnExitGame();
  const bool inGame = !_curGameCode.empty();
  CompanionManager::Instance().LeaveGame(inGame ? std::optional<std::string>(_curGameCode) : std::nullopt);
  if (inGame) {
    // A clock that went back gives no negative play time.
    const float played = std::max(engine::Time::time() - _enterGameTime, 0.0f);
    GuideUserCommentDataManager::OnEvent(UserCommentEventDef::USER_PLAY_TIME, played);
  }
  if (engine::Camera* camera = RLFramework::UIManager::Instance().UICamera()) {
    camera->set_enabled(true);
    if (auto* listener = camera->GetComponent<engine::AudioListener>()) listener->set_enabled(true);
  }
  engine::SceneManager::LoadScene(kLobbyScene);
  const RLFramework::UIArgs args{from, std::string(_curGameCode)};
  const bool opened = _openLobbyScreen ? _openLobbyScreen(args)
                                       : ClientAssetsManager::Instance().OpenUI<LobbyUI>(args) != nullptr;
  Ext::LogAction("town_show_hall");
  _lobbyEntered = true;
  ScheduleClearGameRes();
  _curGameCode.clear();
  return opened;
}

void GameLobby::ScheduleClearGameRes() {
  CoroutineAgent::Instance()->AddScheduleToNextFrame([life = std::weak_ptr<int>(_life)] {
    if (life.expired()) return;
    NVLog::Print("Clear Game Res!!!");
    NV::Game::Core::ResLoader::Clear();
    GameLobby& lobby = GameLobby::Instance();
    if (lobby._lobbyEntered) lobby.SetupMsg();
  });
}

void GameLobby::OnGoHome(const std::string& /*arg*/) {
  // A town that sends "gohome" twice, or a late one after the switch, must not switch again.
  if (_curGameCode.empty()) return;
  engine::Time::set_timeScale(1.0f);
  SwitchToLobby(kFromGame);
}

void GameLobby::OnSaveImage(engine::Texture2D* texture) {
  engine::Camera* camera = RLFramework::UIManager::Instance().UICamera();
  const engine::Ref<engine::GameObject> owner = camera != nullptr ? camera->gameObject() : nullptr;
  const engine::Ref<engine::Texture2D> picture(texture);
  DeviceAuthorizationManager::Instance().CheckDevicePhotoSaveAuthorization(
      owner.get(), [owner, picture](DeviceAuthorizationManager::AuthorizationStatus status) {
        // Without the permission the picture does not leave the town at all, not even into the cache.
        if (status != DeviceAuthorizationManager::AuthorizationStatus::Authorized) return;
        if (!picture) return;
        const std::vector<std::uint8_t> jpg = picture->EncodeToJPG();
        if (jpg.empty()) return;
        const std::string_view bytes(reinterpret_cast<const char*>(jpg.data()), jpg.size());
        const std::string path =
            engine::JoinPath(engine::Application::temporaryCachePath(), engine::Md5HexUpper(bytes) + ".jpg");
        std::string why;
        if (!engine::ReplaceFileContents(path, bytes, &why)) {
          engine::Debug::LogError("SAVE_IMAGE: cannot write " + path + ": " + why);
          return;
        }
        Ext::SaveImage(owner.get(), path, [](const std::string& /*reply*/) {});
      });
}

}  // namespace NV::GameLobby
