using System;
using System.Collections.Generic;

namespace Game.Services {
  // What the town's callbacks heard, in order, for the host test to take.
  public static class Heard {
    static readonly List<string> s_lines = new List<string>();

    public static void Add(string line) { s_lines.Add(line); }

    public static string Take() {
      string all = string.Join("|", s_lines.ToArray());
      s_lines.Clear();
      return all;
    }
  }
}
