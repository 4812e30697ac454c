// A panel template built through the component registry: every UI component type from a document,
// laid out under a UI root like the lobby's, wired by refs, operable by touch, and copied live.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/prefab.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/canvas_scaler.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "platform/engine/ui/rect_transform_utility.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/text.h"
#include "tests/common/log_capture.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Objects are named by "id" and pointed at by "$ref", and a reference may come before its target,
// as "content" and "yearText" do, or name its own object, as "list" does. A reference resolves to
// what the field needs: "ok" gives the button its Image, while "content" gives the scroll area a
// RectTransform. Enums are written as numbers, for example alignment 4 for MiddleCenter and
// movementType 2 for Clamped, so renumbering an enum changes what this text builds.
constexpr const char* kPanel = R"({"objects": [{
  "name": "ToastPanel", "layer": 5,
  "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                "offsetMin": [0, 0], "offsetMax": [0, 0]},
  "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.5, "interactable": true}}],
  "children": [{
    "name": "SafeArea",
    "transform": {"type": "RectTransform", "sizeDelta": [600, 300]},
    "children": [
      {"name": "Bg",
       "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "components": [{"type": "Image", "fields": {"color": "#33669980", "type": 3, "fillMethod": 0,
                                                   "fillAmount": 0.5, "raycastTarget": false}}]},
      {"name": "Text",
       "transform": {"type": "RectTransform", "anchoredPosition": [0, 40], "sizeDelta": [500, 60]},
       "components": [{"type": "Text", "fields": {"text": "Unable to connect.\nPlease check your connection.",
                                                  "fontSize": 32, "alignment": 4, "raycastTarget": false}}]},
      {"name": "BtnOK", "id": "ok",
       "transform": {"type": "RectTransform", "anchoredPosition": [0, -80], "sizeDelta": [200, 80]},
       "components": [
         {"type": "Image"},
         {"type": "Button", "fields": {"targetGraphic": {"$ref": "ok"},
                                       "colors": {"pressedColor": [0.5, 0.5, 0.5, 1], "fadeDuration": 0.2}}}],
       "children": [{"name": "Text",
                     "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                   "sizeDelta": [0, 0]},
                     "components": [{"type": "Text", "fields": {"text": "OK", "raycastTarget": false}}]}]},
      {"name": "List", "id": "list",
       "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                     "sizeDelta": [0, 60]},
       "components": [
         {"type": "RawImage", "fields": {"uvRect": [0, 0, 0.5, 1]}},
         {"type": "RectMask2D", "fields": {"padding": [4, 0, 4, 0]}},
         {"type": "ScrollRect", "fields": {"content": {"$ref": "content"}, "viewport": {"$ref": "list"},
                                           "vertical": false, "movementType": 2}}],
       "children": [{"name": "Content", "id": "content",
                     "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
                                   "pivot": [0, 0.5], "sizeDelta": [1200, 0]}}]},
      {"name": "Year", "id": "year",
       "transform": {"type": "RectTransform", "anchoredPosition": [0, -130], "sizeDelta": [300, 30]},
       "components": [
         {"type": "Image"},
         {"type": "InputField", "fields": {"textComponent": {"$ref": "yearText"}, "contentType": 2,
                                           "characterLimit": 4, "text": "2024"}}],
       "children": [{"name": "YearText", "id": "yearText",
                     "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                   "sizeDelta": [0, 0]},
                     "components": [{"type": "Text", "fields": {"raycastTarget": false}}]}]}
    ]}]}]})";

// A UI root like the lobby's: a camera, a scaled camera canvas and a sorted layer canvas under it.
class PanelPrefabTest : public ui_testing::UiTest {
 protected:
  // Works from the outside in: the camera comes first because the root canvas is made with it, and
  // the layer comes last because it is parented to that canvas.
  void SetUp() override {
    UiTest::SetUp();
    MakeEventSystem();
    GameObject* cam_go = GameObject::Create("LobbyUICamera");
    camera_ = cam_go->AddComponent<engine::Camera>();
    camera_->orthographic = true;
    camera_->clearFlags = engine::CameraClearFlags::Nothing;
    // 32 is 1 << 5, matching the layer 5 that kPanel gives its root object.
    camera_->cullingMask = 32;
    GameObject* root = MakeCanvas("RootCanvas", 0, camera_);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->set_uiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({2494, 1536});
    // A match of 1 scales by height alone. On the 1000 by 500 test screen one canvas unit is 500 /
    // 1536 of a pixel, and the reference width of 2494 has no effect.
    scaler->set_matchWidthOrHeight(1);
    // The RectTransform is handed over at creation, which is what makes the cast in the next line
    // valid.
    layer_ = GameObject::Create("BaseLayer", std::make_unique<RectTransform>());
    auto* rt = static_cast<RectTransform*>(layer_->transform());
    // With false the local values are kept instead of the world placement; the lines below then
    // stretch the layer over the whole root canvas.
    rt->SetParent(root->transform(), false);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_sizeDelta({0, 0});
    rt->set_anchoredPosition3D({0, 0, 0});
    auto* canvas = layer_->AddComponent<engine::Canvas>();
    // Lets this nested canvas use its own sorting order instead of following the root canvas.
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(100);
    layer_->AddComponent<engine::GraphicRaycaster>();
  }

