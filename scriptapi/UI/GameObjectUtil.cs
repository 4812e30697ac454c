using System;
using System.Runtime.CompilerServices;
using Engine;

namespace NV.GameLobby {
  // The lobby's helper that attaches a pointer-event callback to a scene object. It sits with the UI
  // classes because it is one: an event-trigger entry on the object.
  public static class GameObjectUtil {
    // Nothing for a missing object. Otherwise the object's event trigger (added when missing) gets an
    // entry for `eventType` that runs `callBack` with the event's data (a PointerEventData for pointer
    // events); with `blockRay` false the object's canvas group (added when missing) stops blocking
    // raycasts. The callback goes when the town is left.
    public static void AddListener(GameObject obj, EventTriggerType eventType, Action<BaseEventData> callBack,
                                   bool blockRay) {
      if (obj == null) return;
      Internal_AddListener(obj.GetInstanceID(), (int)eventType, callBack, blockRay);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_AddListener(int gameObjectId, int eventType, Action<BaseEventData> callBack,
                                            bool blockRay);
  }
}
