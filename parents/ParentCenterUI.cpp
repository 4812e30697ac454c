/*
 * Runs the parents' center screen, whose buttons lead to login or the account, the game list, the
 * privacy center and customer service. OnInit wires the buttons and registers for login news; from
 * then on UpdateLoginStatus redraws the login area from UserCenter when a notification arrives.
 * OnClose drops the registration and hands over to the openLobbyUI slot.
 */
#include "parents/ParentCenterUI.h"

#include "bridge/AppNativeCommunicatorExtension.h"
#include "core/NVLog.h"
#include "lobby/AccountUI.h"
#include "lobby/NotificationCenter.h"
#include "lobby/SoundManager.h"
#include "lobby/UserCenter.h"
#include "parents/ParentsCenterGameListUI.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "towns/ClientAssetsManager.h"

namespace NV::GameLobby {

namespace {
using NV::Game::Core::NVLog;
using NV::Third::Native::AppNativeCommunicatorExtension;

void Click() {
  SoundManager::Instance().PlaySound("town_home_click");
}
}  // namespace

void ParentCenterUI::Fields(engine::FieldList<ParentCenterUI>& f) {
  f("mBtnHome", &ParentCenterUI::mBtnHome);
  f("mBtnHelp", &ParentCenterUI::mBtnHelp);
  f("mBtnLogin", &ParentCenterUI::mBtnLogin);
  f("mBtnGame", &ParentCenterUI::mBtnGame);
  f("mBtnPrivacy", &ParentCenterUI::mBtnPrivacy);
  f("mTextPrivacy", &ParentCenterUI::mTextPrivacy);
  f("mImgLogin", &ParentCenterUI::mImgLogin);
  f("mImgUnLogin", &ParentCenterUI::mImgUnLogin);
  f("mTextLogin", &ParentCenterUI::mTextLogin);
}

// Each reference is tested first, so a layout that lacks a button loses just that button.
void ParentCenterUI::OnInit() {
  if (auto* b = mBtnHome.get()) b->onClick().Subscribe([this] { OnClickHome(); });
  if (auto* b = mBtnLogin.get()) b->onClick().Subscribe([this] { OnClickLogin(); });
  if (auto* b = mBtnGame.get()) b->onClick().Subscribe([this] { OnClickGame(); });
  if (auto* b = mBtnPrivacy.get()) b->onClick().Subscribe([this] { OnClickPrivacy(); });
  if (auto* b = mBtnHelp.get()) b->onClick().Subscribe([this] { OnClickHelp(); });

  const std::optional<std::string> caption = AppNativeCommunicatorExtension::PrivacyCenterTitle();
  // Without a caption from the host, the text already in the layout stays.
  if (caption && !caption->empty())
    if (engine::Text* text = mTextPrivacy.get()) text->set_text(*caption);

  // Registered before the refresh below, so a login change announced by that refresh is not
  // missed.
  NotificationCenter::Register("noti_login_update", this, &ParentCenterUI::OnNotifyLoginUpdate);
  UpdateLoginStatus();
  UserCenter::RefreshUserInfo(gameObject(), nullptr, nullptr);
}

void ParentCenterUI::OnOpen(const RLFramework::UIArgs& /*args*/) {
  AppNativeCommunicatorExtension::LogAction("town_show_center");
}

void ParentCenterUI::OnClose() {
  NotificationCenter::Remove(this);
  // Called through a copy, so the callable survives a change of the slot while it runs.
  std::function<void()> open = openLobbyUI;
  if (!open) {
    NVLog::Warning("ParentCenterUI: no way back to the lobby");
    return;
  }
  open();
}

void ParentCenterUI::UpdateLoginStatus() {
  const bool login = UserCenter::IsLogin();
  if (auto* img = mImgLogin.get()) img->SetActive(login);
  if (auto* img = mImgUnLogin.get()) img->SetActive(!login);
  if (auto* text = mTextLogin.get())
    text->set_text(std::string(login ? kLoggedInCaption : kLoggedOutCaption));
}

// The payload is ignored; the state is read afresh from UserCenter.
void ParentCenterUI::OnNotifyLoginUpdate(const std::string& /*name*/, const nlohmann::json& /*params*/) {
  UpdateLoginStatus();
}

// The lobby is not opened here: OnClose does it, so other ways of closing lead back there too.
void ParentCenterUI::OnClickHome() {
  Click();
  CloseSelf();
}

void ParentCenterUI::OnClickLogin() {
  AppNativeCommunicatorExtension::LogAction("town_center_click_login");
  Click();
  // No callbacks are passed; a login change reaches this screen through noti_login_update.
  if (!UserCenter::IsLogin())
    UserCenter::Login(gameObject(), nullptr, nullptr);
  else
    ClientAssetsManager::Instance().OpenUI<AccountUI>();
}

void ParentCenterUI::OnClickGame() {
  Click();
  ClientAssetsManager::Instance().OpenUI<ParentsCenterGameListUI>();
  AppNativeCommunicatorExtension::LogAction("town_center_click_gamemanagement");
}

void ParentCenterUI::OnClickPrivacy() {
  Click();
  AppNativeCommunicatorExtension::OpenPrivacyCenter("");
}

void ParentCenterUI::OnClickHelp() {
  Click();
  // The address is asked for at each tap rather than kept from OnInit.
  AppNativeCommunicatorExtension::ShowWebviewWithUrl(AppNativeCommunicatorExtension::FeedbackUrlWithExtra(),
                                                     "Customer Service", "customer_service", 0);
}

}  // namespace NV::GameLobby
