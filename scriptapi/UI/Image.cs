using System.Runtime.CompilerServices;

namespace Engine.UI {
  // A UI element that shows a sprite, whole or partly filled.
  public class Image : Graphic {
    protected Image() {}

    // The sprite shown; null shows the colour alone. Any sprite this town's scripts got from the host (read
    // from an image, or loaded) can be assigned; another raises an ArgumentException.
    public Sprite sprite {
      get { return Internal_GetSprite(m_InstanceID); }
      set { Internal_SetSprite(m_InstanceID, (object)value == null ? 0 : value.GetInstanceID()); }
    }

    // The filled part of a filled image, clamped to [0, 1].
    public float fillAmount {
      get { return Internal_GetFillAmount(m_InstanceID); }
      set { Internal_SetFillAmount(m_InstanceID, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern Sprite Internal_GetSprite(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetSprite(int id, int spriteId);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetFillAmount(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetFillAmount(int id, float value);
  }
}
