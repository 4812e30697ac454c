using System;

namespace Engine {
  // The engine's random numbers: one generator for the whole town (xorshift128), seeded from the clock
  // on its first use in the town's domain; `InitState` gives a repeatable sequence. Main thread.
  public static class Random {
    static uint s0, s1, s2, s3;

    static Random() { InitState(Environment.TickCount); }

    // The same seed gives the same sequence of every call below.
    public static void InitState(int seed) {
      // Spread the seed over the four words so that nearby seeds give unrelated sequences, and the
      // state is never all zero (xorshift would then stay at zero).
      uint x = (uint)seed;
      s0 = Mix(ref x); s1 = Mix(ref x); s2 = Mix(ref x); s3 = Mix(ref x);
      if ((s0 | s1 | s2 | s3) == 0) s0 = 1;
    }

    static uint Mix(ref uint x) {
      x = x * 1812433253u + 1u;
      uint z = x;
      z = (z ^ (z >> 16)) * 0x85ebca6bu;
      z = (z ^ (z >> 13)) * 0xc2b2ae35u;
      return z ^ (z >> 16);
    }

    static uint Next() {
      uint t = s0 ^ (s0 << 11);
      s0 = s1; s1 = s2; s2 = s3;
      s3 = s3 ^ (s3 >> 19) ^ t ^ (t >> 8);
      return s3;
    }

    // A number in [0, 1], both ends included.
    public static float value { get { return (Next() & 0x7FFFFFu) / (float)0x7FFFFF; } }

    // A number in [min, max], both ends included.
    public static float Range(float min, float max) { return min + (max - min) * value; }

    // A whole number in [min, max): `max` is never returned. `min` when the two are equal; when `max` is
    // below `min` the result lies in (max, min].
    public static int Range(int min, int max) {
      if (min == max) return min;
      long span = (long)max - min;
      long step = (long)(Next() % (ulong)Math.Abs(span));
      return (int)(span > 0 ? min + step : min - step);
    }

    // A point inside the circle (or ball) of radius 1 around the origin, spread evenly over its area.
    public static Vector2 insideUnitCircle {
      get {
        float angle = value * 2f * Mathf.PI;
        float radius = Mathf.Sqrt(value);
        return new Vector2(Mathf.Cos(angle) * radius, Mathf.Sin(angle) * radius);
      }
    }
    public static Vector3 insideUnitSphere {
      get { return onUnitSphere * (float)Math.Pow(value, 1.0 / 3.0); }
    }
    // A point on the sphere of radius 1 around the origin.
    public static Vector3 onUnitSphere {
      get {
        float z = Range(-1f, 1f);
        float angle = value * 2f * Mathf.PI;
        float r = Mathf.Sqrt(1f - z * z);
        return new Vector3(r * Mathf.Cos(angle), r * Mathf.Sin(angle), z);
      }
    }
  }
}
