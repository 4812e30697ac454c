#pragma once
// The pictures and taps a command line asks for, in every mode of the `lobby` program: a picture after a
// counted frame or when the run reaches a stage, and touches at given frames. The road's autopilot
// reports its stages here and takes its own pictures with `SavePicture`, so both go the same way.
//
// Frames are counted from the one in which the welcome screen is first up (frame 1). A tap at frame F
// puts the finger down for frame F and lifts it for frame F + 1. A picture asked for at frame F is taken
// after frame F; at a stage, when the stage is first reached. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/vector2.h"

namespace lobby_app {

// Draws the screen as it stands and writes it as a PNG at `path`; false (with a logged error) when it
// cannot be written. A line names the file and the frame.
bool SavePicture(const std::string& path);

struct PictureRequest {
  // A frame number ("12") or a stage name ("town").
  std::string at{};
  std::string path{};
  bool taken = false;
};

struct TapRequest {
  engine::Vector2 position{};
  int frame = 2;
};

class RunScript {
 public:
  // `--screenshot-at` values with the file of `--screenshot` (empty: "lobby-<at>.png" in `folder`); one
  // request keeps the file's name, several add "-<at>" before its extension.
  bool AddPictures(const std::vector<std::string>& at, const std::string& file, const std::string& folder,
                   std::string& error);
  // `--tap` values, "X,Y" or "X,Y@FRAME".
  bool AddTaps(const std::vector<std::string>& taps, std::string& error);

  // Between frames: `counted` frames have run since the welcome screen was up (0 before the first).
  void Between(int counted);
  // The run reached `stage`: its pictures are taken (once).
  void Stage(std::string_view stage);
  // The run ends: pictures still owed show where it ended.
  void Finish();

  const std::vector<PictureRequest>& pictures() const { return pictures_; }
  const std::vector<TapRequest>& taps() const { return taps_; }

 private:
  std::vector<PictureRequest> pictures_{};
  std::vector<TapRequest> taps_{};
};

// Reports the screens a run passes through when no autopilot does: "welcome", "loading", "lobby", "town"
// (a town runs), "home" (a lobby screen after a town). Call once after every frame.
class StageWatcher {
 public:
  // The stage reached by the frame just run, once per stage entry; empty otherwise.
  std::string Next();

 private:
  std::string last_{};
  bool visited_town_ = false;
};

}  // namespace lobby_app
