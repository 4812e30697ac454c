#pragma once
// The star pop-up of the rating prompt: one to five stars, a submit and a close button. Opened by the
// rating rules with [on-submit action(int), on-close action(int), trigger code].
//
// Submit without a star shakes the stars and records nothing; with stars, and close, it is the pop-up's
// one press (DismissPopupUI): the answer is recorded once (`UserCommentWithScore`: five stars open the
// store's rating page, close counts as an answer below five), and after closing the chosen action runs
// with the score. Presses after the first do nothing, so a double tap neither counts an answer twice nor
// opens the store twice. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lobby/DismissPopupUI.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class Button;
class GameObject;
class PlayableDirector;
}  // namespace engine

namespace NV::GameLobby {

class EvaluateCommentAlertUI : public DismissPopupUI {
 public:
  static constexpr std::string_view uiResource = "UI/EvaluateAlertUI/EvaluateCommentAlertUI";
  // Seconds the stars shake when submit is pressed without a choice.
  static constexpr float kShakeSeconds = 0.25f;

  using ScoreAction = std::function<void(int score)>;

  std::string_view TypeName() const override { return "EvaluateCommentAlertUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  // Shows stars 1..k on and the others off; k = 0 clears the choice. Ignored once the pop-up is going.
  void OnClickScoreBtnWithScore(int k);
  void OnClickBtnOk();
  void OnClickBtnClose();

  int Score() const { return _score; }
  bool Shaking() const { return _shaking; }

  static void Fields(engine::FieldList<EvaluateCommentAlertUI>& f);

 protected:
  void OnInit() override;
  void OnOpen(const RLFramework::UIArgs& args) override;
  void OnClose() override;

 private:
  void TakeAnswer(const ScoreAction& action);

  engine::Ref<engine::Button> btnClose;
  engine::Ref<engine::Button> btnOk;
  engine::Ref<engine::GameObject> goScoreButtons;
  engine::Ref<engine::PlayableDirector> tlDismiss;
  ScoreAction _onSubmit;
  ScoreAction _onClose;
  int _score = 0;
  std::string _enterSource;
  bool _shaking = false;
  // Star buttons with their click tokens, so that closing takes back exactly what was added.
  std::vector<std::pair<engine::Ref<engine::Button>, std::uint64_t>> _starTokens;
};

}  // namespace NV::GameLobby
