using System;
using System.Runtime.InteropServices;

namespace Engine {
  // A set of scene-object layers as a 32-bit mask: bit n stands for layer n. Converts to and from int both
  // ways. Laid out as the engine's own (one int): it crosses to the engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct LayerMask {
    [SerializeField] int m_Mask;

    public int value { get { return m_Mask; } set { m_Mask = value; } }

    public static implicit operator int(LayerMask mask) { return mask.m_Mask; }
    public static implicit operator LayerMask(int mask) {
      LayerMask result;
      result.m_Mask = mask;
      return result;
    }
  }
}
