// The lobby's own screens as a child sees them: each template loads under a UI root with every bound
// field resolved and no error line, and its screenshot is written for a look (the folder is printed).
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/art/painter.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/scene_document.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/skeleton/skeleton_graphic.h"
#include "shell/LauncherUI.h"
#include "shell/LoadingUI.h"
#include "shell/LobbyUI.h"
#include "tests/art/art_screens.h"
#include "towns/TownListMono.h"

namespace {

namespace fs = std::filesystem;

// Adds binding checks to the shared screen fixture. The tests follow one pattern: load a template,
// check its components and bound fields, set up a moment worth looking at, write a screenshot, and
// finish with ExpectNoProblems so that it covers all that went before.
class ScreensTest : public art_testing::ScreenTest {
 protected:
  // The fields of `go`'s component `type` as a document writes them: a bound field is a "$ref" there.
  static nlohmann::json Fields(engine::GameObject* go, const std::string& type) {
    // Reads the bindings from the written document, not from the component's members, so the test
    // needs no access to them and sees the names a template uses.
    auto doc = engine::SceneDocument::Write({go});
    // Returns a null value when the object can't be written. ExpectBound then reports all the
    // names it was given as unbound instead of crashing.
    if (!doc) return {};
    std::vector<const nlohmann::json*> stack = {&(*doc)["objects"][0]};
    while (!stack.empty()) {
      const nlohmann::json* o = stack.back();
      stack.pop_back();
      // The type is matched by its written name, without a namespace: "LauncherUI", not
      // NV::GameLobby::LauncherUI. The fields are returned as a copy, so they outlive the
      // document.
      for (const auto& c : o->value("components", nlohmann::json::array()))
        if (c.value("type", "") == type) return c.value("fields", nlohmann::json::object());
      for (const auto& child : o->value("children", nlohmann::json::array())) stack.push_back(&child);
    }
    return {};
  }
  // A field that is absent and one that is null both count as unbound. Only presence is checked,
  // not which object the field leads to.
  static void ExpectBound(const nlohmann::json& fields, std::initializer_list<const char*> names) {
    // contains must come first: reading a missing key from a constant JSON object is undefined.
    // The loop goes on after a failure, so one run lists all the unbound names.
    for (const char* n : names)
      EXPECT_TRUE(fields.contains(n) && !fields[n].is_null()) << n << " is not bound";
  }
};

TEST_F(ScreensTest, Welcome) {
  engine::GameObject* go = Load("UI/LauncherUI");
  ASSERT_TRUE(go);
  ASSERT_TRUE(go->GetComponent<NV::GameLobby::LauncherUI>());
  ExpectBound(Fields(go, "LauncherUI"), {"SpineLauncher", "SpineBtnPlay", "BtnSpine", "BtnScreen"});
  ASSERT_TRUE(Find(go, "SafeArea"));
  engine::GameObject* disc = Find(go, "SafeArea/BtnSpine");
  ASSERT_TRUE(disc);
  EXPECT_FALSE(disc->activeSelf()) << "the play disc waits for the welcome";
  // The second path leads through the play disc, which is still inactive here, so Find has to
  // reach objects that are switched off.
  for (const char* path : {"SafeArea/SpineLauncher", "SafeArea/BtnSpine/SpineBtnPlay"}) {
    auto* g = Find(go, path)->GetComponent<skeleton::SkeletonGraphic>();
    ASSERT_TRUE(g && g->skeletonDataAsset) << path;
    // Both names are needed on both skeletons, because the animations below are started by name.
    for (const char* a : {"show", "idle"})
      EXPECT_TRUE(g->skeletonDataAsset->skeletonData()->FindAnimation(a)) << a;
  }
  // The template starts no animation: the panel plays them, as here.
  auto* welcome = Find(go, "SafeArea/SpineLauncher")->GetComponent<skeleton::SkeletonGraphic>();
  auto* play = Find(go, "SafeArea/BtnSpine/SpineBtnPlay")->GetComponent<skeleton::SkeletonGraphic>();
  welcome->animationState()->SetAnimation(0, "show", false);
  // 150 frames at 1/60 are 2.5 seconds for the welcome before it is switched to its idle loop.
  StepFrames(150, 1.0 / 60);
  welcome->animationState()->SetAnimation(0, "idle", true);
  // Switched on only after the welcome has played, in the order a child would see it.
  disc->SetActive(true);
  // Both animations are queued at once: "show" runs a single time and the looping "idle" is lined
  // up behind it. The welcome above is switched by hand instead.
  play->animationState()->AddAnimation(0, "show", false, 0);
  play->animationState()->AddAnimation(0, "idle", true, 0);
  // Another 40 frames, about two thirds of a second, bring the disc into view for the picture.
  StepFrames(40, 1.0 / 60);
  Shoot("welcome");
  ExpectNoProblems();
}

TEST_F(ScreensTest, Loading) {
  engine::GameObject* go = Load("UI/LoadingUI");
  ASSERT_TRUE(go);
  ASSERT_TRUE(go->GetComponent<NV::GameLobby::LoadingUI>());
  ExpectBound(Fields(go, "LoadingUI"), {"goListSpineProgress", "goListProgressTriggerPos", "spineNuko",
                                        "posNukoStart", "posNukoEnd", "imgProgress"});
  engine::GameObject* bar = Find(go, "SafeArea/Bar");
  ASSERT_TRUE(bar);
  engine::Transform* decorations = Find(bar, "Decorations")->transform();
  engine::Transform* triggers = Find(bar, "TriggerPositions")->transform();
  // With no decorations the loop further down would do nothing and the picture would show an empty
  // bar.
  ASSERT_GT(decorations->childCount(), 0);
  // Decoration i belongs to trigger i, and the loop below uses one index for both lists, so the
  // counts must agree.
  EXPECT_EQ(decorations->childCount(), triggers->childCount());
  auto* fill = Find(bar, "Fill")->GetComponent<engine::Image>();
  EXPECT_EQ(fill->type(), engine::Image::Type::Filled);
  // The bar starts empty and has run for at most a frame.
  EXPECT_LT(fill->fillAmount(), 0.05f);
  // transform() gives the base type and the cast isn't checked at run time. It holds only while
  // these objects are UI objects with a RectTransform.
  auto* runner = static_cast<engine::RectTransform*>(Find(bar, "SpineNuko")->transform());
  auto* start_rt = static_cast<engine::RectTransform*>(Find(bar, "PosNukoStart")->transform());
  auto* end_rt = static_cast<engine::RectTransform*>(Find(bar, "PosNukoEnd")->transform());
  EXPECT_TRUE(
      runner->GetComponent<skeleton::SkeletonGraphic>()->skeletonDataAsset->skeletonData()->FindAnimation(
          "run"));
  // Halfway: the bar filled to there, the decorations it passed switched on, the runner at the front.
  const float amount = 0.55f;
  fill->set_fillAmount(amount);
  const float start = start_rt->anchoredPosition().x, end = end_rt->anchoredPosition().x;
  // The runner stands at the same fraction of the way as the fill. From 0 to 1000, an amount of
  // 0.55 puts it at 550. Its height is left as the template set it.
  runner->set_anchoredPosition({start + (end - start) * amount, runner->anchoredPosition().y});
  for (int i = 0; i < decorations->childCount(); ++i) {
    const float x = static_cast<engine::RectTransform*>(triggers->GetChild(i))->anchoredPosition().x;
    // A decoration is on once the front has reached its trigger, and is otherwise switched off
    // explicitly. With the front at 550, a trigger at 500 is on and one at 600 off. The comparison
    // needs the triggers anchored like the start and end markers.
    decorations->GetChild(i)->gameObject()->SetActive(x <= start + (end - start) * amount);
  }
  StepFrames(10);
  Shoot("loading");
  ExpectNoProblems();
}

// A town page of the test's own, 1449 x 1536: ground, a landmark and its colours.
std::shared_ptr<engine::Sprite> Page(const char* ground, const char* landmark, int kind) {
  // The page goes through the whole art chain: recipe text, painter, PNG, texture, sprite. The two
  // colours are pasted into the JSON as they are, so they must be written as "#RRGGBB".
  std::string error;
  // The ground comes first in the list, which puts it behind the landmark. Its highest ridge is at
  // 1300 - 260 = 1040.
  std::string shapes = R"({"type": "hills", "baseline": 1300, "peaks": [[0, 160], [700, 260], [1449, 140]],
      "fill": {"linear": [")" +
                       std::string(ground) +
                       R"(", "#4FA035"]}, "outline": {"color": "#3E8A2C", "width": 8}})";
  // Kind 0 is a tall block from y = 500 to 1100, whose foot goes below the ridge so that it
  // doesn't float, with a disc over its top. Any other kind is a wide block under a triangle,
  // which reaches 20 down into the block and overhangs it by 50 on both sides.
  if (kind == 0)
    shapes +=
        R"(, {"type": "rect", "at": [600, 500], "size": [200, 600], "radius": 60, "fill": {"linear": [")" +
        std::string(landmark) + R"(", "#FFFFFF"], "angle": 90}, "outline": {"color": "#3B2F4A", "width": 8}},
       {"type": "circle", "center": [700, 470], "radius": 110, "fill": "#FFC83D", "outline": {"color": "#3B2F4A", "width": 8}})";
  else
    shapes += R"(, {"type": "rect", "at": [450, 700], "size": [520, 420], "radius": 80, "fill": ")" +
              std::string(landmark) + R"(", "outline": {"color": "#3B2F4A", "width": 8},
       "shadow": {"offset": [0, 16], "blur": 24, "color": "#3B2F4A40"}},
       {"type": "polygon", "points": [[400, 720], [710, 460], [1020, 720]], "fill": "#FF7A6B", "outline": {"color": "#3B2F4A", "width": 8}})";
  auto recipe = art::ReadRecipe(R"({"format": "lobby-art", "version": 1, "images": [{"file": "page.png",
      "size": [1449, 1536], "shapes": [)" +
                                    shapes + "]}]}",
                                error);
  EXPECT_TRUE(recipe) << error;
  // The caller gets an empty sprite when the recipe is refused; the reason has already been
  // recorded as a failure.
  if (!recipe) return nullptr;
  art::Pixels px;
  art::Painter painter;
  EXPECT_TRUE(painter.Paint(recipe->images[0], px, error)) << error;
  auto texture = std::make_shared<engine::Texture2D>(px.width, px.height);
  const auto png = art::EncodePng(px);
  EXPECT_TRUE(texture->LoadImage(png, false, &error)) << error;
  // The rectangle takes in the whole picture and repeats the size written in the recipe above, so
  // the two must change together.
  return engine::Sprite::Create(texture, {0, 0, 1449, 1536}, {0.5f, 0.5f}, 100.0f);
}

