using Engine;

namespace Game.Second {
  public class Marker : MonoBehaviour {}
  public static class Info {
    public static string Name() { return "second"; }
  }
}
