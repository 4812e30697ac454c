/*
 * Opens an SDL window, feeds its mouse events to the engine as touches and draws finished engine
 * frames into it. Open builds the SDL objects one after another inside Impl, which releases
 * whatever exists if a later step fails. Pump then drains the event queue and Present uploads and
 * draws a frame. The two are linked by must_present_: a size change or exposure seen in Pump makes
 * Present draw even an unchanged picture. scale_ is fixed at opening and converts both ways
 * between window and screen pixels.
 */
#include "platform/window/desktop_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/engine/media/texture2d.h"
#include "platform/engine/ui/input.h"

namespace window {

struct DesktopWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0;
  int texture_height = 0;
  // The pixels last sent, to leave out a frame that shows nothing new.
  std::vector<std::uint8_t> last{};

  // Runs for half-built windows too, hence the null checks. The order goes from dependent to
  // owner, and the final quit pairs with the init that Open does before it makes an Impl.
  ~Impl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

namespace {

// The largest scale at most 1 at which the screen fits the desktop's usable area, with a margin for the
// window's frame.
float FittingScale(int width, int height) {
  SDL_Rect usable{0, 0, 1280, 800};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
    usable = {0, 0, 1280, 800};
  // The tighter side decides: a 1170 x 2532 screen on a 1280 x 800 desktop gives min(1152 / 1170,
  // 720 / 2532), about 0.28.
  const float fit = std::min(static_cast<float>(usable.w) * 0.9f / static_cast<float>(width),
                             static_cast<float>(usable.h) * 0.9f / static_cast<float>(height));
  return std::clamp(fit, 0.1f, 1.0f);
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const DesktopWindowSettings& settings,
                                                   std::string& error) {
  // Checked before SDL starts, so there is nothing to undo, and FittingScale never divides by
  // zero.
  if (settings.screen_width <= 0 || settings.screen_height <= 0) {
    error = "the screen size must be positive";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video: ") + SDL_GetError();
    return nullptr;
  }
  // From here on an early return destroys impl, which also shuts the video subsystem down again.
  auto impl = std::make_unique<Impl>();
  const float scale =
      settings.scale > 0 ? settings.scale : FittingScale(settings.screen_width, settings.screen_height);
  const int w = std::max(1, static_cast<int>(std::lround(settings.screen_width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(settings.screen_height * scale)));
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
  impl->window =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (impl->window == nullptr) {
    error = std::string("no window: ") + SDL_GetError();
    return nullptr;
  }
  // The frames come ready from the software renderer: any SDL renderer only scales and shows them. Without
  // a display (the offscreen and dummy drivers of tests and benchmarks) SDL's own software renderer
  // serves, so that no GL driver is loaded for a window nobody sees.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const bool headless = driver == "offscreen" || driver == "dummy";
  if (!headless) impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
  // Also the fallback on a real display when the default renderer cannot be made.
  if (impl->renderer == nullptr) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (impl->renderer == nullptr) {
    error = std::string("no renderer: ") + SDL_GetError();
    return nullptr;
  }
  // SDL reads this hint when a texture is created, so it must be set before Present makes its
  // first one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl), scale));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl, float scale)
    : impl_(std::move(impl)), scale_(scale) {}

// Defined here because destroying impl_ needs the complete Impl type, which the header only
// declares.
DesktopWindow::~DesktopWindow() = default;

// Reads the window height on each call, so it follows resizes. At scale 0.5 in a window 400 high,
// pixel (0, 0) maps to (1, 799) and row 399 maps to a height of 1.
engine::Vector2 DesktopWindow::ToScreen(int x, int y) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  // Window rows count down from the top, screen rows up from the bottom; a pixel's centre is meant.
  return {(static_cast<float>(x) + 0.5f) / scale_, (static_cast<float>(h - y) - 0.5f) / scale_};
}

WindowEvents DesktopWindow::Pump() {
  WindowEvents seen;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        seen.quit = true;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            seen.quit = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // The inverse of ResizeScreen: 640 window pixels at scale 0.5 show 1280 screen pixels.
            // If several size changes are pending, the last one wins.
            const int w = std::max(1, static_cast<int>(std::lround(event.window.data1 / scale_)));
            const int h = std::max(1, static_cast<int>(std::lround(event.window.data2 / scale_)));
            seen.resized = engine::Vector2Int{w, h};
            must_present_ = true;
            break;
          }
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            seen.exposed = true;
            must_present_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // finger_down_ keeps touches paired: a second press while one is held begins nothing, and
        // a release without a press ends nothing.
        if (event.button.button == SDL_BUTTON_LEFT && !finger_down_) {
          finger_down_ = true;
          engine::Input::BeginTouch(0, ToScreen(event.button.x, event.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        // The mouse position is reported with or without a button held; the touch moves only
        // during a drag.
        engine::Input::MoveMouse(ToScreen(event.motion.x, event.motion.y));
        if (finger_down_) engine::Input::MoveTouch(0, ToScreen(event.motion.x, event.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && finger_down_) {
          finger_down_ = false;
          engine::Input::EndTouch(0);
        }
        break;
      case SDL_MOUSEWHEEL:
        engine::Input::ScrollMouse({static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)});
        break;
      default:
        break;
    }
  }
  // Taken from the window's state after the queue is empty, so it holds on calls that saw no
  // event.
  const Uint32 flags = SDL_GetWindowFlags(impl_->window);
  seen.minimized = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
  return seen;
}

bool DesktopWindow::Present(const engine::Texture2D& frame, std::string& error) {
  const std::span<const std::uint8_t> pixels = frame.GetRawTextureData();
  const int w = frame.width(), h = frame.height();
  // Four bytes per pixel. The upload below reads w * 4 * h bytes from this buffer, so a size that
  // disagrees is refused first.
  if (w <= 0 || h <= 0 || pixels.size() != static_cast<std::size_t>(w) * h * 4) {
    error = "the frame keeps no pixels";
    return false;
  }
  // Equal sizes are required before memcmp so that it stays inside both buffers. A skipped frame
  // counts as success but does not raise presented_.
  if (!must_present_ && impl_->last.size() == pixels.size() &&
      std::memcmp(impl_->last.data(), pixels.data(), pixels.size()) == 0)
    return true;
  // The texture is reused while the frame size stays the same. If creation fails the pointer is
  // left null, so the next call tries again.
  if (impl_->texture == nullptr || impl_->texture_width != w || impl_->texture_height != h) {
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    impl_->texture =
        SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (impl_->texture == nullptr) {
      error = std::string("no texture: ") + SDL_GetError();
      return false;
    }
    impl_->texture_width = w;
    impl_->texture_height = h;
  }
  if (SDL_UpdateTexture(impl_->texture, nullptr, pixels.data(), w * 4) != 0) {
    error = std::string("the frame could not be sent: ") + SDL_GetError();
    return false;
  }
  // The frame's rows start at the bottom.
  SDL_RenderClear(impl_->renderer);
  // Null rectangles stretch the whole texture over the whole window, whatever the two sizes are.
  SDL_RenderCopyEx(impl_->renderer, impl_->texture, nullptr, nullptr, 0, nullptr, SDL_FLIP_VERTICAL);
  SDL_RenderPresent(impl_->renderer);
  // Recorded only once the frame has gone out; after a failed upload must_present_ and last are
  // unchanged, so the same frame is tried again.
  impl_->last.assign(pixels.begin(), pixels.end());
  must_present_ = false;
  ++presented_;
  return true;
}

void DesktopWindow::ResizeScreen(int width, int height) {
  SDL_SetWindowSize(impl_->window, std::max(1, static_cast<int>(std::lround(width * scale_))),
                    std::max(1, static_cast<int>(std::lround(height * scale_))));
}

}  // namespace window
