using System;
using System.Runtime.CompilerServices;

namespace NV.Game.Core {
  // The lobby's own logger, for the lobby's classes in this assembly (the CSV tables, the regular
  // expression helpers): lines reach the engine log only while the lobby's log switch is on.
  internal static class NVLog {
    const int kInfo = 0, kWarning = 1, kError = 2;

    public static void Print(object s) { Internal_Write(kInfo, Text(s)); }
    public static void Warning(object s) { Internal_Write(kWarning, Text(s)); }
    public static void Error(object s) { Internal_Write(kError, Text(s)); }

    static string Text(object s) { return s == null ? "Null" : s.ToString(); }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Write(int level, string text);
  }
}
