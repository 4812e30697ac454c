using System;
using System.Runtime.CompilerServices;

namespace NV.Game.Core {
  // The file helpers of the standalone town launcher.
  public static class Launch {
    // The whole file's bytes (files packed inside the app included); null when it does not exist or
    // cannot be read.
    public static byte[] ReadFile(string fileName) {
      return fileName == null ? null : Internal_ReadFile(fileName);
    }

    // The manifest path of a game: "sublist/" + gameName + ".json".
    public static string GetGameManifest(string gameName) { return "sublist/" + gameName + ".json"; }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern byte[] Internal_ReadFile(string fileName);
  }
}
