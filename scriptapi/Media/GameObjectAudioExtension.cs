using System;
using System.Runtime.CompilerServices;
using Engine;

namespace NV.Third.Extension {
  // One sound player as a script sees it: the object it plays on, its id and the state it last reported.
  public sealed class GameObjectAudioPlayer {
    // Init 0, Downloading 1, Playing 2, Pause 3, Resume 4, Complete 5.
    public enum PlayerState { Init = 0, Downloading = 1, Playing = 2, Pause = 3, Resume = 4, Complete = 5 }
    public delegate void AudioPlayerDelegate(GameObjectAudioPlayer player, int state);

    readonly GameObject m_Object;
    readonly int m_Guid;
    int m_State;

    internal GameObjectAudioPlayer(GameObject obj, int guid) { m_Object = obj; m_Guid = guid; }
    public GameObject gameObject { get { return m_Object; } }
    public int get_guid() { return m_Guid; }
    public PlayerState get_state() { return (PlayerState)m_State; }
    internal void Report(AudioPlayerDelegate dele, int state) {
      m_State = state;
      dele(this, state);
    }
  }

  // Sounds on scene objects by (object, player id): a clip, a sound file at a URL (http, https) or a local
  // file inside the app's folders. Each sound gets its own player and an id from 1 upward; a missing
  // object or an unknown id does nothing and answers 0, false or 0.0. Reports reach the delegate on the
  // main thread; with the default the player removes itself when its sound has completed.
  public static class GameObjectAudioExtension {
    const int kStop = 0, kStopAll = 1, kPause = 2, kPauseAll = 3, kResume = 4, kResumeAll = 5, kReplay = 6,
              kLoop = 7, kUnloop = 8;
    const int kLength = 0, kTime = 1, kPlaying = 2, kPaused = 3;

    static int Id(GameObject obj) { return (object)obj == null ? 0 : obj.GetInstanceID(); }
    static int Id(AudioClip clip) { return (object)clip == null ? 0 : clip.GetInstanceID(); }

    static Action<int, int> Reporter(GameObject obj, GameObjectAudioPlayer.AudioPlayerDelegate dele) {
      if (dele == null) return null;
      GameObjectAudioPlayer player = null;
      return delegate(int guid, int state) {
        if (player == null) player = new GameObjectAudioPlayer(obj, guid);
        player.Report(dele, state);
      };
    }

    public static int play_audio(this GameObject obj, AudioClip clip,
                                 GameObjectAudioPlayer.AudioPlayerDelegate playerDelegate = null) {
      return Internal_PlayClip(Id(obj), Id(clip), Reporter(obj, playerDelegate));
    }
    public static int play_audio_with_url(this GameObject obj, string url,
                                          GameObjectAudioPlayer.AudioPlayerDelegate playerDelegate = null) {
      return Internal_PlayUrl(Id(obj), url ?? "", false, Reporter(obj, playerDelegate));
    }
    public static int play_audio_at_path(this GameObject obj, string path,
                                         GameObjectAudioPlayer.AudioPlayerDelegate playerDelegate = null) {
      return Internal_PlayUrl(Id(obj), path ?? "", true, Reporter(obj, playerDelegate));
    }
    public static void stop_audio(this GameObject obj, int guid) { Internal_Command(Id(obj), guid, kStop); }
    public static void stop_all_audio(this GameObject obj) { Internal_Command(Id(obj), 0, kStopAll); }
    public static void pause_audio(this GameObject obj, int guid) { Internal_Command(Id(obj), guid, kPause); }
    public static void pause_all_audio(this GameObject obj) { Internal_Command(Id(obj), 0, kPauseAll); }
    public static void resume_audio(this GameObject obj, int guid) { Internal_Command(Id(obj), guid, kResume); }
    public static void resume_all_audio(this GameObject obj) { Internal_Command(Id(obj), 0, kResumeAll); }
    public static void replay_audio(this GameObject obj, int guid) { Internal_Command(Id(obj), guid, kReplay); }
    public static void loop_audio(this GameObject obj, int guid) { Internal_Command(Id(obj), guid, kLoop); }
    public static void unloop_audio(this GameObject obj, int guid) { Internal_Command(Id(obj), guid, kUnloop); }
    public static void set_volume(this GameObject obj, int guid, float volume) { Internal_SetVolume(Id(obj), guid, volume, false); }
    public static void set_all_volume(this GameObject obj, float volume) { Internal_SetVolume(Id(obj), 0, volume, true); }
    public static float get_audio_length(this GameObject obj, int guid) { return Internal_Query(Id(obj), guid, kLength); }
    public static float get_current_time(this GameObject obj, int guid) { return Internal_Query(Id(obj), guid, kTime); }
    public static bool is_audio_playing(this GameObject obj, int guid) { return Internal_Query(Id(obj), guid, kPlaying) != 0; }
    public static bool is_audio_paused(this GameObject obj, int guid) { return Internal_Query(Id(obj), guid, kPaused) != 0; }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_PlayClip(int obj, int clip, Action<int, int> report);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_PlayUrl(int obj, string url, bool isPath, Action<int, int> report);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Command(int obj, int guid, int command);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetVolume(int obj, int guid, float volume, bool all);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_Query(int obj, int guid, int what);
  }
}
