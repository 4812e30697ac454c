using System;
using System.Runtime.CompilerServices;

namespace NV.Game.Core {
  // Whole-file reading and writing, also of files packed inside the app. Nothing here throws for a file
  // that is missing or cannot be written: the answer is null or false. Main thread only.
  public static class Util {
    // Whether the app runs inside the engine's editor; never on devices or the desktop player.
    public static bool IsEditor() { return false; }

    // The whole file as UTF-8 text; null when it does not exist or cannot be read.
    public static string ReadFile(string fileName) {
      return fileName == null ? null : Internal_ReadFile(fileName);
    }

    // Writes the whole file (UTF-8 text, or bytes), creating its folders when missing and replacing an
    // existing file in one step; false on any error.
    public static bool SaveFile(string fileName, string data) {
      if (fileName == null || data == null) return false;
      return Internal_SaveText(fileName, data);
    }

    public static bool SaveFile(string fileName, byte[] data) {
      if (fileName == null || data == null) return false;
      return Internal_SaveBytes(fileName, data);
    }

    // Moves a file onto `destFileName`, replacing a file there; true (and nothing done) when the source
    // does not exist or both paths are the same text; false on any error.
    public static bool MoveFile(string fromFileName, string destFileName) {
      if (fromFileName == null || destFileName == null) return false;
      return Internal_MoveFile(fromFileName, destFileName);
    }

    // Editor asset database only: always null in the player.
    public static Engine.Object LoadObjectWithEditor(string path) { return null; }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_ReadFile(string fileName);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_SaveText(string fileName, string data);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_SaveBytes(string fileName, byte[] data);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_MoveFile(string from, string to);
  }
}
