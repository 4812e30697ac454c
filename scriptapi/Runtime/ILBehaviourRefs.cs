using System.Runtime.CompilerServices;
using Engine;

namespace NV.Plugin.IL {
  // Lookups the field-record reader needs from the host.
  public static class ILBehaviourRefs {
    // The script object of the first scene-placed script component (ILBehaviour) on `gameObject` whose
    // IL_TYPE is exactly `ilType`, in component order; its script object is created if it was not yet.
    // Null when there is none.
    public static object FindPlaced(GameObject gameObject, string ilType) {
      if ((object)gameObject == null || ilType == null) return null;
      return Internal_FindPlaced(gameObject.GetInstanceID(), ilType);
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern object Internal_FindPlaced(int gameObjectId, string ilType);
  }
}
