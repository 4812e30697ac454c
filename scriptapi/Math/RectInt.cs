using System;
using System.Runtime.InteropServices;

namespace Engine {
  // A rectangle on an integer grid: position (x, y) plus width and height. Zero by default; == is exact.
  // A negative width or height counts as the same area drawn the other way: xMin and xMax report the
  // smaller and the larger edge. Laid out as the engine's own (x, y, width, height ints): it crosses to the
  // engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct RectInt : IEquatable<RectInt> {
    [SerializeField] int m_XMin;
    [SerializeField] int m_YMin;
    [SerializeField] int m_Width;
    [SerializeField] int m_Height;

    public RectInt(int xMin, int yMin, int width, int height) {
      m_XMin = xMin;
      m_YMin = yMin;
      m_Width = width;
      m_Height = height;
    }
    public RectInt(Vector2Int position, Vector2Int size) : this(position.x, position.y, size.x, size.y) {}

    public int x { get { return m_XMin; } set { m_XMin = value; } }
    public int y { get { return m_YMin; } set { m_YMin = value; } }
    public int width { get { return m_Width; } set { m_Width = value; } }
    public int height { get { return m_Height; } set { m_Height = value; } }
    // Setting one edge keeps the opposite edge where it is.
    public int xMin {
      get { return Math.Min(m_XMin, m_XMin + m_Width); }
      set {
        int oldXMax = xMax;
        m_XMin = value;
        m_Width = oldXMax - m_XMin;
      }
    }
    public int yMin {
      get { return Math.Min(m_YMin, m_YMin + m_Height); }
      set {
        int oldYMax = yMax;
        m_YMin = value;
        m_Height = oldYMax - m_YMin;
      }
    }
    public int xMax { get { return Math.Max(m_XMin, m_XMin + m_Width); } set { m_Width = value - m_XMin; } }
    public int yMax { get { return Math.Max(m_YMin, m_YMin + m_Height); } set { m_Height = value - m_YMin; } }
    public Vector2Int position {
      get { return new Vector2Int(m_XMin, m_YMin); }
      set {
        m_XMin = value.x;
        m_YMin = value.y;
      }
    }
    public Vector2Int size {
      get { return new Vector2Int(m_Width, m_Height); }
      set {
        m_Width = value.x;
        m_Height = value.y;
      }
    }
    public Vector2Int min { get { return new Vector2Int(xMin, yMin); } set { xMin = value.x; yMin = value.y; } }
    public Vector2Int max { get { return new Vector2Int(xMax, yMax); } set { xMax = value.x; yMax = value.y; } }
    // The middle of the area in floats: a rectangle of odd size has its centre between cells.
    public Vector2 center { get { return new Vector2(m_XMin + m_Width / 2f, m_YMin + m_Height / 2f); } }

    // The rectangle from minPosition to maxPosition.
    public void SetMinMax(Vector2Int minPosition, Vector2Int maxPosition) {
      min = minPosition;
      max = maxPosition;
    }
    // Moves the position inside bounds and shrinks the size so the rectangle ends inside it too.
    public void ClampToBounds(RectInt bounds) {
      m_XMin = Math.Max(Math.Min(bounds.xMax, m_XMin), bounds.xMin);
      m_YMin = Math.Max(Math.Min(bounds.yMax, m_YMin), bounds.yMin);
      m_Width = Math.Min(bounds.xMax - m_XMin, m_Width);
      m_Height = Math.Min(bounds.yMax - m_YMin, m_Height);
    }
    // Half-open: cells on the minimum edges are inside, those on the maximum edges are not.
    public bool Contains(Vector2Int position) {
      return position.x >= xMin && position.y >= yMin && position.x < xMax && position.y < yMax;
    }
    // True when the areas share at least one cell.
    public bool Overlaps(RectInt other) {
      return other.xMin < xMax && other.xMax > xMin && other.yMin < yMax && other.yMax > yMin;
    }

    public static bool operator ==(RectInt a, RectInt b) { return a.Equals(b); }
    public static bool operator !=(RectInt a, RectInt b) { return !a.Equals(b); }
    public bool Equals(RectInt other) {
      return m_XMin == other.m_XMin && m_YMin == other.m_YMin && m_Width == other.m_Width && m_Height == other.m_Height;
    }
    public override bool Equals(object other) { return other is RectInt && Equals((RectInt)other); }
    public override int GetHashCode() {
      return m_XMin ^ (m_YMin << 8) ^ (m_Width << 16) ^ (m_Height << 24);
    }
    // "(x:0, y:0, width:0, height:0)".
    public override string ToString() {
      return "(x:" + m_XMin + ", y:" + m_YMin + ", width:" + m_Width + ", height:" + m_Height + ")";
    }
  }
}
