using Engine;
using NV.Game.Core;

namespace Meadow {
  // The meadow's one door to its asset bundles: the lobby's loader finds the bundle of an asset path in
  // the town's manifest and loads that bundle's dependencies first.
  public static class TownAssets {
    // A copy of the prefab at path under parent; null (with a warning) when the town has no such asset.
    public static GameObject Spawn(string path, Transform parent) {
      Engine.Object prefab = Res.Load(path);
      if (prefab == null) {
        Debug.LogWarning("[town_meadow] no asset " + path);
        return null;
      }
      return Engine.Object.Instantiate(prefab, parent) as GameObject;
    }
  }
}
