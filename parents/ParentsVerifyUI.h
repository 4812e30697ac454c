#pragma once
// The parental gate itself: a number pad, a row of digit slots, the check of the entered year of birth
// against the current year (from the host's server time in the device's time zone), the pass and fail
// effects and the gate's two analytics events.
//
// An entry passes when Y - 130 <= E <= Y - 18. A pass finishes the gate 0.2 s of real time later; a
// failure shakes the slots for 0.3 s and empties them. While an entry is being checked (or after a pass)
// the pad ignores digits and deletions. The entered year is never logged or sent anywhere.
//
// The component sits on the first child of the gate canvas (`SharedParentsVerifyUI`). Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"
#include "platform/tween/tweener.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

namespace NV::Third::Extension {
class UIButtonExtension;
}

namespace NV::GameLobby {

class ParentsVerifyUI : public engine::MonoBehaviour {
 public:
  using Action = std::function<void()>;

  static constexpr float kSlideSeconds = 0.25f;
  static constexpr float kPassDelaySeconds = 0.2f;
  static constexpr float kShakeSeconds = 0.3f;
  static constexpr int kMinAge = 18;
  static constexpr int kMaxAge = 130;

  std::string_view TypeName() const override { return "ParentsVerifyUI"; }

  void OnInit(Action onVerifyDone, Action onVerifyClose, int verifyFrom);
  // Finishes the gate at once with its current outcome.
  void Dismiss();

  // Whether entry `entered` passes in year `current`: an adult's year of birth, within a lifetime.
  static bool IsAdultYear(int entered, int current);
  // The whole text as a 32-bit decimal integer; nothing for anything else (signs, blanks, overflow).
  static std::optional<int> ParseYear(std::string_view text);

  // The pad's handlers (wired when the component wakes).
  void OnClickBtnNumber(engine::Button* button);
  void OnClickBtnBackInNumberPad();
  void OnClickBtnClose();

  int curIndex() const { return _curIndex; }
  bool checking() const { return _checking; }
  bool verifyDone() const { return _verifyDone; }

  std::string logNameShow;
  std::string logNameResult;

  static void Fields(engine::FieldList<ParentsVerifyUI>& f);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  int SlotCount() const;
  engine::GameObject* SlotContent(int index) const;
  void SetSlot(int index, const std::string& digit);
  void Check();
  void OnCheckSuccess();
  void OnCheckFailed();
  void OnStopTimelineDismiss();
  // The current year from the host; nothing when its replies do not read as one.
  static std::optional<int> CurrentYear();

  engine::Ref<engine::RectTransform> tUI;
  engine::Ref<engine::GameObject> goBirthField;
  engine::Ref<engine::GameObject> goNumbers;
  engine::Ref<engine::Button> btnBackInNumberPad;
  engine::Ref<NV::Third::Extension::UIButtonExtension> btnClose;

  int _curIndex = 0;
  Action _onVerifyDone;
  Action _onVerifyClose;
  int _verify_from = 0;
  bool _verifyDone = false;
  bool _checking = false;
  // Set once the gate has finished, so that its destruction is not taken for a lost gate.
  bool _finished = false;
  tween::Tweener _shake;
};

}  // namespace NV::GameLobby
