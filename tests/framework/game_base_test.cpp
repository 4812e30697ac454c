// The game skeleton: its driver object and settings, frames handed to the stage and the UI manager,
// pauses, quitting back to the manager, the shutdown, the frame-rate label and the log files.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <string>
#include <vector>

#include "framework/GameBase.h"
#include "framework/GameBehaviour.h"
#include "framework/GameStageBase.h"
#include "framework/MVCFacade.h"
#include "framework/MVCRegistration.h"
#include "framework/SingletonManager.h"
#include "framework/UIManager.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/scene.h"
#include "tests/common/log_capture.h"
#include "tests/framework/ui_panel_fixture.h"

namespace ui_framework_testing {
namespace {

using RLFramework::GameBase;
using RLFramework::GameBehaviour;
using RLFramework::IGameManager;
using testing_support::LogCapture;
using ReturnReason = RLFramework::IGameManager::ReturnReason;

// None and Normal are one value, so a check against either name cannot tell them apart.
static_assert(ReturnReason::None == ReturnReason::Normal);

// Takes the place of the host that a game returns to. Reasons are kept in order, and an empty list
// means the game never asked for the lobby.
class RecordingManager : public IGameManager {
 public:
  void SwitchToLobby(ReturnReason reason) override { lobbyReasons.push_back(reason); }
  void SwitchToGame(std::int32_t /*gameID*/) override {}
  std::vector<ReturnReason> lobbyReasons;
};

// Opens protected state of the game to the tests and counts the calls of OnGameStart.
class TestGame : public GameBase {
 public:
  using GameBase::GameBase;
  void OnGameStart() override { ++starts; }
  bool Ended() const { return m_isGameEnd; }
  bool OnGameEndFlag() const { return isOnGameEnd; }
  engine::SystemLanguage Language() const { return m_language; }
  int starts = 0;
};

// A stage that notes its hooks in a shared trace.
class NoteStage : public RLFramework::GameStageBase {
 public:
  // Holds the trace by reference. Tests pass the same trace that the panels write to, so the order
  // between stage and panel hooks can be checked.
  explicit NoteStage(Trace& trace) : trace_(trace) {}
  void Pause(bool p) { OnAppPause(p); }
  void OnAppPause(bool pause) override {
    trace_.push_back(pause ? "stage:Pause(True)" : "stage:Pause(False)");
  }

 protected:
  void OnInit() override { trace_.push_back("stage:OnInit"); }
  void OnInitialized() override { trace_.push_back("stage:OnInitialized"); }
  void OnUpdate(float /*deltaTime*/) override { trace_.push_back("stage:OnUpdate"); }
  void OnDestroy() override { trace_.push_back("stage:OnDestroy"); }
  Trace& trace_;
};

class GameBaseTest : public UIPanelTest {
 protected:
  // Both switches are static and would carry over into the next test. The game is deleted before
  // the base class takes down the surroundings it runs in.
  void TearDown() override {
    GameBase::EnableLogWritter = false;
    GameBehaviour::ShowFPS = false;
    game_.reset();
    UIPanelTest::TearDown();
  }

  TestGame& StartGame() {
    // The new game is constructed before the assignment deletes an old one, so a test that starts
    // a second game resets game_ first. The returned reference is valid until then.
    game_ = std::make_unique<TestGame>(&manager_);
    game_->Start();
    return *game_;
  }
  // Frames of the driver's own trace (panel updates) since the last call.
  Trace Frames(int frames) {
    trace_.clear();
    StepFrames(frames);
    return trace_;
  }

  RecordingManager manager_;
  std::unique_ptr<TestGame> game_;
};

TEST_F(GameBaseTest, StartMakesThePersistentDriverAndKeepsTheAppAwakeAndRunning) {
  // Turned off first, so that the true checked below can only come from Start.
  engine::Application::set_runInBackground(false);
  TestGame& game = StartGame();
  EXPECT_EQ(GameBase::Instance(), &game);
  EXPECT_EQ(game.Language(), engine::SystemLanguage::ChineseSimplified);
  EXPECT_EQ(game.starts, 1);
  EXPECT_EQ(game.FailureNum(), 0);
  EXPECT_TRUE(engine::Application::runInBackground());
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);

