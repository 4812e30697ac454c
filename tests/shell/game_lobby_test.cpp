// The lobby/town switch in a started app: the first lobby entry, a town's start and its "gohome" (the
// time scale, the lobby screen's arguments, the clean-up one frame later, the play time for the rating
// rules), a failed load, and saving a town's picture with and without the photo permission.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Msg.h"
#include "core/MsgHandler.h"
#include "core/MsgType.h"
#include "core/Res.h"
#include "framework/IUIPanel.h"
#include "lobby/GeneralToastUI.h"
#include "parents/GuideUserCommentDataManager.h"
#include "parents/detail/UserCommentRules.h"
#include "platform/engine/math/color.h"
#include "platform/engine/md5.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/time.h"
#include "platform/host/responder.h"
#include "script/ILGlobal.h"
#include "shell/GameLobby.h"
#include "tests/shell/shell_fixture.h"
#include "towns/ClientAssetsManager.h"

namespace {

namespace fs = std::filesystem;
using NV::Game::Core::Msg;
using NV::Game::Core::MsgHandler;
using NV::Game::Core::MsgType;
using NV::GameLobby::GameLobby;

constexpr const char* kTown = "town_meadow";
constexpr const char* kTownMessage = "town_meadow_score";

// One opening of the lobby screen: [from, town code].
struct Opening {
  int from = 0;
  std::string code;
};

class GameLobbyTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_NE(StartApp(), nullptr);
    StepFrames(2);  // the launch view's answer: the rating rules have started
    GameLobby::Instance().SetLobbyScreenOpener([this](const RLFramework::UIArgs& args) {
      openings.push_back({std::any_cast<int>(args.at(0)), std::any_cast<std::string>(args.at(1))});
      return true;
    });
  }

  // The first lobby entry and the frame after it.
  void EnterLobby() {
    ASSERT_TRUE(GameLobby::Instance().SwitchToLobby(GameLobby::kFromLaunch));
    Step();
  }
  // A town as the loader leaves it: its own message on the bus and a bundle in the cache.
  void StartTown() {
    Msg::getInstance().AddMsgListener(kTownMessage, MsgHandler::Make([](int) {}));
    NV::Game::Core::Res::abCache["town.ab"] = nullptr;
    GameLobby::Instance().SwitchToGame(true, kTown);
  }
  static void GoHome() { Msg::getInstance().TriggerMsg(MsgType::HOME, std::string("")); }
  static double PlayTimeRecorded() {
    const auto data = NV::GameLobby::GuideUserCommentDataManager::GetCurrentRule().GetSaveData();
    return data ? data->value("userPlayTime", 0.0) : 0.0;
  }

  std::vector<Opening> openings;
};

TEST_F(GameLobbyTest, TheTownMessagesFindNoLobbyHandlerBeforeTheFrameAfterTheFirstEntry) {
  EXPECT_FALSE(Msg::getInstance().ContainsMsg(MsgType::HOME));
  ASSERT_TRUE(GameLobby::Instance().SwitchToLobby(GameLobby::kFromLaunch));
  EXPECT_FALSE(Msg::getInstance().ContainsMsg(MsgType::HOME));
  EXPECT_FALSE(Msg::getInstance().ContainsMsg(MsgType::SAVE_IMAGE));
  ASSERT_EQ(openings.size(), 1u);
  EXPECT_EQ(openings[0].from, 1);
  EXPECT_EQ(openings[0].code, "");
  Step();
  EXPECT_TRUE(Msg::getInstance().ContainsMsg(MsgType::HOME));
  EXPECT_TRUE(Msg::getInstance().ContainsMsg(MsgType::SAVE_IMAGE));
}

TEST_F(GameLobbyTest, GohomeBringsTheChildBackAtNormalSpeedAndTheNextFrameClearsTheTown) {
  EnterLobby();
  StartTown();
  EXPECT_EQ(GameLobby::Instance().CurGameCode(), kTown);
  engine::Time::set_timeScale(0.0f);
  GoHome();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  ASSERT_EQ(openings.size(), 2u);
  EXPECT_EQ(openings[1].from, 2);
  EXPECT_EQ(openings[1].code, kTown);
  EXPECT_EQ(GameLobby::Instance().CurGameCode(), "");

  Step();
  EXPECT_FALSE(Msg::getInstance().ContainsMsg(kTownMessage));
  EXPECT_EQ(NV::Plugin::IL::ILGlobal::AssemblyStream(), nullptr);
  EXPECT_TRUE(NV::Game::Core::Res::abCache.empty());
  EXPECT_TRUE(Msg::getInstance().ContainsMsg(MsgType::HOME));

  // One handler each after the clean-up, and a second "gohome" with no town running does nothing.
  GoHome();
  EXPECT_EQ(openings.size(), 2u);
  StartTown();
  GoHome();
  EXPECT_EQ(openings.size(), 3u);
}

