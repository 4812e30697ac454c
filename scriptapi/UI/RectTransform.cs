using System.Runtime.CompilerServices;

namespace Engine {
  // The transform of a UI element: a rectangle placed against its parent's rectangle by anchors. The
  // anchored position is the pivot's offset from the anchors' reference point; the size delta is how much
  // larger the rectangle is than the region between the anchors. Canvas units.
  public class RectTransform : Transform {
    protected RectTransform() {}

    public Vector2 anchoredPosition {
      get { return Get(0); }
      set { Internal_Set(m_InstanceID, 0, ref value); }
    }
    public Vector2 sizeDelta {
      get { return Get(1); }
      set { Internal_Set(m_InstanceID, 1, ref value); }
    }
    // Normalised to the parent's rectangle.
    public Vector2 anchorMin {
      get { return Get(2); }
      set { Internal_Set(m_InstanceID, 2, ref value); }
    }
    public Vector2 anchorMax {
      get { return Get(3); }
      set { Internal_Set(m_InstanceID, 3, ref value); }
    }
    // Normalised to the element's own rectangle.
    public Vector2 pivot {
      get { return Get(4); }
      set { Internal_Set(m_InstanceID, 4, ref value); }
    }

    // The rectangle in local space; its origin is the pivot.
    public Rect rect {
      get {
        Rect r;
        Internal_GetRect(m_InstanceID, out r);
        return r;
      }
    }

    Vector2 Get(int property) {
      Vector2 v;
      Internal_Get(m_InstanceID, property, out v);
      return v;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Get(int id, int property, out Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Set(int id, int property, ref Vector2 value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetRect(int id, out Rect rect);
  }
}
