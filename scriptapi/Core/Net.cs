using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace NV.Game.Core {
  // Plain downloads: a URL as text, one URL into a file, and a list of the running town's raw resource
  // files (from Env.HOST + "/resfile/" into Env.RAW_RESFILE_DIR) fetched by eight parallel workers.
  // Transfers belong to the current scene: a scene change, the end of the town or Exit stops them, and
  // their callbacks are then never called. Callbacks may be null. Main thread only.
  public static class Net {
    // GETs the URL: cb(true, body) on success, cb(false, error text) on a network or HTTP error.
    public static void GetText(string url, Action<bool, string> cb) {
      if (url == null) throw new ArgumentNullException("url");
      Internal_GetText(url, cb);
    }

    // Downloads the URL into `path` through a temporary file beside it, so `path` holds either its old
    // content or the whole new file. complete(false, path) when the transfer or the move fails; otherwise
    // downloadSize hears the bytes received, then complete(true, path).
    public static void DownLoadFile(string url, string path, Action<bool, string> complete,
                                    Action<ulong> downloadSize = null) {
      if (url == null) throw new ArgumentNullException("url");
      if (path == null) throw new ArgumentNullException("path");
      Internal_DownLoadFile(url, path, complete, Bytes(downloadSize));
    }

    // Downloads every named resource file, from the end of the list toward its start, at most eight at a
    // time. downloadSize hears each arrived file's size; complete is called once, after the last file,
    // with the destination paths of the files that failed (empty when all arrived). An empty list never
    // completes.
    public static void DownlaodTask(List<string> _todo, Action<List<string>> complete,
                                    Action<ulong> downloadSize = null) {
      if (_todo == null) throw new ArgumentNullException("_todo");
      foreach (string name in _todo)
        if (name == null) throw new ArgumentException("a file name is null", "_todo");
      Action<string[]> done = null;
      if (complete != null) done = delegate(string[] failed) { complete(new List<string>(failed)); };
      Internal_DownloadTask(_todo.ToArray(), done, Bytes(downloadSize));
    }

    // Stops every running transfer.
    public static void Exit() { Internal_Exit(); }

    static Action<long> Bytes(Action<ulong> downloadSize) {
      if (downloadSize == null) return null;
      return delegate(long n) { downloadSize((ulong)n); };
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetText(string url, Action<bool, string> cb);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_DownLoadFile(string url, string path, Action<bool, string> complete,
                                             Action<long> downloadSize);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_DownloadTask(string[] names, Action<string[]> complete, Action<long> downloadSize);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Exit();
  }
}
