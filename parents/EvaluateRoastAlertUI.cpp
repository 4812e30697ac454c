/*
 * Collects a feedback text, shows a live character count and, on the first press of send or close,
 * logs an event and dismisses. The counter and the sent text both rest on CharacterLength, so what
 * the counter calls one character is also one when the text is cut. The send path cuts before it
 * logs, which also replaces malformed bytes.
 */
#include "parents/EvaluateRoastAlertUI.h"

#include <algorithm>
#include <utility>

#include "bridge/AppNativeCommunicatorExtension.h"
#include "lobby/NotificationCenter.h"
#include "lobby/SoundManager.h"
#include "platform/engine/anim/playable_director.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/text.h"

namespace NV::GameLobby {

using NV::Third::Native::AppNativeCommunicatorExtension;

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length in bytes of the well-formed UTF-8 character at `at`, or 0 for a byte that starts none.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  // The lead byte alone fixes the expected length. C0, C1 and F5 upward fall through with length 1
  // and are refused below, as are stray continuation bytes. Example: C3 A9 gives 2, while a lone
  // C3 at the end of the text gives 0.
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  if (length == 1) return lead < 0x80 ? 1 : 0;
  // Must come before the loop and the read of the second byte, which would otherwise run past the
  // end.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  // Overlong three- and four-byte forms, surrogates and code points past U+10FFFF.
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

}  // namespace

std::string EvaluateRoastAlertUI::CutToCharacters(std::string_view text, std::size_t count) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) {
    const std::size_t length = CharacterLength(text, at);
    if (length == 0) {
      out += kReplacement;
      // Only one byte is skipped, so a cut-off E2 82 yields two replacement characters. Each takes
      // three bytes, so the result can be longer in bytes than the input.
      ++at;
    } else {
      out += text.substr(at, length);
      at += length;
    }
  }
  return out;
}

std::size_t EvaluateRoastAlertUI::CountCharacters(std::string_view text) {
  std::size_t n = 0;
  // The minimum step of 1 keeps the loop moving over malformed bytes, for which the length is 0.
  for (std::size_t at = 0; at < text.size(); ++n) at += std::max<std::size_t>(1, CharacterLength(text, at));
  return n;
}

void EvaluateRoastAlertUI::Fields(engine::FieldList<EvaluateRoastAlertUI>& f) {
  f("btnClose", &EvaluateRoastAlertUI::btnClose);
  f("btnOk", &EvaluateRoastAlertUI::btnOk);
  f("tlDismiss", &EvaluateRoastAlertUI::tlDismiss);
  f("contentField", &EvaluateRoastAlertUI::contentField);
  f("textNumber", &EvaluateRoastAlertUI::textNumber);
}

void EvaluateRoastAlertUI::SetBtnCallBack(Action onSubmit, Action onClose) {
  _onSubmit = std::move(onSubmit);
  _onClose = std::move(onClose);
}

void EvaluateRoastAlertUI::OnInit() {
  BindDismissTimeline(tlDismiss.get());
  if (engine::Button* close = btnClose.get()) close->onClick().Subscribe([this] { OnClickBtnClose(); });
  if (engine::Button* ok = btnOk.get()) ok->onClick().Subscribe([this] { OnClickBtnOk(); });
  if (engine::InputField* field = contentField.get()) {
    field->onValueChanged().Subscribe([this](const std::string& text) { UpdateTextNumber(text); });
    field->onEndEdit().Subscribe([this](const std::string& text) { UpdateTextNumber(text); });
    field->ActivateInputField();
  }
  // Shows "0/500" before the first edit.
  UpdateTextNumber("");
}

void EvaluateRoastAlertUI::OnOpen(const RLFramework::UIArgs& args) {
  SoundManager::Instance().PlaySound("town_paypopshow_sound");
  // An argument that is absent leaves the field as it was, so actions from SetBtnCallBack stay in
  // force unless replaced here; the score then stays at its default of 1.
  if (const auto* onSubmit = RLFramework::UIArg<Action>(args, 0)) _onSubmit = *onSubmit;
  if (const auto* onClose = RLFramework::UIArg<Action>(args, 1)) _onClose = *onClose;
  if (auto source = RLFramework::UIArgText(args, 2)) _source = *source;
  if (const int* score = RLFramework::UIArg<int>(args, 3)) _userScore = *score;
  AppNativeCommunicatorExtension::LogAction("town_messagepopup_show", {{"star_number", _userScore}});
}

void EvaluateRoastAlertUI::OnClose() {
  NotificationCenter::Remove(this);
  if (engine::InputField* field = contentField.get()) field->DeactivateInputField();
  DismissPopupUI::OnClose();
}

void EvaluateRoastAlertUI::UpdateTextNumber(const std::string& text) {
  // Capped at the number of characters that would be sent: a text of 512 shows "500/500".
  const std::size_t shown = std::min(CountCharacters(text), kMaxCharacters);
  if (engine::Text* counter = textNumber.get())
    counter->set_text(std::to_string(shown) + "/" + std::to_string(kMaxCharacters));
}

std::string EvaluateRoastAlertUI::FieldText() const {
  const engine::InputField* field = contentField.get();
  return field ? field->text() : std::string();
}

void EvaluateRoastAlertUI::SubmitCommentToServer(const std::string& text) {
  AppNativeCommunicatorExtension::LogAction("town_messagepopup_click",
                                            {{"content", text}, {"star_number", _userScore}});
}

void EvaluateRoastAlertUI::OnClickBtnOk() {
  if (!TakeFirstPress(_onSubmit)) return;
  const std::string text = CutToCharacters(FieldText(), kMaxCharacters);
  // An empty text sends no event, yet the press still counts: the pop-up closes and the submit
  // action is the one that runs.
  if (!text.empty()) SubmitCommentToServer(text);
  SoundManager::Instance().PlaySound("town_home_click");
  Dismiss();
}

void EvaluateRoastAlertUI::OnClickBtnClose() {
  if (!TakeFirstPress(_onClose)) return;
  // Closing reports only whether something was typed, not the text itself.
  AppNativeCommunicatorExtension::LogAction(
      "town_messagepopup_click_close", {{"is_message", !FieldText().empty()}, {"star_number", _userScore}});
  SoundManager::Instance().PlaySound("town_home_tipclose");
  Dismiss();
}

}  // namespace NV::GameLobby
