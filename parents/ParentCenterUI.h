#pragma once
// The parents' center, reached through the parental gate: whether an account is logged in, and the way
// back to the lobby, to login or the account, to game management, to the host's privacy center and to
// the host's customer-service page. It follows login changes while it is open ("noti_login_update").
// Closing it by any path reopens the lobby (through `openLobbyUI`, which the shell fills). Main thread only.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/UGUIPanel.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace NV::GameLobby {

class ParentCenterUI : public RLFramework::UGUIPanel {
 public:
  static constexpr std::string_view uiResource = "UI/ParentsCenterUI";
  static constexpr std::string_view kLoggedInCaption = "<b>Account</b>";
  static constexpr std::string_view kLoggedOutCaption = "<b>Log In</b>";

  // Opens the lobby screen with no arguments; the shell fills it (the lobby screen sits above this
  // folder). Unfilled: a warning, and the parent is left on whatever is below.
  static inline std::function<void()> openLobbyUI;

  std::string_view TypeName() const override { return "ParentCenterUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  void UpdateLoginStatus();
  void OnNotifyLoginUpdate(const std::string& name, const nlohmann::json& params);

  void OnClickHome();
  void OnClickLogin();
  void OnClickGame();
  void OnClickPrivacy();
  void OnClickHelp();

  static void Fields(engine::FieldList<ParentCenterUI>& f);

 protected:
  void OnInit() override;
  void OnOpen(const RLFramework::UIArgs& args) override;
  void OnClose() override;

 private:
  engine::Ref<engine::Button> mBtnHome;
  engine::Ref<engine::Button> mBtnHelp;
  engine::Ref<engine::Button> mBtnLogin;
  engine::Ref<engine::Button> mBtnGame;
  engine::Ref<engine::Button> mBtnPrivacy;
  engine::Ref<engine::Text> mTextPrivacy;
  engine::Ref<engine::GameObject> mImgLogin;
  engine::Ref<engine::GameObject> mImgUnLogin;
  engine::Ref<engine::Text> mTextLogin;
};

}  // namespace NV::GameLobby
