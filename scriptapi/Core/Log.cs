using System;
using System.Runtime.CompilerServices;

namespace NV.Game.Core {
  // The town's analytics face: Action sends an analytics event to the host; the text levels write
  // nothing. Main thread only.
  public static class Log {
    // Sends the event `id` with the attributes `data` (a JSON object's text; null or empty: none). Nothing
    // is sent for a null or empty `id`; attributes that are not JSON are refused with an error line.
    public static void Action(string id, string data) {
      if (string.IsNullOrEmpty(id)) return;
      Internal_Action(id, data ?? "");
    }

    public static void Debug(object message) {}
    public static void Warning(object message) {}
    public static void Error(object message) {}

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Action(string id, string data);
  }
}
