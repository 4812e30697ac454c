using System;
using System.Runtime.InteropServices;

namespace Engine {
  // One key of an animation curve: a value at a time, with the slopes (value per second) of the curve just
  // before and just after it. Weights shape the curve between keys when weightedMode says so; the keys the
  // constructors make carry the neutral weight 1/3, which gives the same shape as no weighting. An infinite
  // tangent on either side of a segment makes it a step. Laid out as the engine's own (six floats, then the
  // weighted mode and the tangent mode as ints): it crosses to the engine by value.
  [Serializable]
  [StructLayout(LayoutKind.Sequential)]
  public struct Keyframe {
    const float kDefaultWeight = 1f / 3f;

    float m_Time;
    float m_Value;
    float m_InTangent;
    float m_OutTangent;
    float m_InWeight;
    float m_OutWeight;
    int m_WeightedMode;
    // The authoring tools' tangent editing mode; kept and saved, never used in evaluation.
    int m_TangentMode;

    public Keyframe(float time, float value) : this(time, value, 0f, 0f) {}
    public Keyframe(float time, float value, float inTangent, float outTangent) {
      m_Time = time;
      m_Value = value;
      m_InTangent = inTangent;
      m_OutTangent = outTangent;
      m_InWeight = kDefaultWeight;
      m_OutWeight = kDefaultWeight;
      m_WeightedMode = (int)WeightedMode.None;
      m_TangentMode = 0;
    }
    // Weighted on both sides.
    public Keyframe(float time, float value, float inTangent, float outTangent, float inWeight, float outWeight)
        : this(time, value, inTangent, outTangent) {
      m_InWeight = inWeight;
      m_OutWeight = outWeight;
      m_WeightedMode = (int)WeightedMode.Both;
    }

    public float time { get { return m_Time; } set { m_Time = value; } }
    public float value { get { return m_Value; } set { m_Value = value; } }
    public float inTangent { get { return m_InTangent; } set { m_InTangent = value; } }
    public float outTangent { get { return m_OutTangent; } set { m_OutTangent = value; } }
    public float inWeight { get { return m_InWeight; } set { m_InWeight = value; } }
    public float outWeight { get { return m_OutWeight; } set { m_OutWeight = value; } }
    public WeightedMode weightedMode { get { return (WeightedMode)m_WeightedMode; } set { m_WeightedMode = (int)value; } }
    public int tangentMode { get { return m_TangentMode; } set { m_TangentMode = value; } }
  }
}
