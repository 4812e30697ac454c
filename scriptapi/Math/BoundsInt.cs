using System;
using System.Runtime.InteropServices;

namespace Engine {
  // An axis-aligned box of grid cells: position (the minimum corner) and size. Zero by default; == is
  // exact. A negative size counts as the same box drawn the other way. Contains is half-open, like
  // RectInt's. Laid out as the engine's own (position then size): it crosses to the engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct BoundsInt : IEquatable<BoundsInt> {
    [SerializeField] Vector3Int m_Position;
    [SerializeField] Vector3Int m_Size;

    public BoundsInt(int xMin, int yMin, int zMin, int sizeX, int sizeY, int sizeZ) {
      m_Position = new Vector3Int(xMin, yMin, zMin);
      m_Size = new Vector3Int(sizeX, sizeY, sizeZ);
    }
    public BoundsInt(Vector3Int position, Vector3Int size) {
      m_Position = position;
      m_Size = size;
    }

    public Vector3Int position { get { return m_Position; } set { m_Position = value; } }
    public Vector3Int size { get { return m_Size; } set { m_Size = value; } }
    public int x { get { return m_Position.x; } set { m_Position.x = value; } }
    public int y { get { return m_Position.y; } set { m_Position.y = value; } }
    public int z { get { return m_Position.z; } set { m_Position.z = value; } }
    public int xMin { get { return Math.Min(m_Position.x, m_Position.x + m_Size.x); } }
    public int yMin { get { return Math.Min(m_Position.y, m_Position.y + m_Size.y); } }
    public int zMin { get { return Math.Min(m_Position.z, m_Position.z + m_Size.z); } }
    public int xMax { get { return Math.Max(m_Position.x, m_Position.x + m_Size.x); } }
    public int yMax { get { return Math.Max(m_Position.y, m_Position.y + m_Size.y); } }
    public int zMax { get { return Math.Max(m_Position.z, m_Position.z + m_Size.z); } }
    public Vector3Int min { get { return new Vector3Int(xMin, yMin, zMin); } }
    public Vector3Int max { get { return new Vector3Int(xMax, yMax, zMax); } }
    // The middle of the box, in floats.
    public Vector3 center {
      get { return new Vector3(m_Position.x + m_Size.x / 2f, m_Position.y + m_Size.y / 2f, m_Position.z + m_Size.z / 2f); }
    }

    // The box from minPosition to maxPosition.
    public void SetMinMax(Vector3Int minPosition, Vector3Int maxPosition) {
      m_Position = minPosition;
      m_Size = maxPosition - minPosition;
    }
    // Moves the position inside bounds and shrinks the size so the box ends inside it too.
    public void ClampToBounds(BoundsInt bounds) {
      m_Position = new Vector3Int(Math.Max(Math.Min(bounds.xMax, m_Position.x), bounds.xMin),
                                  Math.Max(Math.Min(bounds.yMax, m_Position.y), bounds.yMin),
                                  Math.Max(Math.Min(bounds.zMax, m_Position.z), bounds.zMin));
      m_Size = new Vector3Int(Math.Min(bounds.xMax - m_Position.x, m_Size.x), Math.Min(bounds.yMax - m_Position.y, m_Size.y),
                              Math.Min(bounds.zMax - m_Position.z, m_Size.z));
    }
    public bool Contains(Vector3Int p) {
      return p.x >= xMin && p.y >= yMin && p.z >= zMin && p.x < xMax && p.y < yMax && p.z < zMax;
    }

    public static bool operator ==(BoundsInt a, BoundsInt b) { return a.m_Position == b.m_Position && a.m_Size == b.m_Size; }
    public static bool operator !=(BoundsInt a, BoundsInt b) { return !(a == b); }
    public bool Equals(BoundsInt other) { return this == other; }
    public override bool Equals(object other) { return other is BoundsInt && this == (BoundsInt)other; }
    public override int GetHashCode() { return m_Position.GetHashCode() ^ (m_Size.GetHashCode() << 2); }
    // "Position: (x, y, z), Size: (x, y, z)".
    public override string ToString() { return "Position: " + m_Position + ", Size: " + m_Size; }
  }
}
