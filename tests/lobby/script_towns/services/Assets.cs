using System;
using Engine;
using Engine.UI;
using NV.Game.Core;

namespace Game.Services {
  // Asset loads a town makes: typed and untyped, synchronous and with callbacks, and the ways they fail.
  public static class Assets {
    public static string LoadSign() {
      TextAsset sign = Res.Load<TextAsset>("Town/sign.txt");
      return sign == null ? "null" : sign.text + " (" + sign.GetType().Name + ")";
    }

    public static string LoadUntyped(string path) {
      Engine.Object o = Res.Load(path);
      return (object)o == null ? "null" : o.GetType().Name + " " + o.name;
    }

    public static string LoadPicture() {
      Texture2D t = Res.Load<Texture2D>("Town/picture.png");
      // The cache holds the path's texture now: the sprite of the same file is loaded past it.
      Sprite s = Res.LoadAssetSingle<Sprite>("Town/picture.png");
      if (t == null || s == null) return "null";
      return t.width + "x" + t.height + " sprite " + s.rect.width + "x" + s.rect.height + " of " +
             s.texture.width + "x" + s.texture.height + " at " + s.pixelsPerUnit;
    }

    // A prefab loads as a GameObject and copies into the scene.
    public static string LoadPrefab() {
      GameObject prefab = Res.Load<GameObject>("Town/hero.prefab");
      if ((object)prefab == null) return "null";
      GameObject copy = (GameObject)Engine.Object.Instantiate(prefab);
      return copy.name + " " + (GameObject.Find(copy.name) == copy);
    }

    // A typed load of an asset of another type gives null, not an exception.
    public static string LoadTextAsTexture() {
      Texture2D t = Res.Load<Texture2D>("Town/sign.txt");
      return (object)t == null ? "null" : "a texture";
    }

    public static string LoadMissing() {
      return ((object)Res.Load<TextAsset>("Town/not-in-the-table.txt") == null ? "null" : "found") + " " +
             (Res.GetDllWithPath("Town/not-in-the-table.txt") ?? "no bundle") + " " + Res.GetDllWithPath("Town/sign.txt");
    }

    public static string LoadNull() {
      try {
        Res.Load(null);
        return "no exception";
      } catch (ArgumentNullException) {
        return "ArgumentNullException";
      }
    }

    static TextAsset s_kept;

    public static void Keep() { s_kept = Res.Load<TextAsset>("Town/greeting.txt"); }

    // The kept asset after the lobby unloaded it: the wrapper reads as null, and reaching through it
    // throws.
    public static string ReadKept() {
      if (s_kept != null) return "still there: " + s_kept.text;
      try {
        return s_kept.text;
      } catch (NullReferenceException) {
        return "NullReferenceException";
      }
    }

    public static void LoadAsync(string path) {
      Res.LoadAssetAsync<TextAsset>(path, delegate(TextAsset t) { Heard.Add("loaded " + (t == null ? "null" : t.text)); },
                                    delegate(float p) { Heard.Add("progress " + p); });
    }

    public static void LoadAsyncUntyped(string path) {
      Res.LoadAssetAsync(path, delegate(Engine.Object o) { Heard.Add("loaded " + ((object)o == null ? "null" : o.name)); });
    }

    // A callback that throws: the loader goes on and the next frame runs.
    public static void LoadAsyncThrowing() {
      Res.LoadAssetAsync("Town/sign.txt", delegate(Engine.Object o) { throw new InvalidOperationException("callback failed"); });
    }

    // Callbacks that would write to the engine log if they ever ran.
    public static void LeavePending() {
      Timer.Wait(1, delegate { Debug.Log("timer reached an unloaded town"); });
      Res.LoadAssetAsync("Town/farewell.txt", delegate(Engine.Object o) { Debug.Log("load reached an unloaded town"); });
    }

    public static void PlayClip() {
      AudioClip clip = Res.Load<AudioClip>("Town/chime.wav");
      Heard.Add("clip " + clip.length + "s " + clip.channels + "ch " + clip.frequency + "Hz");
      Audio.Play(clip, delegate { Heard.Add("clip ended"); });
    }

    // Loaded assets shown by the UI elements "Picture" (an Image) and "Backdrop" (a RawImage), then read
    // back from them: what the loader handed out, the elements take.
    public static string ShowPicture() {
      Image image = GameObject.Find("Picture").GetComponent<Image>();
      RawImage backdrop = GameObject.Find("Backdrop").GetComponent<RawImage>();
      s_sprite = Res.Load<Sprite>("Town/picture.png");
      s_texture = Res.Load<Texture2D>("Town/backdrop.png");
      image.sprite = s_sprite;
      backdrop.texture = s_texture;
      return (image.sprite == s_sprite) + " " + (backdrop.texture == s_texture) + " " + image.sprite.rect.width +
             "x" + image.sprite.rect.height + " " + backdrop.texture.width + "x" + backdrop.texture.height;
    }

    static Sprite s_sprite;
    static Texture2D s_texture;

    // The assets ShowPicture kept, shown again.
    public static string ShowKept() {
      GameObject.Find("Picture").GetComponent<Image>().sprite = s_sprite;
      GameObject.Find("Backdrop").GetComponent<RawImage>().texture = s_texture;
      return s_sprite.rect.width + "x" + s_sprite.rect.height + " " + s_texture.width + "x" + s_texture.height;
    }

    // The texture a loaded sprite is cut from can be shown as well.
    public static string ShowSpriteTexture() {
      RawImage backdrop = GameObject.Find("Backdrop").GetComponent<RawImage>();
      backdrop.texture = GameObject.Find("Picture").GetComponent<Image>().sprite.texture;
      return backdrop.texture.width + "x" + backdrop.texture.height;
    }

    // A sprite from an asynchronous load is shown from its callback.
    public static void ShowPictureAsync() {
      Res.LoadAssetAsync<Sprite>("Town/picture.png", delegate(Sprite s) {
        Image image = GameObject.Find("Picture").GetComponent<Image>();
        image.sprite = s;
        Heard.Add("shown " + (image.sprite == s && s != null));
      });
    }

    public static void PlayNull() { Audio.Play(null, delegate { Heard.Add("should not end"); }); }
  }
}
