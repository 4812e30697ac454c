using System.Runtime.CompilerServices;

namespace Engine.UI {
  // The base of every drawn UI element: its colour, and whether it catches pointer events.
  public class Graphic : Behaviour {
    protected Graphic() {}

    public Color color {
      get {
        Color c;
        Internal_GetColor(m_InstanceID, out c);
        return c;
      }
      set { Internal_SetColor(m_InstanceID, ref value); }
    }

    // Off: pointer events pass through the element to what lies behind it.
    public bool raycastTarget {
      get { return Internal_GetRaycastTarget(m_InstanceID); }
      set { Internal_SetRaycastTarget(m_InstanceID, value); }
    }

    // Null when the element's object has a plain Transform.
    public RectTransform rectTransform { get { return transform as RectTransform; } }

    // Sizes the rectangle to the element's content (a sprite's or texture's size); nothing for elements
    // without a natural size.
    public void SetNativeSize() { Internal_SetNativeSize(m_InstanceID); }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetColor(int id, out Color color);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetColor(int id, ref Color color);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_GetRaycastTarget(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetRaycastTarget(int id, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetNativeSize(int id);
  }
}
