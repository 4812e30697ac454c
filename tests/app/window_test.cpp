// The desktop window and the sound output under SDL's offscreen video and dummy audio drivers: frames are
// shown and an unchanged one is not sent again, the mouse reaches the welcome screen as a finger on its
// play button, a resize re-fits an open panel through the host's "ScreenSizeChanged", and sounds are
// mixed at the gain of their source's mixer group.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/lobby_screen.h"
#include "lobby/BridgeSlots.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_mixer.h"
#include "platform/engine/media/audio_output.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/window/desktop_window.h"
#include "platform/window/sdl_audio_output.h"
#include "shell/LauncherUI.h"
#include "shell/LoadingUI.h"
#include "tests/shell/screens_fixture.h"

namespace {

using NV::GameLobby::LauncherUI;
using NV::GameLobby::LoadingUI;

constexpr float kScale = 0.25f;

class WindowTest : public shell_testing::ScreensTest {
 protected:
  void SetUp() override {
    // The offscreen driver, as a display-less machine runs the window; under AddressSanitizer the dummy
    // one, since the offscreen driver opens the system's EGL, whose libraries leave allocations behind
    // when they are unloaded.
#if defined(__SANITIZE_ADDRESS__)
    setenv("SDL_VIDEODRIVER", "dummy", 1);
#else
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
#endif
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ScreensTest::SetUp();
    // Host messages reach the lobby's notifications as start-up connects them.
    NV::GameLobby::ConnectBridgeSlots();
    std::string error;
    window_ = window::DesktopWindow::Open(
        {.screen_width = engine::Screen::width(), .screen_height = engine::Screen::height(), .scale = kScale},
        error);
    ASSERT_NE(window_, nullptr) << error;
  }
  void TearDown() override {
    window_.reset();
    ScreensTest::TearDown();
  }

  // Pushes `event` for the window and reads it back as the program does.
  window::WindowEvents Deliver(SDL_Event event) {
    EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    return window_->Pump();
  }
  static SDL_Event Mouse(Uint32 type, engine::Vector2 screen_point) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Window rows count from the top.
    e.button.x = static_cast<int>(screen_point.x * kScale);
    e.button.y =
        static_cast<int>(static_cast<float>(engine::Screen::height()) * kScale - screen_point.y * kScale);
    return e;
  }
  static SDL_Event Resized(int width, int height) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    return e;
  }
  // One frame as the program runs it: events, the frame, the picture.
  void Frame(double seconds = 1.0 / 60.0) {
    window_->Pump();
    Step(seconds);
    std::string error;
    ASSERT_TRUE(window_->Present(*renderer_.Render(), error)) << error;
  }

  std::unique_ptr<window::DesktopWindow> window_;
  engine::UiRenderer renderer_{};
};

TEST_F(WindowTest, FramesAreShownAndAnUnchangedFrameIsNotSentAgain) {
  ASSERT_NE(Open<LauncherUI>(), nullptr);
  for (int i = 0; i < 12; ++i) Frame(0.1);
  // The welcome plays while the frames run: at least its first picture and one that moved are shown,
  // never more than one a frame.
  EXPECT_GE(window_->presentedFrames(), 2);
  EXPECT_LE(window_->presentedFrames(), 12);

  const std::shared_ptr<engine::Texture2D> still = renderer_.Render();
  std::string error;
  ASSERT_TRUE(window_->Present(*still, error)) << error;
  const int shown = window_->presentedFrames();
  ASSERT_TRUE(window_->Present(*still, error));
  EXPECT_EQ(window_->presentedFrames(), shown) << "the same picture again is left out";
  // Uncovered, the window needs its picture again.
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  EXPECT_TRUE(Deliver(exposed).exposed);
  ASSERT_TRUE(window_->Present(*still, error));
  EXPECT_EQ(window_->presentedFrames(), shown + 1);
  // One pixel changed is a new picture.
  engine::Texture2D changed(still->width(), still->height());
  changed.SetPixels32(still->GetPixels32());
  changed.SetPixel(10, 10, engine::Color::red());
  changed.Apply(false);
  ASSERT_TRUE(window_->Present(changed, error));
  EXPECT_EQ(window_->presentedFrames(), shown + 2);
}

TEST_F(WindowTest, AMousePressAndReleaseOnThePlayButtonIsATapThatOpensTheLoadingScreen) {
  LauncherUI* welcome = Open<LauncherUI>();
  ASSERT_NE(welcome, nullptr);
  for (int i = 0; i < 100 && EventCount("town_show_welcome_end") == 0; ++i) Step(0.05);
  Run(1.0);  // the play button's own entrance
  auto* play = Field<engine::Button>(*welcome, "BtnSpine");
  ASSERT_NE(play, nullptr);
  const engine::Vector2 centre = CentreOf(play);

  Deliver(Mouse(SDL_MOUSEBUTTONDOWN, centre));
  Step();
  ASSERT_EQ(engine::Input::touchCount(), 1);
  const engine::Touch touch = engine::Input::GetTouch(0);
  EXPECT_EQ(touch.phase, engine::TouchPhase::Began);
  // The window's pixel maps back to the screen within one window pixel.
  EXPECT_NEAR(touch.position.x, centre.x, 1 / kScale + 1);
  EXPECT_NEAR(touch.position.y, centre.y, 1 / kScale + 1);
  EXPECT_EQ(engine::UiDriver::HitAt(touch.position)->transform()->IsChildOf(play->transform()), true);
  Deliver(Mouse(SDL_MOUSEBUTTONUP, centre));
  Step();
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
  Run(0.5);
  EXPECT_EQ(OnBase<LoadingUI>().size(), 1u);
  EXPECT_EQ(OnBase<LauncherUI>().size(), 0u);
}

