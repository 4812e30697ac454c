using System;
using System.Runtime.CompilerServices;

namespace Engine {
  // The engine log. Each line carries the script's call stack; Log also appends it to the text, after a
  // line break.
  public static class Debug {
    // Log types, as the engine numbers them.
    const int kError = 0, kWarning = 2, kLog = 3, kException = 4;

    public static void Log(object message) { Internal_Write(kLog, Text(message), null); }
    public static void Log(object message, Object context) { Log(message); }
    public static void LogFormat(string format, params object[] args) { Log(string.Format(format, args)); }

    public static void LogWarning(object message) { Internal_Write(kWarning, Text(message), null); }
    public static void LogWarning(object message, Object context) { LogWarning(message); }
    public static void LogWarningFormat(string format, params object[] args) { LogWarning(string.Format(format, args)); }

    public static void LogError(object message) { Internal_Write(kError, Text(message), null); }
    public static void LogError(object message, Object context) { LogError(message); }
    public static void LogErrorFormat(string format, params object[] args) { LogError(string.Format(format, args)); }

    // The exception's type and message, with its own stack.
    public static void LogException(Exception exception) {
      if (exception == null) {
        LogError("Null");
        return;
      }
      Internal_Write(kException, exception.GetType().FullName + ": " + exception.Message, exception.StackTrace ?? "");
    }

    public static void LogException(Exception exception, Object context) { LogException(exception); }

    static string Text(object message) { return message == null ? "Null" : message.ToString(); }

    // `stack` null: the host takes the script's current stack.
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Write(int type, string text, string stack);
  }
}
