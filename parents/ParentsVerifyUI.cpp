/*
 * Runs the gate from the first digit to its one outcome. Each digit fills the slot at `_curIndex`,
 * the next empty one, and filling the last slot makes `Check` read the slots back as a year.
 * `_checking` locks the pad while a result plays out. A pass, the close button and `Dismiss` all
 * end in `OnStopTimelineDismiss`, which runs at most one of the two callbacks, and `_finished`
 * keeps that from happening twice.
 */
#include "parents/ParentsVerifyUI.h"

#include <charconv>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "extensions/GameObjectScheduleExtension.h"
#include "extensions/UIButtonExtension.h"
#include "framework/StaticUtil.h"
#include "lobby/SoundManager.h"
#include "lobby/SystemConfig.h"
#include "parents/SharedParentsVerifyUI.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/tween/engine_tweens.h"

namespace NV::GameLobby {

namespace {

using NV::Third::Native::AppNativeCommunicatorExtension;

void PlayAtListener(const char* sound) {
  SoundManager::Instance().PlaySound(sound);
}

// The label may sit on the content or below it. Inactive children are searched too, because an
// empty slot's content is switched off.
engine::Text* TextOf(engine::GameObject* content) {
  if (content == nullptr) return nullptr;
  if (auto* text = content->GetComponent<engine::Text>()) return text;
  return content->GetComponentInChildren<engine::Text>(true);
}

// Every active engine button on `obj` or below it.
void CollectButtons(engine::GameObject* obj, std::vector<engine::Button*>& out) {
  // An inactive object hides its whole subtree from the search. `Awake` collects once, so a button
  // switched on later gets no digit handler.
  if (obj == nullptr || !obj->activeSelf()) return;
  if (auto* button = obj->GetComponent<engine::Button>()) out.push_back(button);
  engine::Transform* t = obj->transform();
  for (int i = 0; i < t->childCount(); ++i) CollectButtons(t->GetChild(i)->gameObject(), out);
}

}  // namespace

void ParentsVerifyUI::Fields(engine::FieldList<ParentsVerifyUI>& f) {
  f("tUI", &ParentsVerifyUI::tUI);
  f("goBirthField", &ParentsVerifyUI::goBirthField);
  f("goNumbers", &ParentsVerifyUI::goNumbers);
  f("btnBackInNumberPad", &ParentsVerifyUI::btnBackInNumberPad);
  f("btnClose", &ParentsVerifyUI::btnClose);
}

// Only stores its arguments. Call it, and set `logNameShow`, before `Start`, which logs
// `_verify_from`.
void ParentsVerifyUI::OnInit(Action onVerifyDone, Action onVerifyClose, int verifyFrom) {
  _onVerifyDone = std::move(onVerifyDone);
  _onVerifyClose = std::move(onVerifyClose);
  _verify_from = verifyFrom;
}

void ParentsVerifyUI::Awake() {
  if (auto* close = btnClose.get()) close->onClick().Subscribe([this] { OnClickBtnClose(); });
  if (auto* back = btnBackInNumberPad.get())
    back->onClick().Subscribe([this] { OnClickBtnBackInNumberPad(); });
  std::vector<engine::Button*> digits;
  CollectButtons(goNumbers.get(), digits);
  for (engine::Button* button : digits) {
    // All digits share one handler, which learns its digit from the button passed to it.
    engine::Ref<engine::Button> pressed(button);
    button->onClick().Subscribe([this, pressed] { OnClickBtnNumber(pressed.get()); });
  }
  if (engine::GameObject* safe = RLFramework::StaticUtil::FindGameObjectByName(gameObject(), "SafeArea")) {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(safe->transform())) {
      const SystemConfig& config = SystemConfig::Instance();
      rect->set_sizeDelta(config.RealSafeSize());
      rect->set_anchoredPosition(config.RealSafeOffset());
    }
  }
}

void ParentsVerifyUI::Start() {
  if (engine::RectTransform* body = tUI.get()) {
    // The body starts one design height below its place and slides up: with a height of 1080, from
    // y = -1080 to 0 in 0.25 s.
    body->set_anchoredPosition({0.0f, -SystemConfig::Instance().DesignHeight()});
    tween::AnchorPosYTo(body, 0.0f, kSlideSeconds);
  }
  if (!logNameShow.empty())
    AppNativeCommunicatorExtension::LogAction(logNameShow, {{"verify_from", _verify_from}});
}

void ParentsVerifyUI::OnDestroy() {
  _shake.Kill();
  // A finished gate has already reported its outcome. Destroyed in any other way, for instance
  // with its canvas, it tells the shared front, if one exists, that it was lost.
  if (_finished) return;
  if (SharedParentsVerifyUI* front = SharedParentsVerifyUI::Existing()) front->GateLost(this);
}

int ParentsVerifyUI::SlotCount() const {
  const engine::GameObject* field = goBirthField.get();
  // The template sets the number of digits: one slot for each child. Without the field the count
  // is 0 and the pad accepts nothing.
  return field ? field->transform()->childCount() : 0;
}

engine::GameObject* ParentsVerifyUI::SlotContent(int index) const {
  engine::GameObject* field = goBirthField.get();
  if (field == nullptr || index < 0 || index >= field->transform()->childCount()) return nullptr;
  engine::Transform* content = field->transform()->GetChild(index)->Find("Content");
  return content ? content->gameObject() : nullptr;
}

void ParentsVerifyUI::SetSlot(int index, const std::string& digit) {
  engine::GameObject* content = SlotContent(index);
  if (content == nullptr) return;
  // An empty digit both hides the content and clears its text.
  content->SetActive(!digit.empty());
  if (engine::Text* text = TextOf(content)) text->set_text(digit);
}