  // The path starts below root, with names parted by slashes. The result is null both when no
  // object matches and when the object lacks a T. The tests mostly use it without a check, so
  // renaming an object in kPanel means changing the paths here too.
  template <typename T>
  T* Find(GameObject* root, const char* path) {
    engine::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }

  // Used by the root canvas and again to turn the button's world position into a touch position.
  engine::Camera* camera_ = nullptr;
  // Parent of every panel the tests instantiate.
  GameObject* layer_ = nullptr;
};

// Goes from text to prefab to live objects, then checks the layout, the fields, the references and
// at last a real tap through the event system.
TEST_F(PanelPrefabTest, BuildsLaysOutAndWorks) {
  // Starts before parsing, so a complaint about the document counts as well as one raised while
  // the objects are built.
  testing_support::LogCapture logs;
  auto prefab = engine::Prefab::FromText(kPanel, "ToastPanel");
  ASSERT_TRUE(prefab);
  GameObject* panel = engine::Instantiate(*prefab, layer_->transform(), false);
  // The rest of the test uses the panel without asking again, so it has to stop here if nothing
  // was built.
  ASSERT_TRUE(panel);
  EXPECT_EQ(logs.Count(engine::LogType::Error), 0);
  EXPECT_EQ(logs.Count(engine::LogType::Warning), 0);
  EXPECT_EQ(panel->layer(), 5);

  // The panel fills the layer, which fills the canvas: 1536 units high on any screen.
  auto* panel_rt = static_cast<RectTransform*>(panel->transform());
  EXPECT_NEAR(panel_rt->rect().height, 1536, 1e-2f);
  // The canvas takes the screen's shape: 1000 * 1536 / 500 = 3072 units wide, not the 2494 of the
  // reference resolution.
  EXPECT_NEAR(panel_rt->rect().width, 1000.0f * 1536 / 500, 1e-1f);
  auto* safe = Find<RectTransform>(panel, "SafeArea");
  // SafeArea gives no stretched anchors, so its size is its sizeDelta whatever the screen.
  EXPECT_EQ(safe->rect().size(), (Vector2{600, 300}));

  auto* bg = Find<engine::Image>(panel, "SafeArea/Bg");
  EXPECT_EQ(bg->type(), engine::Image::Type::Filled);
  EXPECT_EQ(bg->fillMethod(), engine::Image::FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(bg->fillAmount(), 0.5f);
  // The document's "#33669980" in parts of 255: 51 is 0.2, 102 is 0.4, 153 is 0.6, and the alpha
  // is 128.
  EXPECT_EQ(bg->color(), (engine::Color{0.2f, 0.4f, 0.6f, 128.0f / 255}));
  // The group's alpha goes into the drawn colour only: color() above still has the authored alpha
  // of about 0.502, while this one is about 0.251.
  EXPECT_FLOAT_EQ(bg->drawColor().a, 0.5f * 128.0f / 255);  // the panel's canvas group halves it
  EXPECT_EQ(Find<engine::Text>(panel, "SafeArea/Text")->alignment(), engine::TextAnchor::MiddleCenter);

  auto* button = Find<engine::Button>(panel, "SafeArea/BtnOK");
  EXPECT_EQ(button->targetGraphic(), Find<engine::Image>(panel, "SafeArea/BtnOK"));
  EXPECT_FLOAT_EQ(button->colors().fadeDuration, 0.2f);
  auto* scroll = Find<engine::ScrollRect>(panel, "SafeArea/List");
  EXPECT_EQ(scroll->content(), Find<RectTransform>(panel, "SafeArea/List/Content"));
  EXPECT_EQ(scroll->movementType, engine::ScrollRect::MovementType::Clamped);
  EXPECT_FALSE(scroll->vertical);
  auto* field = Find<engine::InputField>(panel, "SafeArea/Year");
  EXPECT_EQ(field->text(), "2024");
  // The document sets only contentType 2; the validation follows from it.
  EXPECT_EQ(field->characterValidation(), engine::InputField::CharacterValidation::Integer);
  EXPECT_EQ(Find<engine::Text>(panel, "SafeArea/Year/YearText")->text(), "2024");  // the label, on enable

  // A tap where the button shows on screen clicks it.
  int clicks = 0;
  // The handler holds a reference to a local, so nothing may click this button after the test body
  // ends.
  button->onClick().Subscribe([&] { ++clicks; });
  // The touch position is computed from the button's place in the world, so the tap fails if
  // layout, camera and raycasting disagree.
  const Vector2 at =
      engine::RectTransformUtility::WorldToScreenPoint(camera_, button->transform()->position());
  EXPECT_NEAR(at.x, 500, 1e-2f);
  // The button sits 80 units below the centre of the screen, and 80 * 500 / 1536 is about 26
  // pixels, so y is about 224.
  EXPECT_NEAR(at.y, 250 - 80 * 500.0f / 1536, 1e-2f);
  engine::Input::BeginTouch(0, at);
  // The press needs a frame of its own before the release for the pair to count as a click.
  Step();
  engine::Input::EndTouch(0);
  Step();
  EXPECT_EQ(clicks, 1);
}

// Here the source is a live object instead of a prefab, so values must be copied and references
// inside the tree must move over to the copy.
TEST_F(PanelPrefabTest, LiveCopyKeepsLayoutAndPointsAtItsOwnParts) {
  auto prefab = engine::Prefab::FromText(kPanel, "ToastPanel");
  GameObject* panel = engine::Instantiate(*prefab, layer_->transform(), false);
  // Created after the first panel is built, so only messages from the copying are counted.
  testing_support::LogCapture logs;
  GameObject* copy = engine::Instantiate(panel, layer_->transform(), false);
  ASSERT_TRUE(copy);
  EXPECT_EQ(logs.Count(engine::LogType::Error), 0);

  // The paths cover different kinds of layout: fixed sizes, a list stretched across its parent's
  // width, and content stretched over its parent's height with a pivot at the left.
  for (const char* path : {"SafeArea", "SafeArea/BtnOK", "SafeArea/List", "SafeArea/List/Content"}) {
    SCOPED_TRACE(path);
    auto* a = Find<RectTransform>(panel, path);
    auto* b = Find<RectTransform>(copy, path);
    EXPECT_EQ(a->anchorMin(), b->anchorMin());
    EXPECT_EQ(a->anchorMax(), b->anchorMax());
    EXPECT_EQ(a->pivot(), b->pivot());
    EXPECT_EQ(a->sizeDelta(), b->sizeDelta());
    EXPECT_EQ(a->anchoredPosition(), b->anchoredPosition());
    // World positions can be equal because both panels have the same parent and the same local
    // layout.
    EXPECT_EQ(a->position(), b->position());
  }
  // Compared with the copy's own Image: a reference copied as it stood would still point into the
  // first panel, and the first button would change colour when the second is pressed.
  EXPECT_EQ(Find<engine::Button>(copy, "SafeArea/BtnOK")->targetGraphic(),
            Find<engine::Image>(copy, "SafeArea/BtnOK"));
  // The viewport refers to the object that holds the ScrollRect, so this checks a reference to
  // itself after copying.
  EXPECT_EQ(Find<engine::ScrollRect>(copy, "SafeArea/List")->viewport(),
            Find<RectTransform>(copy, "SafeArea/List"));
  EXPECT_EQ(Find<engine::RectMask2D>(copy, "SafeArea/List")->padding(), (engine::Vector4{4, 0, 4, 0}));
  EXPECT_FLOAT_EQ(copy->GetComponent<engine::CanvasGroup>()->alpha(), 0.5f);

  // Every UI type is known to the registry by its name.
  for (const char* name :
       {"RectTransform",    "Camera",     "Canvas",       "CanvasScaler", "CanvasGroup",
        "GraphicRaycaster", "Image",      "RawImage",     "Text",         "Mask",
        "RectMask2D",       "Selectable", "Button",       "Toggle",       "ToggleGroup",
        "ScrollRect",       "InputField", "EventTrigger", "EventSystem",  "StandaloneInputModule"})
    EXPECT_TRUE(engine::ComponentRegistry::Contains(name)) << name;
  // The flag sets it apart from ordinary components, just as kPanel gives it under "transform" and
  // not in the "components" list.
  EXPECT_TRUE(engine::ComponentRegistry::Find("RectTransform")->is_transform);
}

}  // namespace
