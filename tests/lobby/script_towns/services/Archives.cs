using System;
using System.Collections.Generic;
using System.IO;
using NV.Game.Core;

namespace Game.Services {
  // Zip archives and raw downloads as a town drives them, with callback objects that report what they
  // see.
  public static class Archives {
    class Packing : ZipHelper.ZipCallback {
      public override bool OnPreZip(ZipHelper.ZipEntry entry) {
        Heard.Add("pre " + entry.Name);
        return !entry.Name.EndsWith("skip.txt");
      }
      public override void OnPostZip(ZipHelper.ZipEntry entry) { Heard.Add("post " + entry.Name); }
      public override void OnFinished(bool result) { Heard.Add("zipped " + result); }
    }

    class Unpacking : ZipHelper.UnzipCallback {
      public override bool OnPreUnzip(ZipHelper.ZipEntry entry) {
        return entry.IsDirectory || entry.Size > 0;
      }
      public override void OnPostUnzip(ZipHelper.ZipEntry entry) { Heard.Add("out " + entry.Name + " " + entry.Size); }
      public override void OnFinished(bool result) { Heard.Add("unzipped " + result); }
    }

    class Throwing : ZipHelper.UnzipCallback {
      public override bool OnPreUnzip(ZipHelper.ZipEntry entry) { throw new InvalidOperationException("callback failed"); }
    }

    // Packs `folder`/a (x.txt, skip.txt, empty.txt) and extracts it twice: from the file and from a
    // stream of its bytes.
    public static string RoundTrip(string folder) {
      Directory.CreateDirectory(folder + "/a");
      File.WriteAllText(folder + "/a/x.txt", "xx");
      File.WriteAllText(folder + "/a/skip.txt", "no");
      File.WriteAllText(folder + "/a/empty.txt", "");
      bool zipped = ZipHelper.Zip(new string[] {folder + "/a"}, folder + "/a.zip", "pw", new Packing(), 6);
      bool fromFile = ZipHelper.UnzipFile(folder + "/a.zip", folder + "/out", "pw", new Unpacking());
      bool fromStream = ZipHelper.UnzipFile(File.OpenRead(folder + "/a.zip"), folder + "/out2", "pw", new Unpacking());
      bool thrown = ZipHelper.UnzipFile(folder + "/a.zip", folder + "/out3", "pw", new Throwing());
      return zipped + " " + fromFile + " " + fromStream + " " + thrown + " " +
             File.ReadAllText(folder + "/out/a/x.txt") + " " + File.Exists(folder + "/out/a/skip.txt") + " " +
             File.Exists(folder + "/out/a/empty.txt") + " " + File.Exists(folder + "/out3/a/x.txt") + " dir " +
             ZipHelper.GetDirName(folder + "/a/") + " none " + (ZipHelper.GetDirName(folder + "/nothing") == "");
    }

    public static string Refused(string folder) {
      bool noPath = ZipHelper.UnzipFile((string)null, folder, null, new Unpacking());
      bool noBytes = ZipHelper.UnzipFile((byte[])null, folder, null, new Unpacking());
      bool noList = ZipHelper.Zip(null, folder + "/x.zip");
      return noPath + " " + noBytes + " " + noList;
    }

    public static void Download(string url, string path) {
      Net.DownLoadFile(url, path, delegate(bool ok, string where) { Heard.Add("downloaded " + ok + " " + Path.GetFileName(where)); },
                       delegate(ulong bytes) { Heard.Add("bytes " + bytes); });
    }

    public static void Batch() {
      Net.DownlaodTask(new List<string> {"one.txt", "two.txt"},
                       delegate(List<string> failed) { Heard.Add("batch failed " + failed.Count); });
    }
  }
}
