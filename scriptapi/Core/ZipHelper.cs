using System;
using System.IO;
using System.Runtime.CompilerServices;

namespace NV.Game.Core {
  // Extracting zip archives into a folder and packing files and folders into an archive, with an optional
  // password and a callback object that may skip entries and hears about each entry and the end.
  //
  // Extraction stays inside its folder: an entry whose name would reach outside it (an absolute name, a
  // ".." segment, a backslash) refuses the whole archive. A file entry's folder must exist or come earlier
  // in the archive. Failures are written to the log and reported as false and OnFinished(false). An
  // exception thrown by a callback is written to the log; a pre-callback that throws skips its entry.
  // Main thread only.
  public static class ZipHelper {
    // One archive entry as the callbacks see it. Folder entries end in "/" and have size 0.
    public sealed class ZipEntry {
      internal ZipEntry(string name, DateTime dateTime, long size, bool isDirectory) {
        Name = name;
        DateTime = dateTime;
        Size = size;
        IsDirectory = isDirectory;
      }

      public string Name { get; private set; }
      // Modification time, UTC.
      public DateTime DateTime { get; private set; }
      // Uncompressed bytes.
      public long Size { get; private set; }
      public bool IsDirectory { get; private set; }
      public bool IsFile { get { return !IsDirectory; } }
    }

    // Observes an extraction; each operation accepts and ignores by default.
    public abstract class UnzipCallback {
      // False skips the entry.
      public virtual bool OnPreUnzip(ZipEntry entry) { return true; }
      // After a file entry has been written.
      public virtual void OnPostUnzip(ZipEntry entry) {}
      // Once, with the call's result.
      public virtual void OnFinished(bool result) {}
    }

    // Observes a packing.
    public abstract class ZipCallback {
      // False leaves the entry out (a folder with everything in it).
      public virtual bool OnPreZip(ZipEntry entry) { return true; }
      public virtual void OnPostZip(ZipEntry entry) {}
      public virtual void OnFinished(bool result) {}
    }

    // Extracts the archive file into `pOutPath` (made when missing). False when either path is null or
    // empty, the archive cannot be opened, an entry name is refused, or an entry cannot be read or
    // written; entries written before a failure stay.
    public static bool UnzipFile(string pZipFilePath, string pOutPath, string pPassword = null,
                                 UnzipCallback pCB = null) {
      return Internal_UnzipFile(pZipFilePath ?? "", null, pOutPath ?? "", pPassword ?? "", Events(pCB));
    }

    // The same from a whole archive in memory; null bytes fail like an empty path.
    public static bool UnzipFile(byte[] pFileBytes, string pOutPath, string pPassword = null,
                                 UnzipCallback pCB = null) {
      if (pFileBytes == null) {
        Finish(pCB, false);
        return false;
      }
      return Internal_UnzipFile(null, pFileBytes, pOutPath ?? "", pPassword ?? "", Events(pCB));
    }

    // The same from a readable stream, from its current position; a null stream fails like an empty path.
    // The stream is read to its end and closed.
    public static bool UnzipFile(Stream pInputStream, string pOutPath, string pPassword = null,
                                 UnzipCallback pCB = null) {
      if (pInputStream == null || string.IsNullOrEmpty(pOutPath)) {
        Finish(pCB, false);
        return false;
      }
      byte[] bytes;
      using (pInputStream) {
        MemoryStream copy = new MemoryStream();
        pInputStream.CopyTo(copy);
        bytes = copy.ToArray();
      }
      return UnzipFile(bytes, pOutPath, pPassword, pCB);
    }

    // Packs each path in order (a folder with everything in it, a file as it is) at the archive's root into
    // `pZipFilePath`, replacing it. `pZipLevel` is 0 (store) to 9 (smallest). The archive is written only
    // when everything was packed. False for a null or empty list or path, a path that is neither a file nor
    // a folder, or a failed entry.
    public static bool Zip(string[] pFileOrDirArray, string pZipFilePath, string pPassword = null,
                           ZipCallback pCB = null, int pZipLevel = 6) {
      if (pFileOrDirArray == null) {
        if (pCB != null) pCB.OnFinished(false);
        return false;
      }
      foreach (string path in pFileOrDirArray)
        if (path == null) throw new ArgumentException("a path is null", "pFileOrDirArray");
      return Internal_Zip(pFileOrDirArray, pZipFilePath ?? "", pPassword ?? "", Events(pCB), pZipLevel);
    }

    // The folder's own name followed by "/" (back-slashes count as "/", a trailing separator is ignored);
    // empty when the path is not an existing folder.
    public static string GetDirName(string pPath) { return pPath == null ? "" : Internal_GetDirName(pPath); }

    const int kPre = 0, kPost = 1, kFinished = 2;

    static void Finish(UnzipCallback cb, bool result) {
      if (cb != null) cb.OnFinished(result);
    }

    static ZipEntry Entry(string name, long time, long size, bool isDirectory) {
      DateTime when = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc).AddSeconds(time);
      return new ZipEntry(name, when, size, isDirectory);
    }

    // The host hears the callback object through one function: (event, entry name, time in seconds since
    // 1970, size, folder flag or result) -> accepted.
    static Func<int, string, long, long, bool, bool> Events(UnzipCallback cb) {
      if (cb == null) return null;
      return delegate(int what, string name, long time, long size, bool flag) {
        if (what == kPre) return cb.OnPreUnzip(Entry(name, time, size, flag));
        if (what == kPost) cb.OnPostUnzip(Entry(name, time, size, flag));
        if (what == kFinished) cb.OnFinished(flag);
        return true;
      };
    }

    static Func<int, string, long, long, bool, bool> Events(ZipCallback cb) {
      if (cb == null) return null;
      return delegate(int what, string name, long time, long size, bool flag) {
        if (what == kPre) return cb.OnPreZip(Entry(name, time, size, flag));
        if (what == kPost) cb.OnPostZip(Entry(name, time, size, flag));
        if (what == kFinished) cb.OnFinished(flag);
        return true;
      };
    }

    // Exactly one of `path` and `bytes` is given.
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool Internal_UnzipFile(string path, byte[] bytes, string outPath, string password,
                                          Func<int, string, long, long, bool, bool> events);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool Internal_Zip(string[] paths, string zipPath, string password,
                                    Func<int, string, long, long, bool, bool> events, int level);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetDirName(string path);
  }
}
