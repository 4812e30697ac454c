using System;
using System.Runtime.CompilerServices;

namespace NV.Game.Core {
  // Where the running town comes from: its server, its code and its platform folder, set by the lobby
  // before the town starts; and the folder its raw resource files go to. Main thread only.
  public static class Env {
    // Base URL of the town's resources.
    public static string host {
      get { return Internal_Get(kHost); }
      set { Internal_Set(kHost, value); }
    }
    // The town's code.
    public static string mod {
      get { return Internal_Get(kMod); }
      set { Internal_Set(kMod, value); }
    }
    // Platform folder name ("android", "ios", "windows").
    public static string target {
      get { return Internal_Get(kTarget); }
      set { Internal_Set(kTarget, value); }
    }
    // Whether assets load from bundles in the engine's editor; the player always loads them so.
    public static bool LOADAB {
      get { return Internal_GetLoadAB(); }
      set { Internal_SetLoadAB(value); }
    }

    // host + "/" + mod + "/" + target; writing it changes host only.
    public static string HOST {
      get { return Internal_Get(kComposed); }
      set { host = value; }
    }
    public static string MOD {
      get { return mod; }
      set { mod = value; }
    }
    public static string TARGET {
      get { return target; }
      set { target = value; }
    }
    // The folder of raw resource files, ending in "/".
    public static string RAW_RESFILE_DIR { get { return Internal_Get(kRawResFileDir); } }

    const int kHost = 0, kMod = 1, kTarget = 2, kComposed = 3, kRawResFileDir = 4;

    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_Get(int which);
    // A null value is stored as the empty text.
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Set(int which, string value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_GetLoadAB();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetLoadAB(bool value);
  }
}
