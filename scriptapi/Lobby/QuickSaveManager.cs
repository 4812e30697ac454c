using System;
using System.Runtime.CompilerServices;

namespace NV.GameLobby {
  // The app's small encrypted key-value store for towns: texts under text keys, kept in memory and
  // written to disk when the app pauses on a phone or quits (and by SaveCache). The lobby opens it at
  // start-up; while it is closed (the host gave no key), saves are dropped and loads give their defaults.
  // Main thread only.
  public static class QuickSaveManager {
    // Stores `value` under `key`.
    public static void Save(string key, string value) {
      Internal_Save(Check(key, "key"), Check(value, "value"));
    }

    // The text under `key`, else `defaultValue` (which may be null).
    public static string Load(string key, string defaultValue) {
      return Internal_Load(Check(key, "key"), defaultValue);
    }

    // Stores JSON under `key`, given as its text; text that is not JSON throws ArgumentException and
    // stores nothing.
    public static void SaveObject(string key, string json) {
      Internal_SaveObject(Check(key, "key"), Check(json, "json"));
    }

    // The JSON under `key`, as its text: "{}" when there is none, when it is not JSON or is null.
    public static string LoadObject(string key) { return Internal_LoadObject(Check(key, "key")); }

    // Writes the store to disk now.
    public static void SaveCache() { Internal_SaveCache(); }
    // Reads the store from disk unless it is in memory already.
    public static void LoadCache() { Internal_LoadCache(); }

    static string Check(string text, string name) {
      if (text == null) throw new ArgumentNullException(name);
      return text;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Save(string key, string value);
    // `defaultValue` null: null when the key holds nothing.
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_Load(string key, string defaultValue);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SaveObject(string key, string json);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_LoadObject(string key);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SaveCache();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_LoadCache();
  }
}
