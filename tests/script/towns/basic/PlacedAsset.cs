using Engine;

namespace Game.Basic {
  // A scene-placed script whose field holds an asset of the town's bundles: a prefab arrives as the
  // engine object Res.Load gives, and is copied with Instantiate.
  public class PlacedAsset : MonoBehaviour {
    public Object prop;

    void Awake() {
      GameObject copy = prop == null ? null : Instantiate(prop) as GameObject;
      Log.Add("PlacedAsset " + (prop == null ? "none" : prop.name) + " " + (copy == null ? "no copy" : copy.name));
    }
  }
}
