/*
 * Keeps the requested pictures and taps and carries them out as the caller reports progress.
 * AddPictures and AddTaps fill the lists first; then Between is called around the frames, Stage at
 * each stage and Finish at the end. The three share each picture's `taken` mark, so a request is
 * tried once. StageWatcher works apart from the lists, naming the stage from the objects that are
 * alive.
 */
#include "app/lobby_run_script.h"

#include <charconv>
#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/render/ui_renderer.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/input.h"
#include "shell/GameLobby.h"
#include "shell/LauncherUI.h"
#include "shell/LoadingUI.h"
#include "shell/LobbyUI.h"

namespace lobby_app {
namespace {

namespace fs = std::filesystem;

// `frame` may be written even when the result is false ("12a" leaves 12), so use it only after
// true.
bool IsFrameNumber(std::string_view text, int& frame) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frame);
  return ec == std::errc() && end == text.data() + text.size() && frame >= 1;
}

// A name that is safe as part of a file name: stage names are words, frames digits.
bool IsPlainWord(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

bool ReadFloat(std::string_view text, float& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The frame in the log line is the engine's own count, not the `counted` of Between.
bool SavePicture(const std::string& path) {
  if (!engine::UiRenderer().SaveScreenshot(path)) return false;
  engine::Debug::Log("lobby: screenshot of frame " + std::to_string(engine::Time::frameCount()) +
                     " saved to " + path);
  return true;
}

// Requests are appended one by one, so those before a refused point stay in the list.
bool RunScript::AddPictures(const std::vector<std::string>& at, const std::string& file,
                            const std::string& folder, std::string& error) {
  for (const std::string& point : at) {
    if (!IsPlainWord(point)) {
      error = "--screenshot-at takes a frame number or a stage name, not '" + point + "'";
      return false;
    }
    std::string path;
    if (file.empty()) {
      path = (fs::path(folder.empty() ? "." : folder) / ("lobby-" + point + ".png")).string();
    } else if (at.size() == 1) {
      path = file;
    } else {
      // "out/shot.png" with the points 12 and town gives out/shot-12.png and out/shot-town.png, so
      // the pictures do not overwrite each other.
      const fs::path f(file);
      path = (f.parent_path() / (f.stem().string() + "-" + point + f.extension().string())).string();
    }
    pictures_.push_back({.at = point, .path = path});
  }
  return true;
}

bool RunScript::AddTaps(const std::vector<std::string>& taps, std::string& error) {
  for (const std::string& text : taps) {
    std::string_view rest = text;
    TapRequest tap;
    if (const std::size_t at = rest.find('@'); at != std::string_view::npos) {
      // Frame 1 is the lowest because a finger goes down in the call before its frame, and the
      // first such call is Between(0).
      if (!IsFrameNumber(rest.substr(at + 1), tap.frame)) {
        error = "--tap takes X,Y@FRAME with a frame from 1, not '" + text + "'";
        return false;
      }
      rest = rest.substr(0, at);
    }
    // Without "@" the tap keeps its default frame, 2. "1,2,3" is refused, as the text after the
    // first comma must be one whole number.
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos || !ReadFloat(rest.substr(0, comma), tap.position.x) ||
        !ReadFloat(rest.substr(comma + 1), tap.position.y)) {
      error = "--tap takes X,Y or X,Y@FRAME, not '" + text + "'";
      return false;
    }
    taps_.push_back(tap);
  }
  return true;
}

// Must be called with every count in turn, since frames are matched by equality: a skipped count
// loses its pictures and touches.
void RunScript::Between(int counted) {
  for (PictureRequest& picture : pictures_) {
    int frame = 0;
    if (!picture.taken && IsFrameNumber(picture.at, frame) && frame == counted) {
      SavePicture(picture.path);
      // Marked even when saving failed, so Finish does not try it again.
      picture.taken = true;
    }
  }
  // Fingers of one frame go down in the order given; each one lifts before the next frame.
  for (std::size_t i = 0; i < taps_.size(); ++i) {
    // The index in the list is the finger's id, the same for down and up. A tap at frame 2 goes
    // down in Between(1) and lifts in Between(2).
    const int finger = static_cast<int>(i);
    if (counted + 1 == taps_[i].frame) engine::Input::BeginTouch(finger, taps_[i].position);
    if (counted == taps_[i].frame) engine::Input::EndTouch(finger);
  }
}

void RunScript::Stage(std::string_view stage) {
  for (PictureRequest& picture : pictures_)
    if (!picture.taken && picture.at == stage) {
      SavePicture(picture.path);
      picture.taken = true;
    }
}

// A picture asked for at frame 500 of a run that ends at 300 shows the last screen, under its
// usual name.
void RunScript::Finish() {
  for (PictureRequest& picture : pictures_)
    if (!picture.taken) {
      SavePicture(picture.path);
      picture.taken = true;
    }
}

// The order of the tests decides: a running town wins over any screen object that also exists.
// `visited_town_` is never reset, so every later lobby is "home".
std::string StageWatcher::Next() {
  std::string now;
  if (!NV::GameLobby::GameLobby::Instance().CurGameCode().empty()) {
    now = "town";
    visited_town_ = true;
  } else if (engine::Engine::FindObjectOfType<NV::GameLobby::LobbyUI>() != nullptr) {
    now = visited_town_ ? "home" : "lobby";
  } else if (engine::Engine::FindObjectOfType<NV::GameLobby::LoadingUI>() != nullptr) {
    now = "loading";
  } else if (engine::Engine::FindObjectOfType<NV::GameLobby::LauncherUI>() != nullptr) {
    now = "welcome";
  }
  if (now == last_) return {};
  // An empty stage is remembered too, so welcome, nothing, welcome reports "welcome" twice.
  last_ = now;
  return now;
}

}  // namespace lobby_app
