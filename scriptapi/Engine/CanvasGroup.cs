using System.Runtime.CompilerServices;

namespace Engine {
  // Settings over a whole subtree of UI: `alpha` (0 to 1) multiplies every graphic below; `interactable`
  // false makes every selectable below refuse input; `blocksRaycasts` false lets pointer events through.
  public sealed class CanvasGroup : Behaviour {
    CanvasGroup() {}

    public float alpha {
      get { return Internal_Get(m_InstanceID, 0); }
      set { Internal_Set(m_InstanceID, 0, value); }
    }
    public bool interactable {
      get { return Internal_Get(m_InstanceID, 1) != 0f; }
      set { Internal_Set(m_InstanceID, 1, value ? 1f : 0f); }
    }
    public bool blocksRaycasts {
      get { return Internal_Get(m_InstanceID, 2) != 0f; }
      set { Internal_Set(m_InstanceID, 2, value ? 1f : 0f); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_Get(int id, int which);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Set(int id, int which, float value);
  }
}
