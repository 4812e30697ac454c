using Engine;

namespace Game.Basic {
  // Targets of animation events packed as "Method$argument".
  public class Anim : MonoBehaviour {
    void OnText(string s) { Log.Add("Text " + s); }
    void OnNumber(int n) { Log.Add("Number " + n); }
    void OnFloat(float f) { Log.Add("Float " + f.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
    void OnObject(GameObject go) { Log.Add("Object " + (go == null ? "null" : go.name)); }
    void OnBase(Object o) { Log.Add("Base one"); }
    void OnBase() { Log.Add("Base none"); }
    void OnEvent(AnimationEvent e) { Log.Add("Event " + e.functionName + " " + e.stringParameter); }
    void OnNothing() { Log.Add("Nothing"); }
  }
}