TEST_F(ScreensTest, Lobby) {
  engine::GameObject* go = Load("UI/LobbyUI/LobbyUI");
  ASSERT_TRUE(go);
  ASSERT_TRUE(go->GetComponent<NV::GameLobby::LobbyUI>());
  ExpectBound(Fields(go, "LobbyUI"),
              {"m_BtnParents", "m_BtnHome", "btnAppIcon", "m_BtnPlumioPlus", "m_townListMono",
               "nukoContainer", "topLeftButtons", "topRightButtons", "goInteractable", "am"});
  EXPECT_TRUE(go->GetComponent<engine::AudioSource>());
  EXPECT_FALSE(Find(go, "Interactable")->activeSelf());
  EXPECT_TRUE(Find(go, "PlusAppList") && Find(go, "NukoController"));
  engine::GameObject* town_list = Find(go, "TownList");
  ASSERT_TRUE(town_list && town_list->GetComponent<NV::GameLobby::TownListMono>());
  ExpectBound(Fields(town_list, "TownListMono"),
              {"scrollView", "sky", "cloud", "townListTransform", "townListBackTransform", "levelBack",
               "levelFloor", "levelMainHeader", "levelMainFooter", "levelMainFooterBack",
               "transformContainer", "mountainLayer", "downloadFinishAutoEnterArea", "mountainLayerCloud",
               "mountainLayerMountain", "asDayBgm", "asNightBgm"});
  auto* scroll = Find(town_list, "ScrollView")->GetComponent<engine::ScrollRect>();
  ASSERT_TRUE(scroll);
  EXPECT_TRUE(scroll->horizontal);
  EXPECT_FALSE(scroll->vertical);
  auto rect = [&](const char* path) {
    return static_cast<engine::RectTransform*>(Find(town_list, path)->transform());
  };
  engine::RectTransform* content = rect("ScrollView/Content");
  // With the pivot in the top left corner the content grows to the right and down, and scrolling
  // towards later towns means a negative x.
  EXPECT_EQ(content->pivot(), engine::Vector2(0, 1));
  EXPECT_EQ(content->sizeDelta().y, 1536.0f);
  engine::RectTransform* pages = rect("ScrollView/Content/TownList");
  // The pages begin where the header ends: both numbers are 1576, and the header's width is
  // checked on the next line.
  EXPECT_EQ(pages->anchoredPosition().x, 1576.0f);
  EXPECT_EQ(rect("ScrollView/Content/LevelMainHeader")->sizeDelta().x, 1576.0f);
  EXPECT_EQ(rect("ScrollView/Content/LevelBack/TownListBack")->parent(),
            rect("ScrollView/Content/LevelBack"));
  for (const char* bgm : {"DayBgm", "NightBgm"})
    EXPECT_TRUE(Find(town_list, bgm)->GetComponent<engine::AudioSource>()->loop());
  // One step, then a picture of the lobby before it has any pages.
  Step();
  Shoot("lobby_empty");

  // Three pages placed by hand, the footer moved after them, scrolled to the first.
  const char* grounds[] = {"#9BE870", "#F5D77A", "#8FD3FF"};
  const char* marks[] = {"#FF7A6B", "#9B6CFF", "#FFF6E0"};
  for (int i = 0; i < 3; ++i) {
    auto* page =
        engine::GameObject::Create("page" + std::to_string(i), std::make_unique<engine::RectTransform>());
    auto* rt = static_cast<engine::RectTransform*>(page->transform());
    // With false the page doesn't keep its old place in the world but takes its position from the
    // new parent.
    rt->SetParent(pages, false);
    // Both anchors and the pivot are in the top left corner, so the position set below is simply
    // the distance from there: 0, 1449 and 2898 for the three pages.
    rt->set_anchorMin({0, 1});
    rt->set_anchorMax({0, 1});
    rt->set_pivot({0, 1});
    rt->set_sizeDelta({1449, 1536});
    rt->set_anchoredPosition({1449.0f * static_cast<float>(i), 0});
    // i % 2 gives the kinds 0, 1, 0, so neighbouring pages don't look alike.
    page->AddComponent<engine::Image>()->set_sprite(Page(grounds[i], marks[i], i % 2));
  }
  // The header and three pages: 1576 + 4347 = 5923. Both footers start there, and the content is
  // made 900 wider to leave room for them.
  const float end = 1576.0f + 3 * 1449.0f;
  rect("ScrollView/Content/LevelMainFooter")->set_anchoredPosition({end, 0});
  rect("ScrollView/Content/LevelMainFooterBack")->set_anchoredPosition({end, 0});
  content->set_sizeDelta({end + 900.0f, 1536});
  // Keeps the last 1576 - 1200 = 376 units of the header in view, with the first page after it.
  content->set_anchoredPosition({-1200, 0});
  Step();
  Shoot("lobby_towns");
  // The content is 5923 + 900 = 6823 wide. Moving it by 6823 - 2494 = 4329 to the left leaves its
  // last 2494 units, with the footer at the end.
  content->set_anchoredPosition({-(end + 900.0f - 2494.0f), 0});
  Step();
  Shoot("lobby_end");
  ExpectNoProblems();
}

// A smaller template, checked without a picture: the guide must start hidden, and the button must
// keep a height of at least 180.
TEST_F(ScreensTest, VideoButton) {
  engine::GameObject* go = Load("UI/LobbyUI/TownBtnVideo");
  ASSERT_TRUE(go);
  EXPECT_TRUE(go->GetComponent<engine::Image>());
  engine::GameObject* guide = Find(go, "guide");
  ASSERT_TRUE(guide);
  EXPECT_FALSE(guide->activeSelf());
  EXPECT_GE(static_cast<engine::RectTransform*>(go->transform())->sizeDelta().y, 180.0f);
  ExpectNoProblems();
}

}  // namespace
