using System;
using System.Runtime.CompilerServices;

namespace Engine {
  // A 2D texture loaded as an asset. Made by the host only.
  public sealed class Texture2D : Object {
    internal Texture2D() {}

    // Size in pixels.
    public int width { get { return Internal_GetWidth(m_InstanceID); } }
    public int height { get { return Internal_GetHeight(m_InstanceID); } }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetWidth(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetHeight(int id);
  }
}
