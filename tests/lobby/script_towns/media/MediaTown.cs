using System.Globalization;
using System.Text;
using Engine;
using NV.Third.Extension;

namespace Game.Media {
  // A town that plays sounds and shows web images on objects the host test hands it; what its callbacks
  // heard is read back with Take.
  public static class Probe {
    static readonly StringBuilder s_Log = new StringBuilder();

    static void Add(string line) {
      if (s_Log.Length > 0) s_Log.Append('|');
      s_Log.Append(line);
    }
    public static string Take() {
      string text = s_Log.ToString();
      s_Log.Length = 0;
      return text;
    }

    public static int PlayUrl(GameObject go, string url) {
      return go.play_audio_with_url(url, (player, state) => Add("sound " + player.get_guid() + " " + state));
    }
    public static int PlayPath(GameObject go, string path) {
      return go.play_audio_at_path(path, (player, state) => Add("path " + state));
    }
    public static string Sound(GameObject go, int id) {
      return go.is_audio_playing(id) + " " + go.get_audio_length(id).ToString("0.00", CultureInfo.InvariantCulture);
    }
    public static void Pause(GameObject go, int id) { go.pause_audio(id); }
    public static void Resume(GameObject go, int id) { go.resume_audio(id); }
    public static void Stop(GameObject go, int id) { go.stop_audio(id); }

    public static void LoadTexture(GameObject go, string url) {
      go.load_texture(url, null, (ok, texture, u, error) =>
          Add("texture " + ok + " " + (texture == null ? 0 : texture.width) + " " + (u == url)));
    }
    public static void LoadSprite(GameObject go, string url) {
      go.load_sprite(url, null, (ok, sprite, u, error) =>
          Add("sprite " + ok + " " + (sprite == null ? 0 : (int)sprite.rect.width)));
    }
    public static bool Preload(GameObject go, string url) {
      return go.preload_image(url, 1f, (ok, u, min, message) => Add("preload " + ok + " " + (u == url)));
    }
  }
}
