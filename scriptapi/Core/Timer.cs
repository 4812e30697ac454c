using System;
using System.Runtime.CompilerServices;

namespace NV.Game.Core {
  // Delayed calls on game time. Pending calls belong to the current scene: a scene change drops them, and
  // so does the end of the town. Main thread only.
  public static class Timer {
    // Calls `func` once after `time` seconds of game time (never in the frame of the call).
    public static void Call(float time, Action func) {
      if (func == null) throw new ArgumentNullException("func");
      Internal_Call(time, func);
    }

    // The same as Call.
    public static void Wait(float wait, Action func) { Call(wait, func); }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Call(float time, Action func);
  }
}
