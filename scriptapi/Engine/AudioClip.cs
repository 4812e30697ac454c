using System;
using System.Runtime.CompilerServices;

namespace Engine {
  // A sound loaded as an asset. Made by the host only.
  public sealed class AudioClip : Object {
    internal AudioClip() {}

    // Seconds: samples / frequency.
    public float length { get { return Internal_GetLength(m_InstanceID); } }
    // Frames (one sample per channel).
    public int samples { get { return Internal_GetSamples(m_InstanceID); } }
    public int channels { get { return Internal_GetChannels(m_InstanceID); } }
    public int frequency { get { return Internal_GetFrequency(m_InstanceID); } }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetLength(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetSamples(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetChannels(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetFrequency(int id);
  }
}
