#pragma once
// The feedback form of the rating prompt: a text of up to `kMaxCharacters` characters, a send and a
// close button. The text goes out only as an analytics event. Nothing in the lobby opens this form: a
// children's app does not send free text typed on the device, so it stays unwired.
//
// Opened with [on-submit action, on-close action, source text, stars given before]; each taken when
// present and of its type. Only the first press counts (DismissPopupUI). Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "lobby/DismissPopupUI.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class Button;
class InputField;
class PlayableDirector;
class Text;
}  // namespace engine

namespace NV::GameLobby {

class EvaluateRoastAlertUI : public DismissPopupUI {
 public:
  static constexpr std::string_view uiResource = "UI/EvaluateAlertUI/EvaluateRoastAlertUI";
  static constexpr std::size_t kMaxCharacters = 500;

  std::string_view TypeName() const override { return "EvaluateRoastAlertUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  void SetBtnCallBack(Action onSubmit, Action onClose);
  void OnClickBtnOk();
  void OnClickBtnClose();
  // Sends `text` as the feedback event (no other transport).
  void SubmitCommentToServer(const std::string& text);

  // The first `count` characters of UTF-8 `text`, never splitting a character. A byte that is not part
  // of a well-formed character counts as one character and becomes U+FFFD, so the result is always
  // valid UTF-8 (the event's JSON text needs it).
  static std::string CutToCharacters(std::string_view text, std::size_t count);
  // Characters of UTF-8 `text`, counted the same way.
  static std::size_t CountCharacters(std::string_view text);

  static void Fields(engine::FieldList<EvaluateRoastAlertUI>& f);

 protected:
  void OnInit() override;
  void OnOpen(const RLFramework::UIArgs& args) override;
  void OnClose() override;

 private:
  void UpdateTextNumber(const std::string& text);
  std::string FieldText() const;

  engine::Ref<engine::Button> btnClose;
  engine::Ref<engine::Button> btnOk;
  engine::Ref<engine::PlayableDirector> tlDismiss;
  engine::Ref<engine::InputField> contentField;
  engine::Ref<engine::Text> textNumber;
  Action _onSubmit;
  Action _onClose;
  std::string _source;
  int _userScore = 1;
};

}  // namespace NV::GameLobby
