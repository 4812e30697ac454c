using System.Runtime.CompilerServices;

namespace Engine.UI {
  // A UI element that shows a texture (or a part of it) without a sprite.
  public class RawImage : Graphic {
    protected RawImage() {}

    // The texture shown. Any texture this town's scripts got from the host can be assigned (as for
    // Image.sprite).
    public Texture2D texture {
      get { return Internal_GetTexture(m_InstanceID); }
      set { Internal_SetTexture(m_InstanceID, (object)value == null ? 0 : value.GetInstanceID()); }
    }

    // The part of the texture shown, in normalised texture coordinates.
    public Rect uvRect {
      get {
        Rect r;
        Internal_GetUvRect(m_InstanceID, out r);
        return r;
      }
      set { Internal_SetUvRect(m_InstanceID, ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern Texture2D Internal_GetTexture(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTexture(int id, int textureId);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetUvRect(int id, out Rect rect);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetUvRect(int id, ref Rect rect);
  }
}
