using System.Collections.Generic;
using Engine;

namespace Game.Basic {
  // What the town's scripts did, for the tests to read back ("a|b|c").
  public static class Log {
    static readonly List<string> s_lines = new List<string>();
    public static void Add(string line) { s_lines.Add(line); }
    public static string Take() {
      string all = string.Join("|", s_lines.ToArray());
      s_lines.Clear();
      return all;
    }
  }

  public static class Util {
    // Adds a script component the way a town's code does.
    public static Component Add(GameObject go, string typeName) {
      return go.AddComponent(System.Type.GetType(typeName));
    }
    public static string NameOf(Object o) { return o == null ? "null" : o.name; }
    public static bool IsNull(Object o) { return o == null; }
  }
}