  engine::GameObject* main = GameBase::MainGameObj();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->name(), "MainGameObj");
  EXPECT_NE(main->GetComponent<GameBehaviour>(), nullptr);
  // Loading a scene removes ordinary objects. Two frames leave time for that, and the driver must
  // still be the same object afterwards.
  engine::SceneManager::LoadScene("Other");
  StepFrames(2);
  EXPECT_EQ(GameBase::MainGameObj(), main);
  EXPECT_TRUE(main->IsAlive());
}

TEST_F(GameBaseTest, EveryFrameUpdatesTheStageThenTheUIManagerUntilTheGameEnds) {
  TestGame& game = StartGame();
  Open<PanelA>("a");
  auto stage = std::make_shared<NoteStage>(trace_);
  game.SwitchStage(stage);
  // Two frames give two panel updates. Anything the stage noted while it was switched in is gone,
  // because Frames clears the trace first.
  EXPECT_EQ(Frames(2), (Trace{"a:Update", "a:Update"}));  // no routine: the stage never updates

  game.OnGameEnd();
  EXPECT_EQ(game.CurrentStage(), nullptr);
  EXPECT_TRUE(game.Ended());
  EXPECT_EQ(Frames(2), Trace{});
}

TEST_F(GameBaseTest, OnGameEndDestroysTheStageAndItsRegistrations) {
  TestGame& game = StartGame();
  int plays = 0;
  class Registering : public NoteStage {
   public:
    // plays is a reference to the test's own counter, so the count can still be read after the
    // stage is gone.
    Registering(Trace& trace, int& plays) : NoteStage(trace), plays_(plays) {}
    int Score() const { return 12; }
    void OnPlay(RLFramework::INotification& /*n*/) { ++plays_; }

   protected:
    void RegisterStageProxies() override {
      RLFramework::RegisterProxies(this, {{"Score", &Registering::Score}}, m_proxyNames);
    }
    void RegisterStageCommands() override {
      RLFramework::RegisterNotificationHandlers(this, {{"Play", &Registering::OnPlay}}, m_commandNames);
    }
    int& plays_;
  };
  auto first = std::make_shared<Registering>(trace_, plays);
  game.SwitchStage(first);
  EXPECT_EQ(RLFramework::MVCFacade::Instance().GetProxy<int>("Score"), 12);
  // The handler runs inside the call: plays is already 1 on the next line, with no frame stepped.
  RLFramework::MVCFacade::SendNotification("Play");
  EXPECT_EQ(plays, 1);

  // Switched out, the first stage is not destroyed: it still answers, and stays alive for it.
  game.SwitchStage(std::make_shared<NoteStage>(trace_));
  std::weak_ptr<Registering> watch = first;
  // Drops the test's own pointer. What still keeps the stage alive is its registrations, and the
  // checks below depend on that.
  first.reset();
  RLFramework::MVCFacade::SendNotification("Play");
  EXPECT_EQ(plays, 2);
  EXPECT_FALSE(watch.expired());

  trace_.clear();
  game.OnGameEnd();  // destroys the current (second) stage only
  EXPECT_EQ(trace_, Trace{"stage:OnDestroy"});
  // The temporary pointer from lock() keeps the stage alive until Destroy returns, although
  // Destroy removes the registrations that held it.
  watch.lock()->Destroy();
  EXPECT_FALSE(RLFramework::MVCFacade::Instance().HasProxy("Score"));
  // Sending a notification nobody handles any more is allowed and changes nothing, so plays stays
  // at 2.
  RLFramework::MVCFacade::SendNotification("Play");
  EXPECT_EQ(plays, 2);
}

