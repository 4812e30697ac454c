/*
 * Turns elapsed game time into a loading bar and then hands over to the lobby. `Start` launches
 * one coroutine, which feeds `UpdateProgress` frame by frame until `_progress` reaches 1, pauses,
 * loads the town list and asks for the lobby. A refusal or an exception from that switch ends in
 * `OnSwitchToLobbyFailed`. The bar measures time only, not any loading work.
 */
#include "shell/LoadingUI.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "core/NVLog.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math/mathf.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "shell/GameLobby.h"
#include "shell/LauncherUI.h"
#include "towns/ClientAssetsManager.h"

namespace NV::GameLobby {
namespace {

using Ext = NV::Third::Native::AppNativeCommunicatorExtension;
using NV::Game::Core::NVLog;

}  // namespace

void LoadingUI::Fields(engine::FieldList<LoadingUI>& f) {
  f("goListSpineProgress", &LoadingUI::goListSpineProgress);
  f("goListProgressTriggerPos", &LoadingUI::goListProgressTriggerPos);
  f("spineNuko", &LoadingUI::spineNuko);
  f("posNukoStart", &LoadingUI::posNukoStart);
  f("posNukoEnd", &LoadingUI::posNukoEnd);
  f("imgProgress", &LoadingUI::imgProgress);
}

void LoadingUI::Start() {
  // The marks are stored before the coroutine starts, because its steps place the runner from
  // these copies.
  if (engine::RectTransform* start = posNukoStart.get()) _localPosNukoStart = start->localPosition();
  if (engine::RectTransform* end = posNukoEnd.get()) _localPosNukoEnd = end->localPosition();
  StartCoroutine(SwitchToLobbyProgress());
}

void LoadingUI::UpdateProgress(float progress) {
  _progress = engine::Mathf::Clamp01(progress);
  skeleton::SkeletonGraphic* runner = spineNuko.get();
  if (runner != nullptr) {
    // Only x moves; y and z stay those of the start mark. With marks at x -300 and 300, a progress
    // of 0.25 puts the runner at -300 + 600 * 0.25 = -150.
    runner->transform()->set_localPosition(
        {_localPosNukoStart.x + (_localPosNukoEnd.x - _localPosNukoStart.x) * _progress, _localPosNukoStart.y,
         _localPosNukoStart.z});
  }
  engine::GameObject* decorations = goListSpineProgress.get();
  engine::GameObject* triggers = goListProgressTriggerPos.get();
  if (runner != nullptr && decorations != nullptr && triggers != nullptr) {
    const float runnerX = runner->transform()->localPosition().x;
    const int count = decorations->transform()->childCount();
    // A decoration without a trigger of its own never switches on.
    for (int i = 0; i < count && i < triggers->transform()->childCount(); ++i) {
      // Decoration and trigger are paired by child index, so both lists must keep the same order.
      // The test compares local x values, which presumes matching parent spaces and a run toward
      // larger x.
      if (runnerX >= triggers->transform()->GetChild(i)->localPosition().x)
        decorations->transform()->GetChild(i)->gameObject()->SetActive(true);
    }
  }
  if (engine::Image* bar = imgProgress.get()) bar->set_fillAmount(_progress);
}

void LoadingUI::ClosePaoge() {
  CloseSelf();
}

engine::Routine LoadingUI::SwitchToLobbyProgress() {
  NVLog::Print("开始协程：切换场景");
  float t = 0;
  // Frames of 0.25 s give 0.25, 0.5, 0.75 and 1. An overshoot is clamped to exactly 1, which ends
  // the loop.
  while (_progress < 1) {
    t += engine::Time::deltaTime();
    UpdateProgress(engine::Mathf::Lerp(0, 1, t / kProgressDuration));
    co_await engine::WaitForNextFrame{};
  }
  co_await engine::WaitForSeconds{kEndDelay};
  Ext::LogAction("town_start_show_loading_end");
  ClientAssetsManager::Instance().LoadTownItemList();
  NVLog::Print("SwitchToLobby");
  // The lobby switch reports a lobby screen that did not open by its answer; an exception, should one
  // come, ends the same way, so that the child is never left on a full bar.
  bool entered = false;
  // This text stands for a plain false answer; an exception replaces it with its own.
  std::string why = "the lobby screen did not open";
  try {
    entered = GameLobby::Instance().SwitchToLobby(GameLobby::kFromLaunch);
  } catch (const std::exception& e) {
    why = e.what();
  }
  // Has to stay the last step, since the call closes the screen this coroutine belongs to.
  if (!entered) OnSwitchToLobbyFailed(why);
}

void LoadingUI::OnSwitchToLobbyFailed(const std::string& why) {
  // Logged before closing, because `why` refers to a string held by the calling coroutine.
  NVLog::Print("GameLauncher::SwitchToLobby() exception: " + why);
  // Closing destroys this screen: nothing of it is used after.
  CloseSelf();
  ClientAssetsManager::Instance().OpenUI<LauncherUI>();
  Ext::ShowToast("Oops, something went wrong.");
  Ext::LogAction("town_show_hall_failed", nlohmann::json::object());
}

}  // namespace NV::GameLobby