TEST_F(WindowTest, ADragMovesTheFingerAndTheWheelScrolls) {
  const engine::Vector2 from{400, 400}, to{1200, 400};
  Deliver(Mouse(SDL_MOUSEBUTTONDOWN, from));
  Step();
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.state = SDL_BUTTON_LMASK;
  motion.motion.x = static_cast<int>(to.x * kScale);
  motion.motion.y = static_cast<int>(static_cast<float>(engine::Screen::height()) * kScale - to.y * kScale);
  Deliver(motion);
  Step();
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_NEAR(engine::Input::GetTouch(0).position.x, to.x, 1 / kScale + 1);
  EXPECT_NEAR(engine::Input::GetTouch(0).rawPosition.x, from.x, 1 / kScale + 1);
  Deliver(Mouse(SDL_MOUSEBUTTONUP, to));
  Step();
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
  Step();
  EXPECT_EQ(engine::Input::touchCount(), 0);
  // A release without a press (the press went to another window) is no touch.
  Deliver(Mouse(SDL_MOUSEBUTTONUP, to));
  Step();
  EXPECT_EQ(engine::Input::touchCount(), 0);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  Deliver(wheel);
  Step();
  EXPECT_EQ(engine::Input::mouseScrollDelta().y, 2.0f);
}

TEST_F(WindowTest, AResizeChangesTheScreenAndReFitsTheOpenPanel) {
  LauncherUI* welcome = Open<LauncherUI>();
  ASSERT_NE(welcome, nullptr);
  auto* rect = welcome->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);
  const engine::Vector2 before = rect->sizeDelta();
  ASSERT_NEAR(before.x / before.y, 2494.0f / 1536.0f, 0.01f);

  // A tablet's shape, with a notch's inset on the left.
  const window::WindowEvents events = Deliver(Resized(512, 384));
  ASSERT_TRUE(events.resized.has_value());
  EXPECT_EQ(events.resized->x, 2048);
  EXPECT_EQ(events.resized->y, 1536);
  const lobby_app::DeviceScreen device{.left = 100, .bottom = 40};
  ASSERT_TRUE(lobby_app::ResizeLobbyScreen(events.resized->x, events.resized->y, device, &host()));
  EXPECT_FALSE(lobby_app::ResizeLobbyScreen(2048, 1536, device, &host())) << "the same size is no change";
  host().Flush();
  StepFrames(2);

  EXPECT_EQ(engine::Screen::width(), 2048);
  EXPECT_EQ(engine::Screen::height(), 1536);
  const engine::Rect safe = engine::Screen::safeArea();
  EXPECT_EQ((std::vector{safe.x, safe.y, safe.width, safe.height}),
            (std::vector{100.0f, 40.0f, 1948.0f, 1496.0f}));
  const engine::Vector2 after = rect->sizeDelta();
  EXPECT_NEAR(after.x / after.y, 2048.0f / 1536.0f, 0.01f) << after.x << " x " << after.y;
}

TEST_F(WindowTest, ClosingTheWindowOrQuittingIsReportedAsAQuit) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event moved{};
  moved.type = SDL_WINDOWEVENT;
  moved.window.event = SDL_WINDOWEVENT_MOVED;
  EXPECT_TRUE(Deliver(close).quit);
  EXPECT_TRUE(Deliver(quit).quit);
  EXPECT_FALSE(Deliver(moved).quit);
  EXPECT_FALSE(window_->Pump().quit) << "a quit is reported once";
}

TEST_F(WindowTest, SoundsAreMixedAtTheirGroupsGainAndStopWithTheirSource) {
  std::string error;
  std::shared_ptr<window::SdlAudioOutput> output = window::SdlAudioOutput::Open(error);
  ASSERT_NE(output, nullptr) << error;
  engine::AudioOutput::Install(output);
  const int rate = output->deviceRate();
  auto clip = engine::AudioClip::Create("tone", rate, 1, rate);
  ASSERT_NE(clip, nullptr);
  ASSERT_TRUE(clip->SetData(std::vector<float>(static_cast<std::size_t>(rate), 0.5f), 0));
  auto mixer = engine::AudioMixer::Create("Main",
                                          {.groups = {{.path = "Master/Effect"}},
                                           .exposed = {{.name = "EffectVolume", .group = "Master/Effect"}}},
                                          error);
  ASSERT_NE(mixer, nullptr) << error;

  engine::GameObject* object = engine::GameObject::Create("Speaker");
  auto source = object->AddComponent<engine::AudioSource>();
  source->set_clip(clip);
  source->set_outputAudioMixerGroup(mixer->FindMatchingGroups("Effect").front());
  source->Play();
  Step();
  ASSERT_EQ(output->voiceCount(), 1);
  std::vector<float> mixed(512);
  auto level = [&] {
    output->MixForTest(mixed.data(), 256);
    return mixed[100];
  };
  EXPECT_NEAR(level(), 0.5f, 1e-3f);
  // Both channels carry the mono clip.
  EXPECT_NEAR(mixed[101], 0.5f, 1e-3f);
  mixer->SetFloat("EffectVolume", -6.0206f);
  Step();
  EXPECT_NEAR(level(), 0.25f, 2e-3f);
  mixer->SetFloat("EffectVolume", engine::AudioMixerGroup::kSilentDb);
  Step();
  EXPECT_NEAR(level(), 0.0f, 1e-6f);

  source->Stop();
  Step();
  EXPECT_EQ(output->voiceCount(), 0);
  engine::AudioOutput::Install(nullptr);
}

}  // namespace