TEST_F(GameBaseTest, PausesReachTheStageWithALogLine) {
  LogCapture log;
  TestGame& game = StartGame();
  Step();
  engine::Engine::Get().SendApplicationPause(true);  // no stage: nothing
  EXPECT_FALSE(log.Contains("Game:OnAppPause"));

  game.SwitchStage(std::make_shared<NoteStage>(trace_));
  trace_.clear();
  engine::Engine::Get().SendApplicationPause(true);
  engine::Engine::Get().SendApplicationPause(false);
  EXPECT_EQ(trace_, (Trace{"stage:Pause(True)", "stage:Pause(False)"}));
  EXPECT_EQ(log.Count("Game:OnAppPause-----------True"), 1);
  EXPECT_EQ(log.Count("Game:OnAppPause-----------False"), 1);
}

TEST_F(GameBaseTest, QuitGameEmptiesTheSceneClosesThePanelsAndReturnsUnlessPreventingIndulgence) {
  // Both cases run the same clean-up. They differ only in whether the manager hears the reason:
  // with true the list stays empty.
  struct Case {
    bool preventIndulge;
    std::vector<ReturnReason> returned;
  } cases[] = {{false, {ReturnReason::TodayLearned}}, {true, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preventIndulge);
    manager_.lobbyReasons.clear();
    TestGame& game = StartGame();
    Open<PanelA>("a");
    game.SwitchStage(std::make_shared<NoteStage>(trace_));
    // The Ref turns false once its object is destroyed. No frame is stepped before the check, so
    // QuitGame must remove the object at once.
    engine::Ref<engine::GameObject> sceneObject = engine::GameObject::Create("level");
    trace_.clear();

    game.QuitGame(ReturnReason::TodayLearned, c.preventIndulge);
    // The order is part of the check: the stage is destroyed before the panel goes through
    // Disappear, Close and Hide.
    EXPECT_EQ(trace_, (Trace{"stage:OnDestroy", "a:Disappear", "a:Close", "a:Hide"}));
    EXPECT_FALSE(sceneObject);
    EXPECT_TRUE(engine::IsAlive(GameBase::MainGameObj()));
    EXPECT_EQ(manager_.lobbyReasons, c.returned);
    game.Destroy();
    game_.reset();
    // Destroy released the singletons, so the UI manager is a fresh one and needs its factory
    // before the next pass can open a panel.
    RLFramework::UIManager::Instance().Init(std::make_unique<RLFramework::UGUIFactory>(), true);
  }
}

TEST_F(GameBaseTest, AStageCanQuitFromItsOwnUpdate) {
  // Quits while its own OnUpdate is still running, so the caller has to hold the stage until that
  // call returns.
  class Quitter : public NoteStage {
   public:
    using NoteStage::NoteStage;

   protected:
    void OnInit() override {
      // A stage without a start routine is never updated, so this one gets a routine that ends at
      // once. The trace is a parameter and not a capture, because the lambda object is gone before
      // the coroutine runs on.
      m_initFunc = [](Trace&) -> engine::Routine { co_return; }(trace_).TakeBody();
    }
    void OnUpdate(float /*deltaTime*/) override { OnQuit(); }
  };
  TestGame& game = StartGame();
  // The inner block drops the test's own pointer, so an expired watch shows that the game has let
  // go of the stage too.
  std::weak_ptr<Quitter> watch;
  {
    auto stage = std::make_shared<Quitter>(trace_);
    watch = stage;
    game.SwitchStage(stage);
  }
  StepFrames(2);  // initialised, then updated: it quits
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(game.Ended());
  // OnQuit was called without a reason, and the manager receives None.
  EXPECT_EQ(manager_.lobbyReasons, std::vector<ReturnReason>{ReturnReason::None});
}

