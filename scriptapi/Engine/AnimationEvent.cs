namespace Engine {
  // An event of an animation clip: the function it names and the values it carries. A clip that reaches
  // a script names "ILFUNC_OnAnimationEvent" as its function and packs the script method's name and its
  // argument into stringParameter as "Method$argument"; the host unpacks them into this object.
  public sealed class AnimationEvent {
    internal string m_FunctionName = "";
    internal string m_StringParameter;
    internal float m_FloatParameter;
    internal int m_IntParameter;
    internal Object m_ObjectReferenceParameter;
    internal float m_Time;

    public string functionName {
      get { return m_FunctionName; }
      set { m_FunctionName = value; }
    }
    public string stringParameter {
      get { return m_StringParameter; }
      set { m_StringParameter = value; }
    }
    public float floatParameter {
      get { return m_FloatParameter; }
      set { m_FloatParameter = value; }
    }
    public int intParameter {
      get { return m_IntParameter; }
      set { m_IntParameter = value; }
    }
    public Object objectReferenceParameter {
      get { return m_ObjectReferenceParameter; }
      set { m_ObjectReferenceParameter = value; }
    }
    // Seconds into the clip.
    public float time {
      get { return m_Time; }
      set { m_Time = value; }
    }
  }
}
