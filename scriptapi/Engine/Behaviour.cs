using System.Runtime.CompilerServices;

namespace Engine {
  // A component that can be switched on and off.
  public class Behaviour : Component {
    protected Behaviour() {}

    public bool enabled {
      get { return Internal_GetEnabled(m_InstanceID); }
      set { Internal_SetEnabled(m_InstanceID, value); }
    }

    public bool isActiveAndEnabled { get { return Internal_IsActiveAndEnabled(m_InstanceID); } }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_GetEnabled(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetEnabled(int id, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_IsActiveAndEnabled(int id);
  }
}