TEST_F(GameBaseTest, DestroyForgetsTheGameAndReleasesEverySingleton) {
  TestGame& game = StartGame();
  // An own handle is needed, since GameBase::MainGameObj() already returns null after Destroy
  // while the object itself lives one more frame.
  engine::Ref<engine::GameObject> main = GameBase::MainGameObj();
  // Asking for the facade makes sure a singleton exists, so that the count of 0 after Destroy
  // means something.
  RLFramework::MVCFacade::Instance();
  ASSERT_GT(RLFramework::SingletonManager::Count(), 0u);

  game.Destroy();
  EXPECT_EQ(GameBase::Instance(), nullptr);
  EXPECT_EQ(GameBase::MainGameObj(), nullptr);
  EXPECT_EQ(RLFramework::SingletonManager::Count(), 0u);
  EXPECT_FALSE(game.OnGameEndFlag());
  Step();  // the driver's last frame hands nothing on; then its object goes
  EXPECT_FALSE(main);
  // The game object outlives its Destroy here, because game_ still owns it. Starting a routine
  // then gives back an empty handle.
  EXPECT_EQ(game.StartCoroutine([]() -> engine::Routine { co_return; }()), engine::Coroutine{});
  RLFramework::UIManager::Instance().Init(std::make_unique<RLFramework::UGUIFactory>(), true);
}

TEST_F(GameBaseTest, TheDriverRunsTheGamesRoutines) {
  TestGame& game = StartGame();
  int steps = 0;
  // The routine runs up to its first co_await inside StartCoroutine, so steps is 1 before any
  // frame. The counter is passed as a parameter, because a capture would die with the temporary
  // lambda.
  game.StartCoroutine([](int& n) -> engine::Routine {
    ++n;
    co_await engine::WaitForNextFrame{};
    ++n;
  }(steps));
  EXPECT_EQ(steps, 1);
  Step();
  EXPECT_EQ(steps, 2);
}

TEST_F(GameBaseTest, TheFrameRateCountsHalfSecondWindowsAndIsDrawnWhenShown) {
  StartGame();
  auto* driver = GameBase::MainGameObj()->GetComponent<GameBehaviour>();
  Step();  // the first frame takes no time: one frame in no time reads as 0, not as a division by zero
  EXPECT_EQ(driver->FpsText(), "FPS: 0.00");
  StepFrames(4, 0.1);
  // The frame without time counts as well: 1 + 4 = 5 frames in 0.4 s give 12.50.
  EXPECT_EQ(driver->FpsText(), "FPS: 12.50");
  Step(0.1);  // the window reaches 0.5 s and starts again
  EXPECT_EQ(driver->FpsText(), "FPS: 0.00");
  StepFrames(4, 0.05);
  // The new window starts from nothing: 4 frames in 0.2 s give 20.00.
  EXPECT_EQ(driver->FpsText(), "FPS: 20.00");

  engine::UiRenderer renderer;
  auto redIn = [&](int x0, int x1, int yTop0, int yTop1) {
    const auto picture = renderer.Render();
    int red = 0;
    // Picture rows count from the bottom while the arguments count from the top. In a picture of
    // height H, the band 80 to 130 covers rows H - 130 to H - 81.
    for (int y = picture->height() - yTop1; y < picture->height() - yTop0; ++y)
      for (int x = x0; x < x1; ++x) {
        const engine::Color32 c = picture->GetPixel32(x, y);
        // Adds 1 for a clearly red pixel. Softened glyph edges may miss the limits, so the test
        // asks for more than 500 pixels and not for an exact number.
        red += c.r > 200 && c.g < 60 && c.b < 60;
      }
    return red;
  };
  // Without this zero, red from something else could pass for the label later.
  EXPECT_EQ(redIn(0, 520, 0, 300), 0);
  GameBehaviour::ShowFPS = true;
  Step(0.05);
  // Size-40 text starting at (10, 80) from the top-left corner.
  EXPECT_GT(redIn(10, 510, 80, 130), 500);
  // Nothing may be drawn left of x = 10 or above y = 80, which pins the label's corner. Counts are
  // never negative, so a sum of 0 means both areas are empty.
  EXPECT_EQ(redIn(0, 10, 0, 300) + redIn(10, 510, 0, 80), 0);
}

// ---- Log files.

