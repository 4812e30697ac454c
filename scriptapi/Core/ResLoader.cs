using System;
using System.Runtime.CompilerServices;

namespace NV.Game.Core {
  // The download-progress counter of the game core, for town scripts that fetch their own files: bytes
  // reported with NetProgress are counted against totalSize and shown, as a whole percentage, on the
  // progress label ("Pro_Text" under the scene object "Canvas/Loading") when the scene has one. Main thread
  // only.
  public static class ResLoader {
    // Divisor of the progress fraction (1 until a script sets it).
    public static ulong totalSize {
      get { return Internal_GetTotalSize(); }
      set { Internal_SetTotalSize(value); }
    }
    // Bytes reported so far.
    public static ulong downloadSize {
      get { return Internal_GetDownloadSize(); }
      set { Internal_SetDownloadSize(value); }
    }
    // downloadSize / totalSize after the last report.
    public static float Progress {
      get { return Internal_GetProgress(); }
      set { Internal_SetProgress(value); }
    }

    // Told (progress, downloaded, total) on every report, when set.
    public static Action<float, float, float> lobbyDownloadProgress {
      get { return s_lobbyDownloadProgress; }
      set {
        s_lobbyDownloadProgress = value;
        Internal_SetLobbyDownloadProgress(value);
      }
    }
    static Action<float, float, float> s_lobbyDownloadProgress;

    // downloadSize back to 0 and totalSize to 1.
    public static void ClearProgress() { Internal_ClearProgress(); }
    // Adds downloaded bytes, updates Progress, shows it on the label and tells lobbyDownloadProgress.
    public static void NetProgress(ulong downSize) { Internal_NetProgress(downSize); }
    // Puts the text on the progress label, when the scene has one.
    public static void SetNetUIMessage(string mes) { Internal_SetNetUIMessage(mes ?? ""); }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern ulong Internal_GetTotalSize();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTotalSize(ulong value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern ulong Internal_GetDownloadSize();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetDownloadSize(ulong value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetProgress();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetProgress(float value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetLobbyDownloadProgress(Action<float, float, float> callback);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_ClearProgress();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_NetProgress(ulong downSize);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetNetUIMessage(string mes);
  }
}
