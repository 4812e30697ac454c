using System.Runtime.CompilerServices;

namespace Engine.UI {
  // A UI element that shows text.
  public class Text : Graphic {
    protected Text() {}

    // The text, markup included; null reads back as the empty text.
    public string text {
      get { return Internal_GetText(m_InstanceID); }
      set { Internal_SetText(m_InstanceID, value ?? ""); }
    }

    public int fontSize {
      get { return Internal_GetFontSize(m_InstanceID); }
      set { Internal_SetFontSize(m_InstanceID, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetText(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetText(int id, string value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetFontSize(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetFontSize(int id, int value);
  }
}
