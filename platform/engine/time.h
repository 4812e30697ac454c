#pragma once
// Frame time. Game time advances by the real delta of each frame times `timeScale`; real time is read
// from the engine clock and is unaffected by the time scale. Values are frame-stamped except
// `realtimeSinceStartup`, which reads the clock when called.
namespace engine {

class Time {
 public:
  // Game seconds at the start of this frame, and the game delta of this frame.
  static float time();
  static double timeAsDouble();
  static float deltaTime();
  // Real seconds at the start of this frame since the engine started, and the real delta of this frame.
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  static float unscaledDeltaTime();
  // Real seconds since the engine started, read now.
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();

  static float timeScale();
  // Negative values are clamped to 0.
  static void set_timeScale(float scale);

  // Game seconds per fixed step (default 0.02); inside FixedUpdate `deltaTime` reads this value.
  static float fixedDeltaTime();
  static void set_fixedDeltaTime(float seconds);
  static float fixedTime();

  // Frames started so far; the first frame is 1.
  static int frameCount();
  // Game seconds since the last scene load completed.
  static float timeSinceLevelLoad();
  static bool inFixedTimeStep();
};

}  // namespace engine
