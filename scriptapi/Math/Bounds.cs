using System;
using System.Runtime.InteropServices;

namespace Engine {
  // An axis-aligned box: centre and half-size (extents). Zero by default. Contains and Intersects are
  // closed: points and boxes on the faces count. == is the approximate equality of Vector3 on both parts.
  // Laid out as the engine's own (centre then extents): it crosses to the engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct Bounds : IEquatable<Bounds> {
    Vector3 m_Center;
    Vector3 m_Extents;

    // Note: the second argument is the full size, not the extents.
    public Bounds(Vector3 center, Vector3 size) {
      m_Center = center;
      m_Extents = size * 0.5f;
    }

    public Vector3 center { get { return m_Center; } set { m_Center = value; } }
    public Vector3 extents { get { return m_Extents; } set { m_Extents = value; } }
    // Keeps the centre.
    public Vector3 size { get { return m_Extents * 2f; } set { m_Extents = value * 0.5f; } }
    // Moves one corner, keeping the other.
    public Vector3 min { get { return m_Center - m_Extents; } set { SetMinMax(value, max); } }
    public Vector3 max { get { return m_Center + m_Extents; } set { SetMinMax(min, value); } }

    public void SetMinMax(Vector3 min, Vector3 max) {
      m_Extents = (max - min) * 0.5f;
      m_Center = min + m_Extents;
    }
    // Grows the box just enough to hold point, or all of bounds.
    public void Encapsulate(Vector3 point) { SetMinMax(Vector3.Min(min, point), Vector3.Max(max, point)); }
    public void Encapsulate(Bounds bounds) {
      Encapsulate(bounds.m_Center - bounds.m_Extents);
      Encapsulate(bounds.m_Center + bounds.m_Extents);
    }
    // Grows the size by amount along every axis (half of it on each side).
    public void Expand(float amount) { m_Extents += new Vector3(amount, amount, amount) * 0.5f; }
    public void Expand(Vector3 amount) { m_Extents += amount * 0.5f; }

    public bool Contains(Vector3 point) {
      Vector3 lo = min, hi = max;
      return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z && point.z <= hi.z;
    }
    public bool Intersects(Bounds bounds) {
      Vector3 lo = min, hi = max, otherLo = bounds.min, otherHi = bounds.max;
      return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
             hi.z >= otherLo.z;
    }
    // The point of the box nearest to point; point itself when it is inside.
    public Vector3 ClosestPoint(Vector3 point) { return Vector3.Min(Vector3.Max(point, min), max); }
    // The squared distance from point to the box; 0 inside.
    public float SqrDistance(Vector3 point) { return (ClosestPoint(point) - point).sqrMagnitude; }

    public static bool operator ==(Bounds a, Bounds b) { return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents; }
    public static bool operator !=(Bounds a, Bounds b) { return !(a == b); }
    public bool Equals(Bounds other) { return m_Center.Equals(other.m_Center) && m_Extents.Equals(other.m_Extents); }
    public override bool Equals(object other) { return other is Bounds && Equals((Bounds)other); }
    public override int GetHashCode() { return m_Center.GetHashCode() ^ (m_Extents.GetHashCode() << 2); }
    // "Center: (x, y, z), Extents: (x, y, z)" with two decimals.
    public override string ToString() { return "Center: " + m_Center + ", Extents: " + m_Extents; }
  }
}
