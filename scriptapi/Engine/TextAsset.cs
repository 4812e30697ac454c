using System;
using System.Runtime.CompilerServices;

namespace Engine {
  // A text or binary file loaded as an asset (from a town's bundle or the app's packaged resources). Made
  // by the host only; the content is read from the engine object each time, so a wrapper of an unloaded
  // asset fails with a NullReferenceException.
  public sealed class TextAsset : Object {
    internal TextAsset() {}

    // The file's bytes read as UTF-8 text.
    public string text { get { return Internal_GetText(m_InstanceID); } }
    // The file's bytes as they are.
    public byte[] bytes { get { return Internal_GetBytes(m_InstanceID); } }

    public override string ToString() { return text; }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetText(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern byte[] Internal_GetBytes(int id);
  }
}
