using System;
using System.Runtime.CompilerServices;
using Engine;

namespace NV.Third.Extension {
  public static class WebSpriteTargetHandle {
    public delegate void WebSpriteTargetHandleDelegate(bool result, Sprite obj, string url, string errorMessage);
  }
  public static class WebTextureTargetHandle {
    public delegate void WebTextureTargetHandleDelegate(bool result, Texture2D obj, string url, string errorMessage);
  }
  public static class GameObjectImagePreloader {
    public delegate void GameObjectSpriteLoaderDelegate(bool result, string url, float min, string errorMessage);
  }

  // Images by URL on scene objects. Every URL is fetched once for all objects that show it and kept on
  // local storage, so a later run shows it without the network. load_sprite fills the object's UI image
  // or sprite renderer, load_texture its raw image or mesh renderer; the placeholder shows until the
  // image arrives. A callback hears (false, null, url, why) when the image could not be had. Nothing
  // happens for a missing object or when the scene has no "AppRoot" object.
  public static class GameObjectTextureExtension {
    static int Id(Engine.Object obj) { return (object)obj == null ? 0 : obj.GetInstanceID(); }

    public static void load_sprite(this GameObject obj, string url, Sprite holder = null,
                                   WebSpriteTargetHandle.WebSpriteTargetHandleDelegate luaCallback = null,
                                   float scale = 1.0f) {
      Action<bool, Sprite, string, string> cb = null;
      if (luaCallback != null) cb = delegate(bool ok, Sprite s, string u, string e) { luaCallback(ok, s, u, e); };
      Internal_LoadSprite(Id(obj), url ?? "", Id(holder), cb);
    }
    public static void load_texture(this GameObject obj, string url, Texture2D holder = null,
                                    WebTextureTargetHandle.WebTextureTargetHandleDelegate luaCallback = null) {
      Action<bool, Texture2D, string, string> cb = null;
      if (luaCallback != null) cb = delegate(bool ok, Texture2D t, string u, string e) { luaCallback(ok, t, u, e); };
      Internal_LoadTexture(Id(obj), url ?? "", Id(holder), cb);
    }
    public static void cancel_load_sprite(this GameObject obj) {}
    public static void cancel_load_texture(this GameObject obj) {}
    // Downloads the image into the local cache ahead of showing it: true when it is there already, false
    // when a download started or runs (the callback then hears the outcome and the written file's path).
    public static bool preload_image(this GameObject obj, string url, float scale = 1.0f,
                                     GameObjectImagePreloader.GameObjectSpriteLoaderDelegate luaCallback = null) {
      Action<bool, string, float, string> cb = null;
      if (luaCallback != null) cb = delegate(bool ok, string u, float m, string e) { luaCallback(ok, u, m, e); };
      return Internal_Preload(Id(obj), url ?? "", scale, cb);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_LoadSprite(int obj, string url, int holder, Action<bool, Sprite, string, string> cb);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_LoadTexture(int obj, string url, int holder, Action<bool, Texture2D, string, string> cb);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool Internal_Preload(int obj, string url, float scale, Action<bool, string, float, string> cb);
  }
}
