using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Engine {
  // One colour key of a gradient; only the colour channels of color are used. Laid out as the engine's own
  // (four floats, then time): it crosses to the engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct GradientColorKey {
    public Color color;
    public float time;

    public GradientColorKey(Color col, float time) {
      color = col;
      this.time = time;
    }
  }

  // One alpha key of a gradient. Laid out as the engine's own (alpha, then time).
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct GradientAlphaKey {
    public float alpha;
    public float time;

    public GradientAlphaKey(float alpha, float time) {
      this.alpha = alpha;
      this.time = time;
    }
  }

  // A colour over a [0, 1] range, given by colour keys and alpha keys placed apart: the colour part comes
  // from the colour keys alone and the alpha from the alpha keys alone, with the same results as the
  // engine's own gradients. Keys are kept sorted by time. Before the first key and after the last one a
  // gradient holds that key's value; with no colour keys the colour is white, with no alpha keys alpha is 1.
  // A new gradient is opaque white.
  [Serializable]
  public sealed class Gradient : IEquatable<Gradient> {
    GradientColorKey[] m_ColorKeys = { new GradientColorKey(Color.white, 0f), new GradientColorKey(Color.white, 1f) };
    GradientAlphaKey[] m_AlphaKeys = { new GradientAlphaKey(1f, 0f), new GradientAlphaKey(1f, 1f) };
    GradientMode m_Mode = GradientMode.Blend;

    // Copies; setting takes the keys in any order, keys of equal time keeping their given order.
    public GradientColorKey[] colorKeys {
      get { return (GradientColorKey[])m_ColorKeys.Clone(); }
      set { m_ColorKeys = SortByTime(value, k => k.time); }
    }
    public GradientAlphaKey[] alphaKeys {
      get { return (GradientAlphaKey[])m_AlphaKeys.Clone(); }
      set { m_AlphaKeys = SortByTime(value, k => k.time); }
    }
    public GradientMode mode { get { return m_Mode; } set { m_Mode = value; } }

    public void SetKeys(GradientColorKey[] colorKeys, GradientAlphaKey[] alphaKeys) {
      this.colorKeys = colorKeys;
      this.alphaKeys = alphaKeys;
    }

    public Color Evaluate(float time) {
      Color color = Color.white;
      int next = Find(m_ColorKeys, k => k.time, time);
      if (next >= 0) {
        color = m_ColorKeys[next].color;
        if (Blends(next, m_ColorKeys.Length, time, m_ColorKeys[next].time)) {
          GradientColorKey before = m_ColorKeys[next - 1];
          color = Color.LerpUnclamped(before.color, color, (time - before.time) / (m_ColorKeys[next].time - before.time));
        }
      }
      float alpha = 1f;
      next = Find(m_AlphaKeys, k => k.time, time);
      if (next >= 0) {
        alpha = m_AlphaKeys[next].alpha;
        if (Blends(next, m_AlphaKeys.Length, time, m_AlphaKeys[next].time)) {
          GradientAlphaKey before = m_AlphaKeys[next - 1];
          alpha = Mathf.LerpUnclamped(before.alpha, alpha, (time - before.time) / (m_AlphaKeys[next].time - before.time));
        }
      }
      color.a = alpha;
      return color;
    }

    public bool Equals(Gradient other) {
      if ((object)other == null || m_Mode != other.m_Mode || m_ColorKeys.Length != other.m_ColorKeys.Length ||
          m_AlphaKeys.Length != other.m_AlphaKeys.Length)
        return false;
      for (int i = 0; i < m_ColorKeys.Length; ++i)
        if (!m_ColorKeys[i].color.Equals(other.m_ColorKeys[i].color) || m_ColorKeys[i].time != other.m_ColorKeys[i].time)
          return false;
      for (int i = 0; i < m_AlphaKeys.Length; ++i)
        if (m_AlphaKeys[i].alpha != other.m_AlphaKeys[i].alpha || m_AlphaKeys[i].time != other.m_AlphaKeys[i].time)
          return false;
      return true;
    }
    public override bool Equals(object other) { return Equals(other as Gradient); }
    public override int GetHashCode() { return m_ColorKeys.Length ^ (m_AlphaKeys.Length << 8) ^ ((int)m_Mode << 16); }

    // True when the value at time lies strictly between keys next - 1 and next and the mode blends.
    bool Blends(int next, int count, float time, float nextTime) {
      return m_Mode != GradientMode.Fixed && next > 0 && next < count && time < nextTime;
    }

    // The key whose value time takes before blending: the first at or after time, clamped to the ends;
    // -1 when there are no keys.
    static int Find<T>(T[] keys, Func<T, float> timeOf, float time) {
      if (keys.Length == 0) return -1;
      if (!(time > timeOf(keys[0]))) return 0;
      if (!(time < timeOf(keys[keys.Length - 1]))) return keys.Length - 1;
      int lo = 0, hi = keys.Length;
      while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (timeOf(keys[mid]) < time) lo = mid + 1; else hi = mid;
      }
      return lo;
    }

    static T[] SortByTime<T>(T[] keys, Func<T, float> timeOf) {
      if (keys == null) return new T[0];
      List<T> sorted = new List<T>(keys.Length);
      foreach (T key in keys) {
        int at = sorted.Count;
        while (at > 0 && timeOf(sorted[at - 1]) > timeOf(key)) --at;
        sorted.Insert(at, key);
      }
      return sorted.ToArray();
    }
  }
}
