using System;
using System.Runtime.CompilerServices;
using Engine;

namespace NV.Game.Core {
  // One-shot clip playback from a pool of audio sources. Playing clips belong to the current scene: a
  // scene change stops them and drops their callbacks. Main thread only.
  public static class Audio {
    // Plays `clip` once and calls `func` (when given) after the clip's length in game seconds. A null (or
    // unloaded) clip writes "[Audio.Play] clip == null" to the log as an error; `func` is not called.
    public static void Play(AudioClip clip, Action func = null) {
      Internal_Play((object)clip == null ? 0 : clip.m_InstanceID, func);
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Play(int clipId, Action func);
  }
}
