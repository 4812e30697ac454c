using System.Runtime.CompilerServices;

namespace Engine {
  // The legacy animation component: named clips played, stopped and queried by name.
  public sealed class Animation : Behaviour {
    Animation() {}

    // Plays the default clip; false when there is none.
    public bool Play() { return Internal_Play(m_InstanceID, null); }
    // False, with a warning, for a clip name the component lacks.
    public bool Play(string animation) { return Internal_Play(m_InstanceID, animation ?? ""); }
    public void Stop() { Internal_Stop(m_InstanceID, null); }
    public void Stop(string name) { Internal_Stop(m_InstanceID, name ?? ""); }
    public bool isPlaying { get { return Internal_IsPlaying(m_InstanceID, null); } }
    public bool IsPlaying(string name) { return Internal_IsPlaying(m_InstanceID, name ?? ""); }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_Play(int id, string name);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Stop(int id, string name);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_IsPlaying(int id, string name);
  }

  // The animator: states of a controller played by name, and the controller's parameters.
  public sealed class Animator : Behaviour {
    Animator() {}

    // `layer` -1: the first layer that has the state; a negative infinity `normalizedTime` lets a state
    // already playing go on where it is.
    public void Play(string stateName) { Play(stateName, -1, float.NegativeInfinity); }
    public void Play(string stateName, int layer) { Play(stateName, layer, float.NegativeInfinity); }
    public void Play(string stateName, int layer, float normalizedTime) {
      Internal_Play(m_InstanceID, stateName ?? "", layer, normalizedTime);
    }
    public float speed {
      get { return Internal_GetSpeed(m_InstanceID); }
      set { Internal_SetSpeed(m_InstanceID, value); }
    }
    public void SetTrigger(string name) { Internal_SetTrigger(m_InstanceID, name ?? ""); }
    public void SetBool(string name, bool value) { Internal_SetBool(m_InstanceID, name ?? "", value); }
    public void SetInteger(string name, int value) { Internal_SetInteger(m_InstanceID, name ?? "", value); }
    public void SetFloat(string name, float value) { Internal_SetFloat(m_InstanceID, name ?? "", value); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_Play(int id, string stateName, int layer, float normalizedTime);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetSpeed(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetSpeed(int id, float speed);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTrigger(int id, string name);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetBool(int id, string name, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetInteger(int id, string name, int value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetFloat(int id, string name, float value);
  }

  public enum PlayState { Paused = 0, Playing = 1 }

  // The timeline player.
  public sealed class PlayableDirector : Behaviour {
    PlayableDirector() {}

    public void Play() { Internal_Command(m_InstanceID, 0); }
    public void Stop() { Internal_Command(m_InstanceID, 1); }
    public void Pause() { Internal_Command(m_InstanceID, 2); }
    public void Resume() { Internal_Command(m_InstanceID, 3); }
    public void Evaluate() { Internal_Command(m_InstanceID, 4); }
    // Seconds on the timeline.
    public double time {
      get { return Internal_GetTime(m_InstanceID); }
      set { Internal_SetTime(m_InstanceID, value); }
    }
    public double duration { get { return Internal_GetDuration(m_InstanceID); } }
    public PlayState state { get { return (PlayState)Internal_GetState(m_InstanceID); } }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Command(int id, int command);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern double Internal_GetTime(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTime(int id, double seconds);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern double Internal_GetDuration(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetState(int id);
  }
}
