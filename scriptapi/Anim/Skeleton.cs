using System.Runtime.CompilerServices;
using Engine;

namespace Skeleton {
  public delegate void TrackEntryDelegate(TrackEntry trackEntry);
  public delegate void TrackEntryEventDelegate(TrackEntry trackEntry, Event e);

  // An animation event key the play head passed.
  public sealed class Event {
    public string Name;
    public int Int;
    public float Float;
    public string String;
    public override string ToString() { return Name; }
  }

  // A skeleton shown as a UI graphic.
  public sealed class SkeletonGraphic : Behaviour {
    SkeletonGraphic() {}
    // Null while the component has no skeleton data.
    public AnimationState AnimationState { get { return SkeletonPlayer.State(m_InstanceID); } }
    // Multiplies the frame's game time: 0 holds the animations, negative plays them backwards.
    public float timeScale {
      get { return SkeletonPlayer.Internal_GetTimeScale(m_InstanceID); }
      set { SkeletonPlayer.Internal_SetTimeScale(m_InstanceID, value); }
    }
  }

  // A skeleton shown by a scene object outside the UI.
  public sealed class SkeletonAnimation : Behaviour {
    SkeletonAnimation() {}
    public AnimationState AnimationState { get { return SkeletonPlayer.State(m_InstanceID); } }
    public float timeScale {
      get { return SkeletonPlayer.Internal_GetTimeScale(m_InstanceID); }
      set { SkeletonPlayer.Internal_SetTimeScale(m_InstanceID, value); }
    }
  }

  static class SkeletonPlayer {
    internal static AnimationState State(int id) {
      return Internal_HasState(id) ? new AnimationState(id) : null;
    }
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Internal_HasState(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern float Internal_GetTimeScale(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_SetTimeScale(int id, float scale);
  }

  // The numbered tracks of a skeleton component. Unknown animation names give null (and an error line).
  public sealed class AnimationState {
    readonly int m_Owner;
    internal AnimationState(int owner) { m_Owner = owner; }

    public TrackEntry SetAnimation(int trackIndex, string animationName, bool loop) {
      return TrackEntry.Wrap(Internal_SetAnimation(m_Owner, trackIndex, animationName ?? "", loop));
    }
    public TrackEntry AddAnimation(int trackIndex, string animationName, bool loop, float delay) {
      return TrackEntry.Wrap(Internal_AddAnimation(m_Owner, trackIndex, animationName ?? "", loop, delay));
    }
    public TrackEntry GetCurrent(int trackIndex) { return TrackEntry.Wrap(Internal_GetCurrent(m_Owner, trackIndex)); }
    public void ClearTrack(int trackIndex) { Internal_ClearTrack(m_Owner, trackIndex); }
    public void ClearTracks() { Internal_ClearTrack(m_Owner, -1); }
    public float TimeScale {
      get { return Internal_GetTimeScale(m_Owner); }
      set { Internal_SetTimeScale(m_Owner, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_SetAnimation(int owner, int track, string name, bool loop);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_AddAnimation(int owner, int track, string name, bool loop, float delay);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetCurrent(int owner, int track);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_ClearTrack(int owner, int track);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetTimeScale(int owner);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTimeScale(int owner, float scale);
  }

  // One animation on one track. Handlers run on the main thread when the entry reports: Complete once
  // per loop, End when it will not be applied again, Event for each event key passed. Once the town has
  // left, no handler of its scripts runs again.
  public sealed class TrackEntry {
    internal delegate void NoticeDispatcher(int kind, string name, int intValue, float floatValue, string stringValue);
    const int kStart = 0, kInterrupt = 1, kEnd = 2, kDispose = 3, kComplete = 4, kEvent = 5;

    readonly int m_Handle;
    readonly bool[] m_Listening = new bool[6];
    TrackEntryDelegate m_Start, m_Interrupt, m_End, m_Dispose, m_Complete;
    TrackEntryEventDelegate m_Event;

    TrackEntry(int handle) { m_Handle = handle; }
    internal static TrackEntry Wrap(int handle) { return handle == 0 ? null : new TrackEntry(handle); }

    public event TrackEntryDelegate Start { add { Listen(kStart); m_Start += value; } remove { m_Start -= value; } }
    public event TrackEntryDelegate Interrupt { add { Listen(kInterrupt); m_Interrupt += value; } remove { m_Interrupt -= value; } }
    public event TrackEntryDelegate End { add { Listen(kEnd); m_End += value; } remove { m_End -= value; } }
    public event TrackEntryDelegate Dispose { add { Listen(kDispose); m_Dispose += value; } remove { m_Dispose -= value; } }
    public event TrackEntryDelegate Complete { add { Listen(kComplete); m_Complete += value; } remove { m_Complete -= value; } }
    public event TrackEntryEventDelegate Event { add { Listen(kEvent); m_Event += value; } remove { m_Event -= value; } }

    public string AnimationName { get { return Internal_GetName(m_Handle); } }
    public int TrackIndex { get { return (int)Internal_GetFloat(m_Handle, 7); } }
    public bool Loop {
      get { return Internal_GetFloat(m_Handle, 8) != 0f; }
      set { Internal_SetFloat(m_Handle, 8, value ? 1f : 0f); }
    }
    public float TimeScale { get { return Internal_GetFloat(m_Handle, 0); } set { Internal_SetFloat(m_Handle, 0, value); } }
    public float TrackTime { get { return Internal_GetFloat(m_Handle, 1); } set { Internal_SetFloat(m_Handle, 1, value); } }
    public float AnimationStart { get { return Internal_GetFloat(m_Handle, 2); } set { Internal_SetFloat(m_Handle, 2, value); } }
    public float AnimationEnd { get { return Internal_GetFloat(m_Handle, 3); } set { Internal_SetFloat(m_Handle, 3, value); } }
    public float Delay { get { return Internal_GetFloat(m_Handle, 4); } set { Internal_SetFloat(m_Handle, 4, value); } }
    public float MixDuration { get { return Internal_GetFloat(m_Handle, 5); } set { Internal_SetFloat(m_Handle, 5, value); } }
    public float AnimationTime { get { return Internal_GetFloat(m_Handle, 6); } }
    public bool IsComplete { get { return Internal_GetFloat(m_Handle, 9) != 0f; } }

    void Listen(int kind) {
      if (m_Listening[kind]) return;
      m_Listening[kind] = true;
      Internal_Listen(m_Handle, kind, Dispatch);
    }

    void Dispatch(int kind, string name, int intValue, float floatValue, string stringValue) {
      switch (kind) {
        case kStart: if (m_Start != null) m_Start(this); break;
        case kInterrupt: if (m_Interrupt != null) m_Interrupt(this); break;
        case kEnd: if (m_End != null) m_End(this); break;
        case kDispose: if (m_Dispose != null) m_Dispose(this); break;
        case kComplete: if (m_Complete != null) m_Complete(this); break;
        case kEvent:
          if (m_Event != null)
            m_Event(this, new global::Skeleton.Event { Name = name, Int = intValue, Float = floatValue, String = stringValue });
          break;
      }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetName(int handle);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetFloat(int handle, int which);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetFloat(int handle, int which, float value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_Listen(int handle, int kind, NoticeDispatcher dispatcher);
  }
}