TEST_F(GameLobbyTest, TheRatingRulesLearnTheGameSecondsPlayed) {
  EnterLobby();
  const double before = PlayTimeRecorded();
  StartTown();
  StepFrames(30, 1.0);
  GoHome();
  EXPECT_NEAR(PlayTimeRecorded() - before, 30.0, 0.1);
  // An entry without a town counts nothing.
  Step();
  const double after = PlayTimeRecorded();
  ASSERT_TRUE(GameLobby::Instance().SwitchToLobby(GameLobby::kFromLaunch));
  EXPECT_EQ(PlayTimeRecorded(), after);
}

TEST_F(GameLobbyTest, AFailedLoadShowsTheToastAndClearsWhatTheLoadLeft) {
  EnterLobby();
  Msg::getInstance().AddMsgListener(kTownMessage, MsgHandler::Make([](int) {}));
  NV::Game::Core::Res::abCache["town.ab"] = nullptr;
  GameLobby::Instance().SwitchToGame(false, kTown);
  EXPECT_EQ(GameLobby::Instance().CurGameCode(), "");
  EXPECT_TRUE(NV::GameLobby::ClientAssetsManager::Instance().IsToastShown());
  auto toasts = engine::Engine::FindObjectsOfType<NV::GameLobby::GeneralToastUI>();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0]->WarningText(), "Oops, something went wrong.");
  EXPECT_EQ(toasts[0]->ButtonText(), "OK");

  Step();
  EXPECT_FALSE(Msg::getInstance().ContainsMsg(kTownMessage));
  EXPECT_TRUE(NV::Game::Core::Res::abCache.empty());
  // The lobby still hears the next town.
  EXPECT_TRUE(Msg::getInstance().ContainsMsg(MsgType::HOME));
  EXPECT_TRUE(Msg::getInstance().ContainsMsg(MsgType::SAVE_IMAGE));
}

// ---------------------------------------------------------------------------------------------------
// Saving a town's picture

struct PhotoCase {
  const char* name;
  int status;  // the host's photo permission
  bool saved;
};

class SaveImageTest : public GameLobbyTest, public testing::WithParamInterface<PhotoCase> {
 protected:
  void SetUp() override {
    GameLobbyTest::SetUp();
    const int status = GetParam().status;
    host().SetResponder("authorization_status_for_photo",
                        [status](host::SimulatedHost&, const host::HostCall&) {
                          return host::Reply{.sync = host::ValueReply(std::to_string(status))};
                        });
    EnterLobby();
  }
  static std::vector<fs::path> Pictures() {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(engine::Application::temporaryCachePath(), ec))
      if (entry.path().extension() == ".jpg" || entry.path().extension() == ".tmp")
        found.push_back(entry.path());
    return found;
  }
  void Save(engine::Texture2D& picture) {
    Msg::getInstance().TriggerMsg(MsgType::SAVE_IMAGE, &picture);
    StepFrames(3);
  }
};

TEST_P(SaveImageTest, ThePictureIsWrittenAndHandedOverOnlyWithThePermission) {
  engine::Texture2D picture(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) picture.SetPixel(x, y, engine::Color(x / 8.0f, y / 8.0f, 0.5f, 1.0f));
  picture.Apply();
  Save(picture);
  Save(picture);

  const std::vector<fs::path> files = Pictures();
  const std::vector<host::CallRecord> sent = host().CallsTo("save_image");
  if (!GetParam().saved) {
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(sent.empty());
    return;
  }
  // The same picture twice: one file, named by the digest of its JPG bytes, handed over each time.
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  const std::vector<std::uint8_t> jpg = picture.EncodeToJPG();
  EXPECT_EQ(
      name,
      engine::Md5HexUpper(std::string_view(reinterpret_cast<const char*>(jpg.data()), jpg.size())) + ".jpg");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(sent[0].paramStr), nlohmann::json::array({files[0].string()}));
}

INSTANTIATE_TEST_SUITE_P(Permission, SaveImageTest,
                         testing::Values(PhotoCase{"Authorized", 3, true}, PhotoCase{"Denied", 2, false}),
                         [](const testing::TestParamInfo<PhotoCase>& info) { return info.param.name; });

}  // namespace
