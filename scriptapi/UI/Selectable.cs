using System.Runtime.CompilerServices;

namespace Engine.UI {
  // A UI element the child can press or select.
  public class Selectable : Behaviour {
    protected Selectable() {}

    // Off: the element ignores presses and clicks (it still sees the pointer enter and leave).
    public bool interactable {
      get { return Internal_GetInteractable(m_InstanceID); }
      set { Internal_SetInteractable(m_InstanceID, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_GetInteractable(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetInteractable(int id, bool value);
  }
}
