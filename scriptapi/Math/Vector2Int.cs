using System;
using System.Runtime.InteropServices;

namespace Engine {
  // A 2D vector of ints: grid cells, pixel coordinates. Zero by default; == is exact. Laid out as the
  // engine's own (x, y ints): it crosses to the engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct Vector2Int : IEquatable<Vector2Int> {
    [SerializeField] int m_X;
    [SerializeField] int m_Y;

    public Vector2Int(int x, int y) {
      m_X = x;
      m_Y = y;
    }

    public int x { get { return m_X; } set { m_X = value; } }
    public int y { get { return m_Y; } set { m_Y = value; } }

    public static Vector2Int zero { get { return new Vector2Int(0, 0); } }
    public static Vector2Int one { get { return new Vector2Int(1, 1); } }
    public static Vector2Int up { get { return new Vector2Int(0, 1); } }
    public static Vector2Int down { get { return new Vector2Int(0, -1); } }
    public static Vector2Int left { get { return new Vector2Int(-1, 0); } }
    public static Vector2Int right { get { return new Vector2Int(1, 0); } }

    // 0 = x, 1 = y; any other index throws IndexOutOfRangeException.
    public int this[int index] {
      get {
        switch (index) {
          case 0: return m_X;
          case 1: return m_Y;
          default: throw new IndexOutOfRangeException("Invalid Vector2Int index " + index);
        }
      }
      set {
        switch (index) {
          case 0: m_X = value; break;
          case 1: m_Y = value; break;
          default: throw new IndexOutOfRangeException("Invalid Vector2Int index " + index);
        }
      }
    }

    public int sqrMagnitude { get { return m_X * m_X + m_Y * m_Y; } }
    public float magnitude { get { return (float)Math.Sqrt((double)m_X * m_X + (double)m_Y * m_Y); } }
    public void Set(int newX, int newY) {
      m_X = newX;
      m_Y = newY;
    }
    public void Scale(Vector2Int scale) {
      m_X *= scale.m_X;
      m_Y *= scale.m_Y;
    }
    // Each component clamped to [min, max] of the same component.
    public void Clamp(Vector2Int min, Vector2Int max) {
      m_X = Mathf.Clamp(m_X, min.m_X, max.m_X);
      m_Y = Mathf.Clamp(m_Y, min.m_Y, max.m_Y);
    }

    public static float Distance(Vector2Int a, Vector2Int b) {
      float dx = a.m_X - b.m_X;
      float dy = a.m_Y - b.m_Y;
      return (float)Math.Sqrt(dx * dx + dy * dy);
    }
    public static Vector2Int Min(Vector2Int a, Vector2Int b) { return new Vector2Int(Mathf.Min(a.m_X, b.m_X), Mathf.Min(a.m_Y, b.m_Y)); }
    public static Vector2Int Max(Vector2Int a, Vector2Int b) { return new Vector2Int(Mathf.Max(a.m_X, b.m_X), Mathf.Max(a.m_Y, b.m_Y)); }
    public static Vector2Int Scale(Vector2Int a, Vector2Int b) { return new Vector2Int(a.m_X * b.m_X, a.m_Y * b.m_Y); }
    // Component by component; RoundToInt takes halves to the even neighbour, as Mathf does.
    public static Vector2Int FloorToInt(Vector2 v) { return new Vector2Int(Mathf.FloorToInt(v.x), Mathf.FloorToInt(v.y)); }
    public static Vector2Int CeilToInt(Vector2 v) { return new Vector2Int(Mathf.CeilToInt(v.x), Mathf.CeilToInt(v.y)); }
    public static Vector2Int RoundToInt(Vector2 v) { return new Vector2Int(Mathf.RoundToInt(v.x), Mathf.RoundToInt(v.y)); }

    public static Vector2Int operator +(Vector2Int a, Vector2Int b) { return new Vector2Int(a.m_X + b.m_X, a.m_Y + b.m_Y); }
    public static Vector2Int operator -(Vector2Int a, Vector2Int b) { return new Vector2Int(a.m_X - b.m_X, a.m_Y - b.m_Y); }
    public static Vector2Int operator -(Vector2Int a) { return new Vector2Int(-a.m_X, -a.m_Y); }
    public static Vector2Int operator *(Vector2Int a, Vector2Int b) { return new Vector2Int(a.m_X * b.m_X, a.m_Y * b.m_Y); }
    public static Vector2Int operator *(Vector2Int a, int d) { return new Vector2Int(a.m_X * d, a.m_Y * d); }
    public static Vector2Int operator *(int d, Vector2Int a) { return new Vector2Int(a.m_X * d, a.m_Y * d); }
    // Integer division, truncating toward zero.
    public static Vector2Int operator /(Vector2Int a, int d) { return new Vector2Int(a.m_X / d, a.m_Y / d); }
    public static bool operator ==(Vector2Int a, Vector2Int b) { return a.m_X == b.m_X && a.m_Y == b.m_Y; }
    public static bool operator !=(Vector2Int a, Vector2Int b) { return !(a == b); }
    public static implicit operator Vector2(Vector2Int v) { return new Vector2(v.m_X, v.m_Y); }
    // z becomes 0.
    public static explicit operator Vector3Int(Vector2Int v) { return new Vector3Int(v.m_X, v.m_Y, 0); }

    public bool Equals(Vector2Int other) { return this == other; }
    public override bool Equals(object other) { return other is Vector2Int && this == (Vector2Int)other; }
    public override int GetHashCode() { return m_X.GetHashCode() ^ (m_Y.GetHashCode() << 2); }
    // "(x, y)".
    public override string ToString() { return "(" + m_X + ", " + m_Y + ")"; }
  }
}
