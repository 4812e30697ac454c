using System.Runtime.CompilerServices;

namespace Engine {
  // Frame time, as the engine stamps it at the start of each frame; seconds.
  public static class Time {
    // Game time (scaled), and the game time of this frame.
    public static float time { get { return Internal_GetTime(); } }
    public static float deltaTime { get { return Internal_GetDeltaTime(); } }
    // Real time since start-up, unaffected by the time scale.
    public static float unscaledTime { get { return Internal_GetUnscaledTime(); } }
    public static float unscaledDeltaTime { get { return Internal_GetUnscaledDeltaTime(); } }
    // Real time since start-up, read now.
    public static float realtimeSinceStartup { get { return Internal_GetRealtimeSinceStartup(); } }
    public static float timeSinceLevelLoad { get { return Internal_GetTimeSinceLevelLoad(); } }
    public static float fixedTime { get { return Internal_GetFixedTime(); } }
    public static int frameCount { get { return Internal_GetFrameCount(); } }

    // Negative values count as 0.
    public static float timeScale {
      get { return Internal_GetTimeScale(); }
      set { Internal_SetTimeScale(value); }
    }

    public static float fixedDeltaTime {
      get { return Internal_GetFixedDeltaTime(); }
      set { Internal_SetFixedDeltaTime(value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetTime();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetDeltaTime();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetUnscaledTime();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetUnscaledDeltaTime();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetRealtimeSinceStartup();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetTimeSinceLevelLoad();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetFixedTime();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetFrameCount();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetTimeScale();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTimeScale(float value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetFixedDeltaTime();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetFixedDeltaTime(float value);
  }
}
