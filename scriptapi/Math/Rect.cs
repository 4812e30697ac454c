using System;
using System.Globalization;
using System.Runtime.InteropServices;

namespace Engine {
  // An axis-aligned rectangle: position (x, y) of its minimum corner plus width and height. Zero by default;
  // == is exact. A negative width or height is kept as given; Contains and Overlaps take allowInverse to
  // accept such rectangles. Laid out as the engine's own (x, y, width, height floats): it crosses to the
  // engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct Rect : IEquatable<Rect> {
    [SerializeField] float m_XMin;
    [SerializeField] float m_YMin;
    [SerializeField] float m_Width;
    [SerializeField] float m_Height;

    public Rect(float x, float y, float width, float height) {
      m_XMin = x;
      m_YMin = y;
      m_Width = width;
      m_Height = height;
    }
    public Rect(Vector2 position, Vector2 size) : this(position.x, position.y, size.x, size.y) {}
    public Rect(Rect source) : this(source.m_XMin, source.m_YMin, source.m_Width, source.m_Height) {}

    public static Rect zero { get { return new Rect(0f, 0f, 0f, 0f); } }
    public static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
      return new Rect(xmin, ymin, xmax - xmin, ymax - ymin);
    }

    public float x { get { return m_XMin; } set { m_XMin = value; } }
    public float y { get { return m_YMin; } set { m_YMin = value; } }
    public float width { get { return m_Width; } set { m_Width = value; } }
    public float height { get { return m_Height; } set { m_Height = value; } }
    public Vector2 position {
      get { return new Vector2(m_XMin, m_YMin); }
      set {
        m_XMin = value.x;
        m_YMin = value.y;
      }
    }
    // Keeps the size.
    public Vector2 center {
      get { return new Vector2(m_XMin + m_Width / 2f, m_YMin + m_Height / 2f); }
      set {
        m_XMin = value.x - m_Width / 2f;
        m_YMin = value.y - m_Height / 2f;
      }
    }
    // Keeps the position.
    public Vector2 size {
      get { return new Vector2(m_Width, m_Height); }
      set {
        m_Width = value.x;
        m_Height = value.y;
      }
    }
    // Setting one edge keeps the opposite edge where it is.
    public float xMin {
      get { return m_XMin; }
      set {
        float oldXMax = xMax;
        m_XMin = value;
        m_Width = oldXMax - m_XMin;
      }
    }
    public float yMin {
      get { return m_YMin; }
      set {
        float oldYMax = yMax;
        m_YMin = value;
        m_Height = oldYMax - m_YMin;
      }
    }
    public float xMax { get { return m_XMin + m_Width; } set { m_Width = value - m_XMin; } }
    public float yMax { get { return m_YMin + m_Height; } set { m_Height = value - m_YMin; } }
    public Vector2 min {
      get { return new Vector2(xMin, yMin); }
      set {
        xMin = value.x;
        yMin = value.y;
      }
    }
    public Vector2 max {
      get { return new Vector2(xMax, yMax); }
      set {
        xMax = value.x;
        yMax = value.y;
      }
    }
    public void Set(float x, float y, float width, float height) {
      m_XMin = x;
      m_YMin = y;
      m_Width = width;
      m_Height = height;
    }

    // Half-open: the minimum edges are inside, the maximum edges are not.
    public bool Contains(Vector2 point) {
      return point.x >= xMin && point.x < xMax && point.y >= yMin && point.y < yMax;
    }
    public bool Contains(Vector3 point) { return Contains((Vector2)point); }
    // With allowInverse, a negative width or height counts as the same rectangle drawn the other way.
    public bool Contains(Vector3 point, bool allowInverse) {
      return (allowInverse ? Ordered(this) : this).Contains((Vector2)point);
    }
    // True when the interiors intersect; rectangles that only touch do not overlap.
    public bool Overlaps(Rect other) {
      return other.xMax > xMin && other.xMin < xMax && other.yMax > yMin && other.yMin < yMax;
    }
    public bool Overlaps(Rect other, bool allowInverse) {
      if (!allowInverse) return Overlaps(other);
      return Ordered(this).Overlaps(Ordered(other));
    }

    public static bool operator ==(Rect a, Rect b) { return a.Equals(b); }
    public static bool operator !=(Rect a, Rect b) { return !a.Equals(b); }
    public bool Equals(Rect other) {
      return m_XMin.Equals(other.m_XMin) && m_YMin.Equals(other.m_YMin) && m_Width.Equals(other.m_Width) &&
             m_Height.Equals(other.m_Height);
    }
    public override bool Equals(object other) { return other is Rect && Equals((Rect)other); }
    public override int GetHashCode() {
      return m_XMin.GetHashCode() ^ (m_Width.GetHashCode() << 2) ^ (m_YMin.GetHashCode() >> 2) ^ (m_Height.GetHashCode() >> 1);
    }
    // "(x:0.00, y:0.00, width:0.00, height:0.00)".
    public override string ToString() {
      CultureInfo c = CultureInfo.InvariantCulture;
      return "(x:" + m_XMin.ToString("F2", c) + ", y:" + m_YMin.ToString("F2", c) + ", width:" + m_Width.ToString("F2", c) +
             ", height:" + m_Height.ToString("F2", c) + ")";
    }

    // The same area with width and height made non-negative.
    static Rect Ordered(Rect r) {
      if (r.m_Width < 0f) {
        r.m_XMin += r.m_Width;
        r.m_Width = -r.m_Width;
      }
      if (r.m_Height < 0f) {
        r.m_YMin += r.m_Height;
        r.m_Height = -r.m_Height;
      }
      return r;
    }
  }
}
