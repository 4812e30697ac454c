using System;
using System.Runtime.CompilerServices;

namespace Engine.UI {
  // A selectable that raises onClick when it is tapped (pressed and released over it) or submitted.
  public class Button : Selectable {
    protected Button() {}

    // The button's click event. The lobby's own listeners and those of scripts share it; a script's
    // listeners go when its town is left.
    public class ButtonClickedEvent {
      readonly int m_Button;

      internal ButtonClickedEvent(int button) { m_Button = button; }

      public void AddListener(Action call) {
        if (call == null) throw new ArgumentNullException("call");
        Internal_AddListener(m_Button, call);
      }

      // Removes every listener this script domain added that equals `call` (same target and method).
      public void RemoveListener(Action call) {
        if (call != null) Internal_RemoveListener(m_Button, call);
      }

      // Removes the listeners this script domain added; the lobby's own stay.
      public void RemoveAllListeners() { Internal_RemoveAllListeners(m_Button); }

      // The listeners this script domain added.
      public int GetListenerCount() { return Internal_GetListenerCount(m_Button); }

      // Raises the event: every listener, the lobby's and the scripts', in the order they were added.
      public void Invoke() { Internal_Invoke(m_Button); }
    }

    public ButtonClickedEvent onClick { get { return new ButtonClickedEvent(m_InstanceID); } }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_AddListener(int id, Action call);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_RemoveListener(int id, Action call);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_RemoveAllListeners(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetListenerCount(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Invoke(int id);
  }
}
