#pragma once
// The pop-up of the sister app "town_tolvik": a fixed layout with two picture strips that scroll
// endlessly in opposite directions and a pulsing ok button that opens the app when the host can, else
// its store page. Opened by the lobby with [game code, from].
//
// Each strip moves 50 units a second of game time and wraps by exactly its own width, so a strip whose
// pictures repeat after one width shows a seamless loop. Only the first press counts (DismissPopupUI);
// it decides whether the submit or the close action of `SetBtnCallBack` runs after closing. Main thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lobby/DismissPopupUI.h"
#include "platform/engine/object.h"
#include "platform/engine/serialization.h"

namespace engine {
class Button;
class PlayableDirector;
class RectTransform;
}  // namespace engine

namespace NV::GameLobby {

class DivertTolvikAlertUI : public DismissPopupUI {
 public:
  static constexpr std::string_view uiResource = "UI/DivertAlertUI/DivertTolvikAlertUI";
  static constexpr const char* kTolvikCode = "town_tolvik";
  // Scroll speed of the strips, units per second of game time.
  static constexpr float kScrollSpeed = 50.0f;

  std::string_view TypeName() const override { return "DivertTolvikAlertUI"; }
  std::string UIResource() const override { return std::string(uiResource); }

  void SetBtnCallBack(Action onSubmit, Action onClose);

  // The sister app's id for the host's environment (its staging build under Staging); the store page is
  // always that of the release build.
  static std::string AppIdForEnvironment();

  void Update() override;

  static void Fields(engine::FieldList<DivertTolvikAlertUI>& f);

 protected:
  void OnInit() override;
  // [game code text, from int]; either may be missing.
  void OnOpen(const RLFramework::UIArgs& args) override;
  void OnClose() override;

 private:
  void OnClickOk();
  void OnClickClose();
  nlohmann::json Attributes() const;

  engine::Ref<engine::Button> btnClose;
  engine::Ref<engine::Button> btnOk;
  engine::Ref<engine::PlayableDirector> tlDismiss;
  engine::Ref<engine::RectTransform> tScroller;
  engine::Ref<engine::RectTransform> tScroller2;
  Action _onSubmit;
  Action _onClose;
  std::optional<std::string> _diversion_from;
  int _from_game = 0;
};

}  // namespace NV::GameLobby
