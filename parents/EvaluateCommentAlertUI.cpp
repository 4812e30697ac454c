/*
 * Turns a row of star buttons into a score and delivers that score once, through submit or close.
 * Star taps only change the score and the look of the row; the two buttons pass it to TakeAnswer,
 * which claims the pop-up's single press, and then record, log and dismiss. After that claim star
 * taps are refused, so the score stays the same until closing.
 */
#include "parents/EvaluateCommentAlertUI.h"

#include <utility>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "lobby/NotificationCenter.h"
#include "lobby/SoundManager.h"
#include "parents/GuideUserCommentDataManager.h"
#include "platform/engine/anim/playable_director.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/tween/engine_tweens.h"

namespace NV::GameLobby {

using NV::Third::Native::AppNativeCommunicatorExtension;

namespace {

void SetChildActive(engine::Transform* star, std::string_view name, bool on) {
  if (engine::Transform* child = star->Find(name)) child->gameObject()->SetActive(on);
}

}  // namespace

void EvaluateCommentAlertUI::Fields(engine::FieldList<EvaluateCommentAlertUI>& f) {
  f("btnClose", &EvaluateCommentAlertUI::btnClose);
  f("btnOk", &EvaluateCommentAlertUI::btnOk);
  f("goScoreButtons", &EvaluateCommentAlertUI::goScoreButtons);
  f("tlDismiss", &EvaluateCommentAlertUI::tlDismiss);
}

void EvaluateCommentAlertUI::OnInit() {
  BindDismissTimeline(tlDismiss.get());
  if (engine::Button* close = btnClose.get()) close->onClick().Subscribe([this] { OnClickBtnClose(); });
  if (engine::Button* ok = btnOk.get()) ok->onClick().Subscribe([this] { OnClickBtnOk(); });
  if (engine::GameObject* stars = goScoreButtons.get()) {
    engine::Transform* row = stars->transform();
    for (int i = 0; i < row->childCount(); ++i) {
      auto* button = row->GetChild(i)->gameObject()->GetComponent<engine::Button>();
      if (!button) continue;
      // The score comes from the child's position, not from a count of buttons: in a row of
      // button, plain object, button, the scores are 1 and 3. It is captured by value, since the
      // loop variable is gone when the click comes.
      const int k = i + 1;
      _starTokens.emplace_back(button,
                               button->onClick().Subscribe([this, k] { OnClickScoreBtnWithScore(k); }));
    }
  }
}

void EvaluateCommentAlertUI::OnOpen(const RLFramework::UIArgs& args) {
  if (const auto* onSubmit = RLFramework::UIArg<ScoreAction>(args, 0)) _onSubmit = *onSubmit;
  if (const auto* onClose = RLFramework::UIArg<ScoreAction>(args, 1)) _onClose = *onClose;
  // Without a trigger code no show event is sent; the close event in OnClose is sent either way.
  _enterSource = RLFramework::UIArgText(args, 2).value_or("");
  if (!_enterSource.empty())
    AppNativeCommunicatorExtension::LogAction("town_starpopup_show", {{"show_type", _enterSource}});
}

void EvaluateCommentAlertUI::OnClose() {
  // A star button may already be destroyed, so each reference is resolved before its token is
  // given back.
  for (auto& [button, token] : _starTokens)
    if (engine::Button* b = button.get()) b->onClick().Unsubscribe(token);
  _starTokens.clear();
  NotificationCenter::Remove(this);
  AppNativeCommunicatorExtension::LogAction("town_ratepage_close", {{"number", _score}});
  DismissPopupUI::OnClose();
}

void EvaluateCommentAlertUI::OnClickScoreBtnWithScore(int k) {
  if (FirstPressTaken()) return;
  if (engine::GameObject* stars = goScoreButtons.get()) {
    engine::Transform* row = stars->transform();
    for (int i = 0; i < row->childCount(); ++i) {
      engine::Transform* star = row->GetChild(i);
      // For k = 3 in a row of five, indexes 0 to 2 show "on" and 3 to 4 show "off".
      SetChildActive(star, "on", i < k);
      SetChildActive(star, "off", i >= k);
    }
  }
  _score = k;
}

void EvaluateCommentAlertUI::TakeAnswer(const ScoreAction& action) {
  // The score is the one of this press: star taps after it are refused.
  const int score = _score;
  // The action is copied into the closure together with the score, so it does not depend on the
  // fields when it runs after closing. An empty action still uses up the press.
  TakeFirstPress(action ? Action([action, score] { action(score); }) : Action());
}

void EvaluateCommentAlertUI::OnClickBtnOk() {
  // While the stars shake, submit is ignored, so repeated taps do not stack shakes.
  if (_shaking || FirstPressTaken()) return;
  if (_score <= 0) {
    engine::GameObject* stars = goScoreButtons.get();
    if (!stars) return;
    _shaking = true;
    tween::ShakePosition(
        stars->transform(), kShakeSeconds, {30, 0, 0},
        tween::ShakeSettings{.vibrato = 30, .randomness = 0, .snapping = false, .fadeOut = true})
        .OnComplete([self = engine::Ref<EvaluateCommentAlertUI>(this)] {
          if (EvaluateCommentAlertUI* panel = self.get()) panel->_shaking = false;
        });
    return;
  }
  TakeAnswer(_onSubmit);
  GuideUserCommentDataManager::UserCommentWithScore(_score);
  AppNativeCommunicatorExtension::LogAction("town_starpopup_click", {{"star_number", _score}});
  SoundManager::Instance().PlaySound("town_home_click");
  Dismiss();
}

void EvaluateCommentAlertUI::OnClickBtnClose() {
  if (FirstPressTaken()) return;
  TakeAnswer(_onClose);
  AppNativeCommunicatorExtension::LogAction("town_starpopup_click_close", {{"star_number", _score}});
  // Close records 0 whatever was chosen: with three stars lit, the event and the close action get
  // 3, the record gets 0.
  GuideUserCommentDataManager::UserCommentWithScore(0);
  SoundManager::Instance().PlaySound("town_home_tipclose");
  Dismiss();
}

}  // namespace NV::GameLobby
