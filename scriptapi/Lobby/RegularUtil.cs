using System;
using System.Collections.Generic;
using System.Text.RegularExpressions;
using NV.Game.Core;

namespace NV.GameLobby {
  // Regular-expression checks, search and replace, and the bundle file name of an asset path.
  public static class RegularUtil {
    // Whether `pattern` matches anywhere in `input`, case-insensitively with `ifIgnoreCase`. An input
    // that is null, empty or only white space never matches unless `ifValidateWhiteSpace` is set.
    public static bool is_match(string input, string pattern, bool ifIgnoreCase, bool ifValidateWhiteSpace) {
      if (!ifValidateWhiteSpace && string.IsNullOrWhiteSpace(input)) return false;
      RegexOptions options = ifIgnoreCase ? RegexOptions.IgnoreCase : RegexOptions.None;
      return Regex.IsMatch(input, pattern, options);
    }

    public static bool is_match(string input, string pattern) { return is_match(input, pattern, false, false); }

    public static bool is_match(string input, string pattern, bool ifIgnoreCase) {
      return is_match(input, pattern, ifIgnoreCase, false);
    }

    public static bool is_english_character(string input) { return is_match(input, "^[A-Za-z]+$"); }

    public static bool is_integer_and_english_character(string input) { return is_match(input, "^[0-9A-Za-z]+$"); }

    public static bool is_chinese_character(string input) { return is_match(input, "^[\u4e00-\u9fa5]+$"); }

    public static bool is_mobile_phone_number(string input) {
      return is_match(input, @"^((\+)?86|((\+)?86)?)0?1[3458]\d{9}$");
    }

    // Whether the text reads as a date and time.
    public static bool is_date_time(string input) {
      DateTime ignored;
      return DateTime.TryParse(input, out ignored);
    }

    // Every match's text, in order; false (and an empty list) when nothing matches.
    public static bool search_match_str(string input, string pattern, out List<string> matchs) {
      matchs = new List<string>();
      if (!is_match(input, pattern)) return false;
      foreach (Match m in Regex.Matches(input, pattern)) matchs.Add(m.Value);
      return true;
    }

    // Replaces at most `count` matches from the left (a negative count: all); false, with `input` as it
    // was, when nothing matches.
    public static bool replace_match_str(ref string input, string pattern, string replacement, int count) {
      if (!is_match(input, pattern)) return false;
      input = new Regex(pattern).Replace(input, replacement, count < 0 ? -1 : count);
      return true;
    }

    // The same with each replacement computed from its match.
    public static bool replace_match_evaluator(ref string input, string pattern, MatchEvaluator evaluator, int count) {
      if (!is_match(input, pattern)) return false;
      input = new Regex(pattern).Replace(input, evaluator, count < 0 ? -1 : count);
      return true;
    }

    const string kAssetFolder = "res/[A-Za-z0-9-_]+/[A-Za-z0-9-_]+";

    // The bundle file of an asset under "res/<folder>/<name>": "<name>.novexa" with every "game" in it
    // written "town"; null for any other path.
    public static string get_ab_name(string asset_name) {
      NVLog.Print("asset_name:" + asset_name);
      string name = BundleFile(asset_name);
      if (name == null) return null;
      name = name.Replace("game", "town");
      NVLog.Print("ab_name:" + name);
      return name;
    }

    // "<name>.novexa" as it stands; null for a path not under "res/<folder>/<name>".
    public static string get_ab_path(string asset_name) { return BundleFile(asset_name); }

    static string BundleFile(string asset_name) {
      if (asset_name == null) return null;
      Match m = Regex.Match(asset_name, kAssetFolder);
      if (!m.Success) return null;
      string[] parts = m.Value.Split('/');
      return string.Format("{0}.novexa", parts[parts.Length - 1]);
    }
  }
}
