#pragma once
// Facts about the running application: platform, folders, screen.
#include <string>

#include "platform/engine/event.h"
#include "platform/engine/math/rect.h"

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, Desktop };

// The language the device's user has chosen.
enum class SystemLanguage {
  Unknown,
  English,
  ChineseSimplified,
  ChineseTraditional,
  Japanese,
  Korean,
  French,
  German,
  Spanish,
  Portuguese,
  Russian,
  Arabic,
};

class Application {
 public:
  static RuntimePlatform platform();
  static void set_platform(RuntimePlatform p);
  static bool isMobilePlatform();
  // Writable folder that survives restarts.
  static const std::string& persistentDataPath();
  // The packaged app resources (read-only).
  static const std::string& streamingAssetsPath();
  // Scratch folder.
  static const std::string& temporaryCachePath();
  static bool isPlaying();
  static bool isFocused();
  // The device's language: English until the player (or a test) sets what the device reports.
  static SystemLanguage systemLanguage();
  static void set_systemLanguage(SystemLanguage language);
  // Whether the app wants to keep running frames while it is not in front; false by default. The engine
  // runs a frame whenever its owner calls `Engine::RunFrame` and has no loop of its own to stop, so it only
  // keeps the wish: a player that runs frames from a window reads it when the window loses focus.
  static bool runInBackground();
  static void set_runInBackground(bool run);
  // Runs OnApplicationQuit on every live component and stops the frame loop's owner (`Engine::quitRequested`).
  static void Quit();
};

class Screen {
 public:
  static int width();
  static int height();
  // In pixels, origin bottom-left.
  static Rect safeArea();
  static float dpi();
  // Sets the screen (tests and the desktop player).
  static void SetResolution(int width, int height);
  static void SetSafeArea(const Rect& area);
  // The engine's sleep setting: -1 never sleep, -2 the system setting.
  static int sleepTimeout();
  static void set_sleepTimeout(int value);
};

namespace SleepTimeout {
constexpr int NeverSleep = -1;
constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

}  // namespace engine
