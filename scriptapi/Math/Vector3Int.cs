using System;
using System.Runtime.InteropServices;

namespace Engine {
  // A 3D vector of ints: cells of a 3D grid, tile coordinates. Zero by default; == is exact. Laid out as the
  // engine's own (x, y, z ints): it crosses to the engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct Vector3Int : IEquatable<Vector3Int> {
    [SerializeField] int m_X;
    [SerializeField] int m_Y;
    [SerializeField] int m_Z;

    public Vector3Int(int x, int y, int z) {
      m_X = x;
      m_Y = y;
      m_Z = z;
    }

    public int x { get { return m_X; } set { m_X = value; } }
    public int y { get { return m_Y; } set { m_Y = value; } }
    public int z { get { return m_Z; } set { m_Z = value; } }

    public static Vector3Int zero { get { return new Vector3Int(0, 0, 0); } }
    public static Vector3Int one { get { return new Vector3Int(1, 1, 1); } }
    public static Vector3Int up { get { return new Vector3Int(0, 1, 0); } }
    public static Vector3Int down { get { return new Vector3Int(0, -1, 0); } }
    public static Vector3Int left { get { return new Vector3Int(-1, 0, 0); } }
    public static Vector3Int right { get { return new Vector3Int(1, 0, 0); } }
    public static Vector3Int forward { get { return new Vector3Int(0, 0, 1); } }
    public static Vector3Int back { get { return new Vector3Int(0, 0, -1); } }

    // 0 = x, 1 = y, 2 = z; any other index throws IndexOutOfRangeException.
    public int this[int index] {
      get {
        switch (index) {
          case 0: return m_X;
          case 1: return m_Y;
          case 2: return m_Z;
          default: throw new IndexOutOfRangeException("Invalid Vector3Int index " + index);
        }
      }
      set {
        switch (index) {
          case 0: m_X = value; break;
          case 1: m_Y = value; break;
          case 2: m_Z = value; break;
          default: throw new IndexOutOfRangeException("Invalid Vector3Int index " + index);
        }
      }
    }

    public int sqrMagnitude { get { return m_X * m_X + m_Y * m_Y + m_Z * m_Z; } }
    public float magnitude { get { return (float)Math.Sqrt((double)m_X * m_X + (double)m_Y * m_Y + (double)m_Z * m_Z); } }
    public void Set(int newX, int newY, int newZ) {
      m_X = newX;
      m_Y = newY;
      m_Z = newZ;
    }
    public void Scale(Vector3Int scale) {
      m_X *= scale.m_X;
      m_Y *= scale.m_Y;
      m_Z *= scale.m_Z;
    }
    // Each component clamped to [min, max] of the same component.
    public void Clamp(Vector3Int min, Vector3Int max) {
      m_X = Mathf.Clamp(m_X, min.m_X, max.m_X);
      m_Y = Mathf.Clamp(m_Y, min.m_Y, max.m_Y);
      m_Z = Mathf.Clamp(m_Z, min.m_Z, max.m_Z);
    }

    public static float Distance(Vector3Int a, Vector3Int b) { return (a - b).magnitude; }
    public static Vector3Int Min(Vector3Int a, Vector3Int b) {
      return new Vector3Int(Mathf.Min(a.m_X, b.m_X), Mathf.Min(a.m_Y, b.m_Y), Mathf.Min(a.m_Z, b.m_Z));
    }
    public static Vector3Int Max(Vector3Int a, Vector3Int b) {
      return new Vector3Int(Mathf.Max(a.m_X, b.m_X), Mathf.Max(a.m_Y, b.m_Y), Mathf.Max(a.m_Z, b.m_Z));
    }
    public static Vector3Int Scale(Vector3Int a, Vector3Int b) { return new Vector3Int(a.m_X * b.m_X, a.m_Y * b.m_Y, a.m_Z * b.m_Z); }
    // Component by component; RoundToInt takes halves to the even neighbour, as Mathf does.
    public static Vector3Int FloorToInt(Vector3 v) {
      return new Vector3Int(Mathf.FloorToInt(v.x), Mathf.FloorToInt(v.y), Mathf.FloorToInt(v.z));
    }
    public static Vector3Int CeilToInt(Vector3 v) {
      return new Vector3Int(Mathf.CeilToInt(v.x), Mathf.CeilToInt(v.y), Mathf.CeilToInt(v.z));
    }
    public static Vector3Int RoundToInt(Vector3 v) {
      return new Vector3Int(Mathf.RoundToInt(v.x), Mathf.RoundToInt(v.y), Mathf.RoundToInt(v.z));
    }

    public static Vector3Int operator +(Vector3Int a, Vector3Int b) { return new Vector3Int(a.m_X + b.m_X, a.m_Y + b.m_Y, a.m_Z + b.m_Z); }
    public static Vector3Int operator -(Vector3Int a, Vector3Int b) { return new Vector3Int(a.m_X - b.m_X, a.m_Y - b.m_Y, a.m_Z - b.m_Z); }
    public static Vector3Int operator -(Vector3Int a) { return new Vector3Int(-a.m_X, -a.m_Y, -a.m_Z); }
    public static Vector3Int operator *(Vector3Int a, Vector3Int b) { return new Vector3Int(a.m_X * b.m_X, a.m_Y * b.m_Y, a.m_Z * b.m_Z); }
    public static Vector3Int operator *(Vector3Int a, int d) { return new Vector3Int(a.m_X * d, a.m_Y * d, a.m_Z * d); }
    public static Vector3Int operator *(int d, Vector3Int a) { return new Vector3Int(a.m_X * d, a.m_Y * d, a.m_Z * d); }
    // Integer division, truncating toward zero.
    public static Vector3Int operator /(Vector3Int a, int d) { return new Vector3Int(a.m_X / d, a.m_Y / d, a.m_Z / d); }
    public static bool operator ==(Vector3Int a, Vector3Int b) { return a.m_X == b.m_X && a.m_Y == b.m_Y && a.m_Z == b.m_Z; }
    public static bool operator !=(Vector3Int a, Vector3Int b) { return !(a == b); }
    public static implicit operator Vector3(Vector3Int v) { return new Vector3(v.m_X, v.m_Y, v.m_Z); }
    // z is dropped.
    public static explicit operator Vector2Int(Vector3Int v) { return new Vector2Int(v.m_X, v.m_Y); }

    public bool Equals(Vector3Int other) { return this == other; }
    public override bool Equals(object other) { return other is Vector3Int && this == (Vector3Int)other; }
    public override int GetHashCode() { return m_X.GetHashCode() ^ (m_Y.GetHashCode() << 2) ^ (m_Z.GetHashCode() >> 2); }
    // "(x, y, z)".
    public override string ToString() { return "(" + m_X + ", " + m_Y + ", " + m_Z + ")"; }
  }
}
