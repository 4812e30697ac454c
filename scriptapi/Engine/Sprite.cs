using System;
using System.Runtime.CompilerServices;

namespace Engine {
  // A rectangle of a texture with a pivot, loaded as an asset. Made by the host only.
  public sealed class Sprite : Object {
    internal Sprite() {}

    // The texture the sprite is cut from.
    public Texture2D texture { get { return Internal_GetTexture(m_InstanceID); } }
    // The sprite's rectangle in its texture, in pixels from the bottom-left corner.
    public Rect rect {
      get {
        Rect r;
        Internal_GetRect(m_InstanceID, out r);
        return r;
      }
    }
    public float pixelsPerUnit { get { return Internal_GetPixelsPerUnit(m_InstanceID); } }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern Texture2D Internal_GetTexture(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetRect(int id, out Rect rect);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetPixelsPerUnit(int id);
  }
}
