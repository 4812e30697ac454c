using System;
using System.Collections.Generic;

namespace Engine {
  // A value over time, given by keys and interpolated between them with cubic Hermite segments (Bezier
  // segments where keys are weighted), with the same results as the engine's own curves. Keys are kept
  // sorted by time, at most one per time. Outside the keys' time range the wrap modes apply: Loop repeats
  // the range, PingPong runs it back and forth, every other mode holds the end key's value. An empty curve
  // evaluates to 0 and a single key everywhere to its value.
  [Serializable]
  public sealed class AnimationCurve : IEquatable<AnimationCurve> {
    List<Keyframe> m_Keys = new List<Keyframe>();
    WrapMode m_PreWrapMode = WrapMode.ClampForever;
    WrapMode m_PostWrapMode = WrapMode.ClampForever;

    public AnimationCurve() {}
    // The keys in any order; a later key at the time of an earlier one is dropped.
    public AnimationCurve(params Keyframe[] keys) { this.keys = keys; }

    // A straight line through (timeStart, valueStart) and (timeEnd, valueEnd); one key when the times are equal.
    public static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
      if (timeStart == timeEnd) return new AnimationCurve(new Keyframe(timeStart, valueStart));
      float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
      return new AnimationCurve(new Keyframe(timeStart, valueStart, tangent, tangent),
                                new Keyframe(timeEnd, valueEnd, tangent, tangent));
    }
    // An S-shaped ease between the two points: flat tangents at both keys.
    public static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
      if (timeStart == timeEnd) return new AnimationCurve(new Keyframe(timeStart, valueStart));
      return new AnimationCurve(new Keyframe(timeStart, valueStart), new Keyframe(timeEnd, valueEnd));
    }
    // value from timeStart to timeEnd.
    public static AnimationCurve Constant(float timeStart, float timeEnd, float value) {
      if (timeStart == timeEnd) return new AnimationCurve(new Keyframe(timeStart, value));
      return new AnimationCurve(new Keyframe(timeStart, value), new Keyframe(timeEnd, value));
    }

    // A copy of the keys; setting replaces every key, as the constructor takes them.
    public Keyframe[] keys {
      get { return m_Keys.ToArray(); }
      set {
        List<Keyframe> sorted = new List<Keyframe>();
        if (value != null) {
          foreach (Keyframe key in value) {
            int at = LowerBound(sorted, key.time);
            if (at < sorted.Count && sorted[at].time == key.time) continue;
            sorted.Insert(at, key);
          }
        }
        m_Keys = sorted;
      }
    }
    public int length { get { return m_Keys.Count; } }
    // Any index outside [0, length) throws ArgumentOutOfRangeException.
    public Keyframe this[int index] { get { return m_Keys[index]; } }
    public WrapMode preWrapMode { get { return m_PreWrapMode; } set { m_PreWrapMode = value; } }
    public WrapMode postWrapMode { get { return m_PostWrapMode; } set { m_PostWrapMode = value; } }

    // Inserts a key at time whose tangents follow the slope between its new neighbours. Returns the new
    // key's index, or -1 (and changes nothing) when a key already sits at that time.
    public int AddKey(float time, float value) {
      int index = AddKey(new Keyframe(time, value));
      if (index < 0) return index;
      Keyframe before = m_Keys[index > 0 ? index - 1 : index];
      Keyframe after = m_Keys[index + 1 < m_Keys.Count ? index + 1 : index];
      float span = after.time - before.time;
      float slope = span > 0f ? (after.value - before.value) / span : 0f;
      Keyframe key = m_Keys[index];
      key.inTangent = slope;
      key.outTangent = slope;
      m_Keys[index] = key;
      return index;
    }
    // Inserts key as given; the index, or -1 when a key already sits at its time.
    public int AddKey(Keyframe key) {
      int at = LowerBound(m_Keys, key.time);
      if (at < m_Keys.Count && m_Keys[at].time == key.time) return -1;
      m_Keys.Insert(at, key);
      return at;
    }
    // Any index outside [0, length) throws ArgumentOutOfRangeException.
    public void RemoveKey(int index) { m_Keys.RemoveAt(index); }

    public float Evaluate(float time) {
      if (m_Keys.Count == 0) return 0f;
      Keyframe first = m_Keys[0];
      Keyframe last = m_Keys[m_Keys.Count - 1];
      float span = last.time - first.time;
      if (m_Keys.Count == 1 || !(span > 0f)) return first.value;
      if (time < first.time) time = Wrap(time, first.time, span, m_PreWrapMode);
      if (time > last.time) time = Wrap(time, first.time, span, m_PostWrapMode);
      if (float.IsNaN(time)) return first.value;
      // The segment whose start is the last key at or before time.
      int next = UpperBound(m_Keys, time);
      if (next == m_Keys.Count) return last.value;
      if (next == 0) return first.value;
      return Segment(m_Keys[next - 1], m_Keys[next], time);
    }

    public bool Equals(AnimationCurve other) {
      if ((object)other == null) return false;
      if (m_PreWrapMode != other.m_PreWrapMode || m_PostWrapMode != other.m_PostWrapMode) return false;
      if (m_Keys.Count != other.m_Keys.Count) return false;
      for (int i = 0; i < m_Keys.Count; ++i)
        if (!m_Keys[i].Equals(other.m_Keys[i])) return false;
      return true;
    }
    public override bool Equals(object other) { return Equals(other as AnimationCurve); }
    public override int GetHashCode() { return m_Keys.Count ^ ((int)m_PreWrapMode << 8) ^ ((int)m_PostWrapMode << 16); }

    static int LowerBound(List<Keyframe> keys, float time) {
      int lo = 0, hi = keys.Count;
      while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (keys[mid].time < time) lo = mid + 1; else hi = mid;
      }
      return lo;
    }
    static int UpperBound(List<Keyframe> keys, float time) {
      int lo = 0, hi = keys.Count;
      while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (time < keys[mid].time) hi = mid; else lo = mid + 1;
      }
      return lo;
    }

    static float Wrap(float time, float start, float span, WrapMode mode) {
      switch (mode) {
        case WrapMode.Loop: return start + Mathf.Repeat(time - start, span);
        case WrapMode.PingPong: return start + Mathf.PingPong(time - start, span);
        default: return Mathf.Clamp(time, start, start + span);
      }
    }

    static bool Weighted(WeightedMode mode, WeightedMode side) { return ((int)mode & (int)side) != 0; }

    static float Segment(Keyframe a, Keyframe b, float time) {
      if (float.IsInfinity(a.outTangent) || float.IsNaN(a.outTangent) || float.IsInfinity(b.inTangent) ||
          float.IsNaN(b.inTangent))
        return a.value;
      if (Weighted(a.weightedMode, WeightedMode.Out) || Weighted(b.weightedMode, WeightedMode.In))
        return WeightedSegment(a, b, time);
      float dt = b.time - a.time;
      float t = (time - a.time) / dt;
      float t2 = t * t;
      float t3 = t2 * t;
      float m0 = a.outTangent * dt;
      float m1 = b.inTangent * dt;
      return (2f * t3 - 3f * t2 + 1f) * a.value + (t3 - 2f * t2 + t) * m0 + (t3 - t2) * m1 + (-2f * t3 + 3f * t2) * b.value;
    }

    static double Bezier(double p0, double p1, double p2, double p3, double s) {
      double u = 1.0 - s;
      return u * u * u * p0 + 3.0 * u * u * s * p1 + 3.0 * u * s * s * p2 + s * s * s * p3;
    }

    // A cubic Bezier in (time, value) whose inner control points lie along the tangents, weight * dt away
    // in time from their key; weights clamped to [0, 1] keep time monotonic, so bisection finds the parameter.
    static float WeightedSegment(Keyframe a, Keyframe b, float time) {
      double dt = (double)b.time - a.time;
      double w1 = Weighted(a.weightedMode, WeightedMode.Out) ? Mathf.Clamp01(a.outWeight) : 1.0 / 3.0;
      double w2 = Weighted(b.weightedMode, WeightedMode.In) ? Mathf.Clamp01(b.inWeight) : 1.0 / 3.0;
      double y1 = a.value + w1 * dt * a.outTangent;
      double y2 = b.value - w2 * dt * b.inTangent;
      double target = (time - a.time) / dt;
      double lo = 0.0, hi = 1.0;
      for (int i = 0; i < 40; ++i) {
        double mid = (lo + hi) * 0.5;
        if (Bezier(0.0, w1, 1.0 - w2, 1.0, mid) < target) lo = mid; else hi = mid;
      }
      return (float)Bezier(a.value, y1, y2, b.value, (lo + hi) * 0.5);
    }
  }
}