// `text` with every "MM/dd/yyyy HH:mm:ss" replaced by "<time>".
std::string MaskTimes(const std::string& text) {
  // A 0 in the shape stands for any digit, and the other characters must match exactly. The values
  // are not checked, so 99/99/9999 99:99:99 would match too.
  static constexpr std::string_view kShape = "00/00/0000 00:00:00";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // Fewer than 19 characters left cannot match. This also keeps text[i + k] inside the string.
    bool match = i + kShape.size() <= text.size();
    for (std::size_t k = 0; match && k < kShape.size(); ++k)
      match = kShape[k] == '0' ? std::isdigit(static_cast<unsigned char>(text[i + k])) != 0
                               : text[i + k] == kShape[k];
    if (match) {
      out += "<time>";
      i += kShape.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

class GameLogFileTest : public GameBaseTest {
 protected:
  std::filesystem::path Folder() const {
    return std::filesystem::path(engine::Application::temporaryCachePath()) / "DefaultGame";
  }
  std::string Read(const std::string& file) const {
    // A file that cannot be opened reads as an empty string, just like an empty file, so tests
    // that care about the difference check exists() as well.
    std::ifstream in(Folder() / file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(GameLogFileTest, EveryLogLineGoesToAllLogAndToItsTypesFile) {
  std::filesystem::create_directories(Folder());
  // Old text that must be gone later: starting the game has to empty the file, not append to it.
  std::ofstream(Folder() / "Warning.log") << "from an earlier run\n";
  // Set before StartGame, because the files and the listener are made during the start.
  GameBase::EnableLogWritter = true;
  TestGame& game = StartGame();
  engine::Debug::LogWarning("careful");
  engine::Debug::Write(engine::LogType::Error, "broken", "at Stage.Update");

  // An entry is time and message, then the stack text on its own line, then 69 underscores.
  // LogWarning brings no stack text, which leaves the empty line after "careful".
  const std::string bar = std::string(69, '_') + "\n";
  // Read while the game is still running, so entries must reach the file as they are logged and
  // not when it is closed.
  EXPECT_EQ(MaskTimes(Read("Warning.log")), "<time>:careful\n\n" + bar);
  EXPECT_EQ(MaskTimes(Read("Error.log")), "<time>:broken\nat Stage.Update\n" + bar);
  EXPECT_EQ(MaskTimes(Read("All.log")),
            "Warning:<time>:careful\n\n" + bar + "Error:<time>:broken\nat Stage.Update\n" + bar);
  // The files of the other types are made at the start too and stay empty, so starting the game
  // must not log through them.
  for (const char* untouched : {"Assert.log", "Log.log", "Exception.log"}) {
    EXPECT_TRUE(std::filesystem::exists(Folder() / untouched)) << untouched;
    EXPECT_EQ(Read(untouched), "") << untouched;
  }

  game.Destroy();
  engine::Debug::LogWarning("after the game");
  EXPECT_EQ(Read("All.log").find("after the game"), std::string::npos);
  RLFramework::UIManager::Instance().Init(std::make_unique<RLFramework::UGUIFactory>(), true);
}

TEST_F(GameLogFileTest, WithoutTheSwitchNoFilesAndAGameDeletedWithoutDestroyStopsWriting) {
  StartGame();
  EXPECT_FALSE(std::filesystem::exists(Folder()));
  // Deleted without Destroy. The destructor has to detach the log listener, or the next log line
  // would call into a deleted game.
  game_.reset();

  GameBase::EnableLogWritter = true;
  StartGame();
  game_.reset();  // its listener goes with it
  engine::Debug::LogWarning("nobody listens");
  EXPECT_EQ(Read("All.log"), "");
}

TEST_F(GameLogFileTest, AFolderThatCannotBeMadeIsReportedAndTheGameStillStarts) {
  // The folder's place is taken by a file.
  std::filesystem::create_directories(Folder().parent_path());
  // A plain file under the folder's name makes creating the folder fail, and with it the opening
  // of the log files inside.
  std::ofstream(Folder()) << "not a folder";
  // Created before the start, because the failure is reported during it.
  LogCapture log;
  GameBase::EnableLogWritter = true;
  TestGame& game = StartGame();
  EXPECT_EQ(game.starts, 1);
  EXPECT_TRUE(log.Contains("log folder"));
  EXPECT_TRUE(log.Contains("All.log not opened"));
  // Logging has to go on working although no log file could be opened.
  engine::Debug::Log("still fine");
  Step();
}

}  // namespace
}  // namespace ui_framework_testing
