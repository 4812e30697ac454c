using System;
using System.Runtime.CompilerServices;
using Engine;

namespace NV.Game.Core {
  // The running town's assets and scenes, loaded from its asset-bundle files. The lobby gives the loader
  // the town's asset table before the town starts; every asset path here is a path of that table. A
  // bundle is loaded once and an asset once, then served from the loader's caches until the town ends.
  //
  // A path that is not in the table gives no asset (null, or a null to the completion callback) and no
  // error. Callbacks run on the main thread, in a later frame unless the asset was cached; an exception
  // thrown by a callback is written to the log and does not stop the frame. Main thread only.
  public static class Res {
    // The asset at `res`, loading its bundle with the bundles it depends on; null when the path is not in
    // the table, its bundle cannot be loaded or holds no such asset.
    public static Engine.Object Load(string res) { return Internal_Load(Check(res), null, false); }

    // The same as a T: null when the asset is of another type.
    public static T Load<T>(string res) where T : Engine.Object {
      return Internal_Load(Check(res), typeof(T).FullName, false) as T;
    }

    // As Load<T>, without looking in the asset cache first.
    public static T LoadAssetSingle<T>(string res) where T : Engine.Object {
      return Internal_Load(Check(res), typeof(T).FullName, true) as T;
    }

    // Loads the asset asynchronously: a cached asset is given at once (after a progress of 1); otherwise
    // only the asset's own bundle is loaded (not the bundles it depends on) and `funcOnProgress` hears its
    // progress up to 1. `complete` gets null when the path is not in the table or the bundle fails. Either
    // callback may be null.
    public static void LoadAssetAsync(string res, Action<Engine.Object> complete, Action<float> funcOnProgress = null) {
      Internal_LoadAsync(Check(res), null, false, complete, funcOnProgress);
    }

    public static void LoadAssetAsync<T>(string res, Action<T> complete, Action<float> funcOnProgress = null)
        where T : Engine.Object {
      Internal_LoadAsync(Check(res), typeof(T).FullName, false, Typed(complete), funcOnProgress);
    }

    // As LoadAssetAsync<T>, without looking in the asset cache first.
    public static void LoadAssetAsyncSingle<T>(string res, Action<T> complete, Action<float> funcOnProgress = null)
        where T : Engine.Object {
      Internal_LoadAsync(Check(res), typeof(T).FullName, true, Typed(complete), funcOnProgress);
    }

    // The bundle file name the table records for the asset path; null when the path is not in it.
    public static string GetDllWithPath(string name) { return Internal_GetDllWithPath(Check(name)); }

    // Unloads the bundle's dependencies (as the table records them for that name), then the bundle
    // itself, keeping the objects loaded from them.
    public static void UnLoadAssetBundle(string abname) { Internal_UnLoadAssetBundle(abname ?? "", false); }
    public static void UnLoadAssetBundleSingle(string abname) { Internal_UnLoadAssetBundle(abname ?? "", true); }

    // Forgets the cached asset, unloading it from memory first with `destroy`.
    public static void UnLoadAsset(string res, bool destroy) { Internal_UnLoadAsset(Check(res), destroy); }

    // Loads the scene of the table's path `scene`. Without `funcOnLoaded` it loads in this frame and
    // reports nothing. Otherwise it loads asynchronously: `funcOnProgress` hears its progress; with
    // `funcOnPaused` the scene's activation is held until the progress has stopped rising at 0.8 or more,
    // then released and `funcOnPaused` called; the last progress reported is 1 and `funcOnLoaded(true)`
    // follows once the scene is active. `funcOnLoaded(false)` at the end of the frame when the path is not
    // in the table or the scene cannot be started.
    public static void LoadScene(string scene, bool isAdditive, Action<float> funcOnProgress = null,
                                 Action funcOnPaused = null, Action<bool> funcOnLoaded = null) {
      Internal_LoadScene(Check(scene), isAdditive, funcOnProgress, funcOnPaused, funcOnLoaded);
    }

    // The same: scenes always come from the town's bundles.
    public static void LoadSceneFromInner(string scene, bool isAdditive, Action<float> funcOnProgress = null,
                                          Action funcOnPaused = null, Action<bool> funcOnLoaded = null) {
      LoadScene(scene, isAdditive, funcOnProgress, funcOnPaused, funcOnLoaded);
    }

    // Starts unloading a loaded scene; nothing for a null or empty path.
    public static void UnLoadScene(string path) {
      if (!string.IsNullOrEmpty(path)) Internal_UnLoadScene(path);
    }

    // Runs `func` at the end of the current frame.
    public static void YieldCall(Action func) {
      if (func == null) throw new ArgumentNullException("func");
      Internal_YieldCall(func);
    }

    static string Check(string path) {
      if (path == null) throw new ArgumentNullException("res");
      return path;
    }

    static Action<Engine.Object> Typed<T>(Action<T> complete) where T : Engine.Object {
      if (complete == null) return null;
      return delegate(Engine.Object asset) { complete(asset as T); };
    }

    // `type`: the full name of the class asked for; null for any asset.
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Engine.Object Internal_Load(string res, string type, bool single);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_LoadAsync(string res, string type, bool single, Action<Engine.Object> complete,
                                          Action<float> progress);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetDllWithPath(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_UnLoadAssetBundle(string abname, bool single);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_UnLoadAsset(string res, bool destroy);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_LoadScene(string scene, bool isAdditive, Action<float> progress, Action paused,
                                          Action<bool> loaded);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_UnLoadScene(string path);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_YieldCall(Action func);
  }
}
