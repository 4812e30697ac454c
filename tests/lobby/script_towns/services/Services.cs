using System;
using System.Collections.Generic;
using System.Security.Cryptography;
using System.Text.RegularExpressions;
using Engine;
using NV.Game.Core;
using NV.GameLobby;
using RLFramework;

namespace Game.Services {
  // The other services a town uses: files, timers, analytics, the environment, the quick-save store, the
  // cipher, the regular-expression helpers and CSV tables.
  public static class Services {
    public static string Files(string folder) {
      string path = folder + "/nested/deeper/note.txt";
      bool saved = Util.SaveFile(path, "héllo\nworld");
      string back = Util.ReadFile(path);
      bool savedBytes = Util.SaveFile(folder + "/raw.bin", new byte[] {0, 1, 2, 255});
      byte[] raw = Launch.ReadFile(folder + "/raw.bin");
      bool moved = Util.MoveFile(path, folder + "/moved.txt");
      return saved + " " + back + " " + savedBytes + " " + raw.Length + ":" + raw[3] + " " + moved + " " +
             (Util.ReadFile(path) ?? "gone") + " " + Util.ReadFile(folder + "/moved.txt").Length + " " +
             (Util.ReadFile(folder + "/missing.txt") ?? "null") + " " + Util.SaveFile(null, "x") + " " +
             (Launch.ReadFile(null) == null);
    }

    public static void Wait(float seconds) {
      Timer.Wait(seconds, delegate { Heard.Add("waited " + seconds); });
    }

    public static void Analytics() {
      Log.Action("town_opened", "{\"game_id\": \"services\"}");
      Log.Action("town_plain", null);
      Log.Action("", "{}");
      Log.Action(null, null);
      Log.Debug("never written");
    }

    public static string Environment() {
      string before = Env.HOST;
      Env.HOST = "http://other";
      return before + " -> " + Env.HOST + " mod " + Env.MOD + " target " + Env.target + " raw " +
             Env.RAW_RESFILE_DIR.EndsWith("/data/");
    }

    public static string Progress() {
      ResLoader.ClearProgress();
      ResLoader.lobbyDownloadProgress = delegate(float p, float d, float t) { Heard.Add("told " + p + "," + d + "," + t); };
      ResLoader.NetProgress(1);
      ResLoader.NetProgress(1);
      string shown = ResLoader.Progress + " " + ResLoader.downloadSize + "/" + ResLoader.totalSize;
      ResLoader.lobbyDownloadProgress = null;
      return shown;
    }

    public static string QuickSave() {
      QuickSaveManager.Save("level", "castle-3");
      QuickSaveManager.SaveObject("bag", "{\"apples\": 2}");
      string notJson;
      try {
        QuickSaveManager.SaveObject("bad", "{not json");
        notJson = "stored";
      } catch (ArgumentException) {
        notJson = "ArgumentException";
      }
      string nullKey;
      try {
        QuickSaveManager.Save(null, "x");
        nullKey = "stored";
      } catch (ArgumentNullException) {
        nullKey = "ArgumentNullException";
      }
      QuickSaveManager.SaveCache();
      return QuickSaveManager.Load("level", "none") + " " + QuickSaveManager.LoadObject("bag") + " " +
             QuickSaveManager.LoadObject("absent") + " " + (QuickSaveManager.Load("absent", null) ?? "null") + " " +
             QuickSaveManager.Load("absent", "dflt") + " " + notJson + " " + nullKey;
    }

    public static string Cipher(string text, string key) {
      string sealedText = AES.Encrypt(text, key);
      return sealedText + " " + AES.Decrypt(sealedText, key);
    }

    public static string CipherFailures() {
      List<string> seen = new List<string>();
      try {
        AES.Encrypt("abc", "short");
      } catch (CryptographicException) {
        seen.Add("bad key");
      }
      try {
        AES.Decrypt("not base64 !!", "0123456789abcdef");
      } catch (CryptographicException) {
        seen.Add("not base64");
      }
      try {
        AES.Decrypt(AES.Encrypt("abc", "0123456789abcdef"), "fedcba9876543210");
      } catch (CryptographicException) {
        seen.Add("wrong key");
      }
      try {
        AES.Encrypt(null, "0123456789abcdef");
      } catch (ArgumentNullException) {
        seen.Add("null text");
      }
      return string.Join(",", seen.ToArray());
    }

