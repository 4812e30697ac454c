// The promotion pop-ups, the star pop-up, the feedback form and the family-app strip as a child (or a
// parent) sees them over the lobby: each template loads with its fields bound and no error line, and its
// screenshot is written for a look (the folder is printed).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "parents/PlusAppListCell.h"
#include "parents/PopupTypes.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "tests/art/art_screens.h"
#include "tests/shell/scratch_package.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSamples = LOBBY_SAMPLES_DIR;

class PopupScreensTest : public art_testing::ScreenTest {
 protected:
  void Configure(engine::EngineSettings& s) override {
    ScreenTest::Configure(s);
    // The cases add a sample promotion's templates.
    shell_testing::UseScratchPackage(s, tempDir());
  }
  void SetUp() override {
    ScreenTest::SetUp();
    lobby_ = Load("UI/LobbyUI/LobbyUI");
  }
  void RegisterTypes() override {
    ScreenTest::RegisterTypes();
    NV::GameLobby::RegisterPopupTypes();
  }
  // A sample promotion item's pop-up, put among this case's packaged templates, as the app package holds
  // it.
  void PackSamplePromotion(const std::string& code) {
    const fs::path from = kSamples / "towns" / code / "alert";
    const fs::path to = fs::path(engine::Application::streamingAssetsPath()) / "UI/DivertAlertUI";
    for (const auto& [file, png] : art_testing::PaintRecipe(from / (code + "_alert.art.json"))) {
      std::ofstream(to / file, std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    fs::copy_file(from / (code + "_alert.prefab.json"), to / (code + "_alert.prefab.json"),
                  fs::copy_options::overwrite_existing);
  }
  engine::GameObject* lobby_ = nullptr;
};

TEST_F(PopupScreensTest, Promotion) {
  PackSamplePromotion("town_paintbox");
  engine::GameObject* go = Load("UI/DivertAlertUI/DivertAlertUI");
  ASSERT_TRUE(go);
  engine::GameObject* board = Find(go, "SafeArea/Board");
  ASSERT_TRUE(board);
  engine::GameObject* card = Load("UI/DivertAlertUI/town_paintbox_alert", board->transform());
  ASSERT_TRUE(card);
  Shoot("promotion");
  ExpectNoProblems();
}

TEST_F(PopupScreensTest, TolvikPromotion) {
  engine::GameObject* go = Load("UI/DivertAlertUI/DivertTolvikAlertUI");
  ASSERT_TRUE(go);
  for (const char* path : {"SafeArea/Board/BtnOk", "SafeArea/Board/BtnClose",
                           "SafeArea/Board/Window1/Scroller", "SafeArea/Board/Window2/Scroller2"})
    EXPECT_TRUE(Find(go, path)) << path;
  StepFrames(30, 1.0 / 60);
  Shoot("promotion_tolvik");
  ExpectNoProblems();
}

TEST_F(PopupScreensTest, Rating) {
  engine::GameObject* go = Load("UI/EvaluateAlertUI/EvaluateCommentAlertUI");
  ASSERT_TRUE(go);
  // Four stars chosen.
  for (int k = 1; k <= 5; ++k) {
    engine::GameObject* star = Find(go, "SafeArea/Board/Stars/Star" + std::to_string(k));
    ASSERT_TRUE(star);
    Find(star, "on")->SetActive(k <= 4);
    Find(star, "off")->SetActive(k > 4);
  }
  Step();
  Shoot("rating");
  ExpectNoProblems();
}

TEST_F(PopupScreensTest, Feedback) {
  engine::GameObject* go = Load("UI/EvaluateAlertUI/EvaluateRoastAlertUI");
  ASSERT_TRUE(go);
  Find(go, "SafeArea/Board/ContentField")
      ->GetComponent<engine::InputField>()
      ->set_text("My daughter loves the bakery town!");
  // The form counts as it is typed into once opened; here it is only loaded.
  Find(go, "SafeArea/Board/Counter")->GetComponent<engine::Text>()->set_text("34/500");
  Step();
  Shoot("feedback");
  ExpectNoProblems();
}

TEST_F(PopupScreensTest, FamilyAppStrip) {
  ASSERT_TRUE(lobby_);
  engine::GameObject* place = Find(lobby_, "PlusAppList");
  ASSERT_TRUE(place);
  engine::GameObject* strip = Load("UI/LobbyUI/PlusAppList", place->transform());
  ASSERT_TRUE(strip);
  strip->SetActive(true);
  Step();
  engine::Transform* apps = Find(strip, "Band/ScrollView/Content/Apps")->transform();
  // Icons as the family-app list downloads them: the sample icons of the content server.
  const auto icons = art_testing::PaintRecipe(kSamples / "family_apps" / "icons.art.json");
  ASSERT_FALSE(icons.empty());
  const char* names[] = {"Tales", "Paint", "Music", "Sums", "Garden"};
  std::vector<std::unique_ptr<NV::GameLobby::PlusAppListCell>> cells;
  for (std::size_t i = 0; i < icons.size() && i < 5; ++i) {
    auto item = std::make_shared<NV::GameLobby::PlusVipManager::AppItem>();
    item->AppName = names[i];
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    std::string error;
    ASSERT_TRUE(texture->LoadImage(icons[i].second, false, &error)) << error;
    item->Sprite = engine::Sprite::Create(
        texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        {0.5f, 0.5f}, 100.0f);
    // Shown: the last app nearest the right edge.
    const float x = -(220.0f + 20.0f) * static_cast<float>(icons.size() - 1 - i) - 110.0f;
    cells.push_back(std::make_unique<NV::GameLobby::PlusAppListCell>(item, engine::Vector2{x, 0}, apps));
  }
  static_cast<engine::RectTransform*>(Find(strip, "Band/Arrow")->transform())->set_anchoredPosition({-7, 0});
  Step();
  Shoot("family_apps");
  ExpectNoProblems();
}

}  // namespace
