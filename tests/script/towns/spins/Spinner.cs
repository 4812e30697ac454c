using Engine;

namespace Game.Spins {
  // A town whose Update never returns once it is told to spin: the author's endless loop.
  public class Spinner : MonoBehaviour {
    public static bool Spin;
    static int Updates;
    public static int UpdateCount() { return Updates; }
    void Update() {
      ++Updates;
      while (Spin) {}
    }
  }
}