    public static string Regular() {
      List<string> r = new List<string>();
      r.Add("spaces " + RegularUtil.is_match("   ", ".*") + "/" + RegularUtil.is_match("   ", ".*", false, true));
      r.Add("case " + RegularUtil.is_match("ABC", "abc") + "/" + RegularUtil.is_match("ABC", "abc", true));
      r.Add("english " + RegularUtil.is_english_character("Town") + "/" + RegularUtil.is_english_character("Town1"));
      r.Add("alnum " + RegularUtil.is_integer_and_english_character("Town1"));
      r.Add("chinese " + RegularUtil.is_chinese_character("城镇") + "/" + RegularUtil.is_chinese_character("城x"));
      r.Add("phone " + RegularUtil.is_mobile_phone_number("+8613812345678") + "/" + RegularUtil.is_mobile_phone_number("12345"));
      r.Add("date " + RegularUtil.is_date_time("2024-06-01 12:30:45") + "/" + RegularUtil.is_date_time("soon"));
      List<string> found;
      bool any = RegularUtil.search_match_str("a1b22c333", @"\d+", out found);
      r.Add("search " + any + " " + string.Join(",", found.ToArray()));
      any = RegularUtil.search_match_str("abc", @"\d+", out found);
      r.Add("search " + any + " " + found.Count);
      string text = "a1b2c3";
      RegularUtil.replace_match_str(ref text, @"\d", "#", 2);
      string all = "a1b2c3";
      RegularUtil.replace_match_str(ref all, @"\d", "#", -1);
      string none = "abc";
      bool replaced = RegularUtil.replace_match_str(ref none, @"\d", "#", -1);
      r.Add("replace " + text + " " + all + " " + replaced + " " + none);
      string doubled = "a1b2";
      RegularUtil.replace_match_evaluator(ref doubled, @"\d", delegate(Match m) { return m.Value + m.Value; }, -1);
      r.Add("evaluator " + doubled);
      r.Add("ab " + RegularUtil.get_ab_name("Assets/App/res/game_list/town_a_game.png") + " " +
            RegularUtil.get_ab_path("Assets/App/res/game_list/town_a_game.png") + " " +
            (RegularUtil.get_ab_name("Assets/elsewhere/x.png") ?? "null"));
      return string.Join("; ", r.ToArray());
    }

    public enum Kind { Town, Forest }

    public class Row {
      public int id;
      public string name;
      public Kind kind;
      public float[] levels;
    }

    public class NoKey {
      public string id;
    }

    public static string Table() {
      TextAsset asset = Res.Load<TextAsset>("Town/table.csv");
      CSVTable table = new CSVTable(asset.text);
      Dictionary<int, Row> rows = new Dictionary<int, Row>();
      table.GetItemDictionary<int, Row>(ref rows);
      List<string> r = new List<string>();
      r.Add("rows " + table.RawTable.Count);
      foreach (KeyValuePair<int, Row> kv in rows)
        r.Add(kv.Key + "=" + kv.Value.name + "/" + kv.Value.kind + "/" + string.Join(":", Array.ConvertAll(kv.Value.levels, x => x.ToString())));
      List<Row> list = new List<Row>();
      table.GetItemList<Row>(ref list);
      r.Add("list " + list.Count);
      Dictionary<int, NoKey> skipped = new Dictionary<int, NoKey>();
      table.GetItemDictionary<int, NoKey>(ref skipped);
      r.Add("other key " + skipped.Count);
      r.Add("vector " + CSVTable.ParseVector3("{1;2.5;-3}") + " " + CSVTable.ParseVector3("{1;2}"));
      r.Add("split " + string.Join("|", CSVTable.SplitField("{1;2};3")));
      r.Add("bad " + (CSVTable.ParseField(typeof(int), "seven") == null));
      return string.Join("; ", r.ToArray());
    }

    public static string TableFailures() {
      List<string> r = new List<string>();
      try {
        new CSVTable("Config/no-such-table", true);
      } catch (InvalidOperationException) {
        r.Add("missing resource");
      }
      try {
        new CSVTable(null);
      } catch (ArgumentNullException) {
        r.Add("null text");
      }
      return string.Join(",", r.ToArray());
    }
  }
}