void ParentsVerifyUI::OnClickBtnNumber(engine::Button* button) {
  PlayAtListener("town_home_click");
  if (_checking || button == nullptr || _curIndex >= SlotCount()) return;
  // The button object's name is the digit, so the pad's objects must be named after the characters
  // they enter.
  SetSlot(_curIndex, button->gameObject()->name());
  // Advanced before `Check`, which compares the index with the slot count.
  ++_curIndex;
  Check();
}

void ParentsVerifyUI::OnClickBtnBackInNumberPad() {
  if (_checking || _curIndex == 0) return;
  PlayAtListener("town_home_click");
  // The index points past the last digit, so it steps back first: with three digits entered it
  // goes from 3 to 2, and slot 2 is emptied.
  --_curIndex;
  SetSlot(_curIndex, "");
}

void ParentsVerifyUI::OnClickBtnClose() {
  PlayAtListener("town_home_tipclose");
  OnStopTimelineDismiss();
}

void ParentsVerifyUI::Dismiss() {
  OnStopTimelineDismiss();
}

std::optional<int> ParentsVerifyUI::ParseYear(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "1990" gives 1990, while "19a0" stops at the "a" and gives
  // nothing. Too large a number gives nothing either.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

bool ParentsVerifyUI::IsAdultYear(int entered, int current) {
  // In 64 bits: a hostile reply near the integer limits must not wrap into the range.
  const std::int64_t e = entered, y = current;
  // In 2024 the years 1894 to 2006 pass and 2007 fails. Only years are compared, so someone who
  // turns 18 later in 2024 passes too.
  return y - kMaxAge <= e && e <= y - kMinAge;
}

std::optional<int> ParentsVerifyUI::CurrentYear() {
  const std::int64_t now = AppNativeCommunicatorExtension::CurrentServerTime();
  return ParseYear(
      AppNativeCommunicatorExtension::DateStringWithSystemTimezone(static_cast<double>(now), "yyyy"));
}

void ParentsVerifyUI::Check() {
  const int slots = SlotCount();
  // Runs after every digit but goes on only when the last slot is filled.
  if (_curIndex != slots) return;
  std::string entry;
  for (int i = 0; i < slots; ++i)
    if (engine::Text* text = TextOf(SlotContent(i))) entry += text->text();
  const std::optional<int> entered = ParseYear(entry);
  const std::optional<int> current = CurrentYear();
  // If either year cannot be read, the entry fails, so the gate does not open when the host gives
  // no usable year.
  if (entered && current && IsAdultYear(*entered, *current))
    OnCheckSuccess();
  else
    OnCheckFailed();
}

void ParentsVerifyUI::OnCheckSuccess() {
  // Never reset after a pass, so the pad stays locked until the gate goes.
  _checking = true;
  engine::Ref<ParentsVerifyUI> self(this);
  NV::Third::Extension::GameObjectScheduleExtension::after(gameObject(), kPassDelaySeconds,
                                                           [self](int, float, const std::string&) {
                                                             ParentsVerifyUI* gate = self.get();
                                                             // The gate may have been closed or destroyed during
                                                             // the delay.
                                                             if (gate == nullptr || gate->_finished) return;
                                                             // Set before dismissing, since it picks the callback
                                                             // and goes into the log. Until then, closing the
                                                             // gate counts as not passed.
                                                             gate->_verifyDone = true;
                                                             gate->OnStopTimelineDismiss();
                                                           });
}

void ParentsVerifyUI::OnCheckFailed() {
  _checking = true;
  PlayAtListener("ui_shake");
  engine::Ref<ParentsVerifyUI> self(this);
  auto reset = [self] {
    ParentsVerifyUI* gate = self.get();
    if (gate == nullptr) return;
    for (int i = 0; i < gate->SlotCount(); ++i) gate->SetSlot(i, "");
    gate->_checking = false;
    gate->_curIndex = 0;
  };
  engine::GameObject* field = goBirthField.get();
  if (field == nullptr) {
    // With nothing to shake, the reset runs at once; otherwise `_checking` would stay set and the
    // pad locked.
    reset();
    return;
  }
  // Shakes sideways only, by up to 30 units, fading out. The slots are emptied when it completes,
  // so the wrong entry stays visible until then.
  _shake = tween::ShakePosition(
      field->transform(), kShakeSeconds, {30, 0, 0},
      tween::ShakeSettings{.vibrato = 30, .randomness = 0, .snapping = false, .fadeOut = true});
  _shake.OnComplete(reset);
}

void ParentsVerifyUI::OnStopTimelineDismiss() {
  if (_finished) return;
  // Set before anything else, so that a repeated call and the coming `OnDestroy` do nothing more.
  _finished = true;
  _shake.Kill();
  if (!logNameResult.empty())
    AppNativeCommunicatorExtension::LogAction(
        logNameResult, {{"verify_from", _verify_from}, {"verify_success", _verifyDone}});
  // Taken before the object goes: the action may destroy the canvas that holds this component.
  Action action = _verifyDone ? std::move(_onVerifyDone) : std::move(_onVerifyClose);
  // Both are cleared, so the callback that was not chosen lets go of what it captured.
  _onVerifyDone = nullptr;
  _onVerifyClose = nullptr;
  engine::Object::Destroy(gameObject());
  // Comes last and uses only the local copy, because the component may be gone once the action
  // runs.
  if (action) action();
}

}  // namespace NV::GameLobby
