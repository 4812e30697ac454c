using System.Runtime.CompilerServices;
using Engine;

namespace Tweening {
  public delegate void TweenCallback();
  public delegate float FloatGetter();
  public delegate void FloatSetter(float value);

  public enum Ease {
    Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo, InCirc,
    OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic, InOutElastic, InBounce,
    OutBounce, InOutBounce
  }

  public enum LoopType { Restart, Yoyo, Incremental }

  // A tween in play, on game time, advanced once a frame after the components' Update. A tween that had
  // nothing to animate (a missing object) and a killed tween accept every call and do nothing. Callbacks
  // run on the main thread; once the town has left, none of its callbacks runs again.
  public class Tween {
    internal readonly int m_Handle;
    internal Tween(int handle) { m_Handle = handle; }

    public bool IsActive() { return Internal_Query(m_Handle, 0); }
    public bool IsPlaying() { return Internal_Query(m_Handle, 1); }
    public bool IsComplete() { return Internal_Query(m_Handle, 2); }
    // Seconds played across loops.
    public float Elapsed() { return Internal_Elapsed(m_Handle); }

    // With `complete`, first sends the tween to its end (with its callbacks).
    public void Kill(bool complete = false) { Internal_Command(m_Handle, complete ? 1 : 0); }
    public void Complete() { Internal_Command(m_Handle, 2); }
    public void Pause() { Internal_Command(m_Handle, 3); }
    public void Play() { Internal_Command(m_Handle, 4); }
    public void Restart() { Internal_Command(m_Handle, 5); }

    public Tween SetDelay(float seconds) { Internal_Set(m_Handle, 0, seconds, 0); return this; }
    // `loops` -1 loops forever.
    public Tween SetLoops(int loops, LoopType loopType = LoopType.Restart) {
      Internal_Set(m_Handle, 1, loops, (int)loopType);
      return this;
    }
    public Tween SetEase(Ease ease) { Internal_Set(m_Handle, 2, 0, (int)ease); return this; }
    public Tween SetId(int id) { Internal_Set(m_Handle, 3, 0, id); return this; }
    // true: real time, unaffected by the engine's time scale.
    public Tween SetUpdate(bool ignoreTimeScale) { Internal_Set(m_Handle, 4, 0, ignoreTimeScale ? 1 : 0); return this; }

    public Tween OnStart(TweenCallback action) { Internal_Callback(m_Handle, 0, action); return this; }
    public Tween OnUpdate(TweenCallback action) { Internal_Callback(m_Handle, 1, action); return this; }
    public Tween OnStepComplete(TweenCallback action) { Internal_Callback(m_Handle, 2, action); return this; }
    public Tween OnComplete(TweenCallback action) { Internal_Callback(m_Handle, 3, action); return this; }
    public Tween OnKill(TweenCallback action) { Internal_Callback(m_Handle, 4, action); return this; }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_Query(int handle, int which);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_Elapsed(int handle);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Command(int handle, int command);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_Set(int handle, int which, float number, int value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_Callback(int handle, int kind, TweenCallback action);
  }

  // Tweens and callbacks on one time line; items are placed before the sequence's first frame.
  public sealed class Sequence : Tween {
    internal Sequence(int handle) : base(handle) {}

    public Sequence Append(Tween t) { Internal_Place(m_Handle, 0, 0f, Handle(t)); return this; }
    public Sequence Prepend(Tween t) { Internal_Place(m_Handle, 1, 0f, Handle(t)); return this; }
    public Sequence Join(Tween t) { Internal_Place(m_Handle, 2, 0f, Handle(t)); return this; }
    public Sequence Insert(float atPosition, Tween t) { Internal_Place(m_Handle, 3, atPosition, Handle(t)); return this; }
    public Sequence AppendInterval(float seconds) { Internal_Place(m_Handle, 4, seconds, 0); return this; }
    public Sequence PrependInterval(float seconds) { Internal_Place(m_Handle, 5, seconds, 0); return this; }
    public Sequence AppendCallback(TweenCallback callback) { Internal_PlaceCallback(m_Handle, -1f, callback); return this; }
    public Sequence InsertCallback(float atPosition, TweenCallback callback) {
      Internal_PlaceCallback(m_Handle, atPosition, callback);
      return this;
    }

    static int Handle(Tween t) { return (object)t == null ? 0 : t.m_Handle; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_Place(int handle, int how, float at, int tween);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_PlaceCallback(int handle, float at, TweenCallback callback);
  }

  // Making tweens, and the controls over every tween in play.
  public static class Tweens {
    // A number from `from` to `to` over `duration` seconds, handed to `setter` each time it moves.
    public static Tween Float(float from, float to, float duration, FloatSetter setter) {
      return new Tween(Internal_Float(from, to, duration, setter));
    }
    // The value behind `getter` and `setter`, from its value when the tween starts to `end`.
    public static Tween To(FloatGetter getter, FloatSetter setter, float end, float duration) {
      return new Tween(Internal_To(getter, setter, end, duration));
    }
    // Runs `callback` once after `delay` seconds (real time unless told otherwise).
    public static Tween DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true) {
      return new Tween(Internal_DelayedCall(delay, callback, ignoreTimeScale));
    }
    public static Sequence Sequence() { return new Sequence(Internal_Sequence()); }
    public static int Kill(int id, bool complete = false) { return Internal_Kill(id, complete); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_Float(float from, float to, float duration, FloatSetter setter);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_To(FloatGetter getter, FloatSetter setter, float end, float duration);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_Sequence();
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_Kill(int id, bool complete);
  }

  // Tweens of engine objects; each dies with its object. A missing object gives a tween that does nothing.
  public static class ShortcutExtensions {
    const int kMove = 0, kLocalMove = 1, kScale = 2, kRotate = 3, kLocalRotate = 4;

    public static Tween DOMove(this Transform target, Vector3 endValue, float duration) { return Vec(target, kMove, endValue, duration); }
    public static Tween DOLocalMove(this Transform target, Vector3 endValue, float duration) { return Vec(target, kLocalMove, endValue, duration); }
    public static Tween DOScale(this Transform target, Vector3 endValue, float duration) { return Vec(target, kScale, endValue, duration); }
    public static Tween DOScale(this Transform target, float endValue, float duration) {
      return Vec(target, kScale, new Vector3(endValue, endValue, endValue), duration);
    }
    // Euler angles in degrees.
    public static Tween DORotate(this Transform target, Vector3 endValue, float duration) { return Vec(target, kRotate, endValue, duration); }
    public static Tween DOLocalRotate(this Transform target, Vector3 endValue, float duration) { return Vec(target, kLocalRotate, endValue, duration); }
    // A graphic's colour.
    public static Tween DOColor(this Component graphic, Color endValue, float duration) {
      return new Tween(Internal_Color(Id(graphic), ref endValue, duration));
    }
    // A graphic's alpha, a canvas group's alpha or a sound source's volume.
    public static Tween DOFade(this Component target, float endValue, float duration) {
      return new Tween(Internal_Fade(Id(target), endValue, duration));
    }

    // One axis of the world position, local position or local scale; the other axes stay free, so
    // tweens of different axes of one object run together.
    public static Tween DOMoveX(this Transform target, float endValue, float duration) { return Axis(target, 0, 0, endValue, duration); }
    public static Tween DOMoveY(this Transform target, float endValue, float duration) { return Axis(target, 0, 1, endValue, duration); }
    public static Tween DOMoveZ(this Transform target, float endValue, float duration) { return Axis(target, 0, 2, endValue, duration); }
    public static Tween DOLocalMoveX(this Transform target, float endValue, float duration) { return Axis(target, 1, 0, endValue, duration); }
    public static Tween DOLocalMoveY(this Transform target, float endValue, float duration) { return Axis(target, 1, 1, endValue, duration); }
    public static Tween DOLocalMoveZ(this Transform target, float endValue, float duration) { return Axis(target, 1, 2, endValue, duration); }
    public static Tween DOScaleX(this Transform target, float endValue, float duration) { return Axis(target, 2, 0, endValue, duration); }
    public static Tween DOScaleY(this Transform target, float endValue, float duration) { return Axis(target, 2, 1, endValue, duration); }
    public static Tween DOScaleZ(this Transform target, float endValue, float duration) { return Axis(target, 2, 2, endValue, duration); }

    // A UI element's anchored position, or one axis of it.
    public static Tween DOAnchorPos(this RectTransform target, Vector2 endValue, float duration) {
      return new Tween(Internal_AnchorPos(Id(target), -1, ref endValue, duration));
    }
    public static Tween DOAnchorPosX(this RectTransform target, float endValue, float duration) {
      Vector2 end = new Vector2(endValue, 0f);
      return new Tween(Internal_AnchorPos(Id(target), 0, ref end, duration));
    }
    public static Tween DOAnchorPosY(this RectTransform target, float endValue, float duration) {
      Vector2 end = new Vector2(0f, endValue);
      return new Tween(Internal_AnchorPos(Id(target), 1, ref end, duration));
    }

    // An image's fill amount, 0 to 1.
    public static Tween DOFillAmount(this Engine.UI.Image target, float endValue, float duration) {
      return new Tween(Internal_FillAmount(Id(target), endValue, duration));
    }

    // Kills every tween made on this object (a transform's moves, scales and rotations; a graphic's
    // colour and fades), first sending each to its end when `complete`; returns how many.
    public static int DOKill(this Component target, bool complete = false) {
      return Internal_Kill(Id(target), complete);
    }

    // Swings the local position, local scale or local rotation (Euler degrees) by up to `strength` on
    // each axis around where it was, `vibrato` swings a second, and ends there. `randomness` (0 to 180
    // degrees) turns each swing off its axis; `fadeOut` shrinks the swings to nothing.
    public static Tween DOShakePosition(this Transform target, float duration, float strength = 1f, int vibrato = 10,
                                        float randomness = 90f, bool fadeOut = true) {
      return Shake(target, 0, duration, new Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
    }
    public static Tween DOShakePosition(this Transform target, float duration, Vector3 strength, int vibrato = 10,
                                        float randomness = 90f, bool fadeOut = true) {
      return Shake(target, 0, duration, strength, vibrato, randomness, fadeOut);
    }
    public static Tween DOShakeScale(this Transform target, float duration, float strength = 1f, int vibrato = 10,
                                     float randomness = 90f, bool fadeOut = true) {
      return Shake(target, 1, duration, new Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
    }
    public static Tween DOShakeRotation(this Transform target, float duration, float strength = 90f, int vibrato = 10,
                                        float randomness = 90f, bool fadeOut = true) {
      return Shake(target, 2, duration, new Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
    }

    // A punch toward start + `punch` that swings back and forth `vibrato` half swings, each swing back
    // reaching `elasticity` (0 to 1) of the swing out, shrinking to nothing; it ends where it started.
    public static Tween DOPunchPosition(this Transform target, Vector3 punch, float duration, int vibrato = 10,
                                        float elasticity = 1f) {
      return Punch(target, 0, punch, duration, vibrato, elasticity);
    }
    public static Tween DOPunchScale(this Transform target, Vector3 punch, float duration, int vibrato = 10,
                                     float elasticity = 1f) {
      return Punch(target, 1, punch, duration, vibrato, elasticity);
    }
    // `punch` in Euler degrees.
    public static Tween DOPunchRotation(this Transform target, Vector3 punch, float duration, int vibrato = 10,
                                        float elasticity = 1f) {
      return Punch(target, 2, punch, duration, vibrato, elasticity);
    }

    static int Id(Object o) { return (object)o == null ? 0 : o.GetInstanceID(); }
    static Tween Shake(Transform target, int kind, float duration, Vector3 strength, int vibrato, float randomness,
                       bool fadeOut) {
      return new Tween(Internal_Shake(Id(target), kind, duration, ref strength, vibrato, randomness, fadeOut));
    }
    static Tween Punch(Transform target, int kind, Vector3 punch, float duration, int vibrato, float elasticity) {
      return new Tween(Internal_Punch(Id(target), kind, ref punch, duration, vibrato, elasticity));
    }
    static Tween Axis(Transform target, int kind, int axis, float endValue, float duration) {
      return new Tween(Internal_Axis(Id(target), kind, axis, endValue, duration));
    }
    static Tween Vec(Transform target, int kind, Vector3 endValue, float duration) {
      return new Tween(Internal_Vector(Id(target), kind, ref endValue, duration));
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_Vector(int id, int kind, ref Vector3 endValue, float duration);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_Color(int id, ref Color endValue, float duration);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_Fade(int id, float endValue, float duration);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_Axis(int id, int kind, int axis, float endValue, float duration);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_AnchorPos(int id, int axis, ref Vector2 endValue, float duration);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_FillAmount(int id, float endValue, float duration);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_Kill(int id, bool complete);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_Shake(int id, int kind, float duration, ref Vector3 strength, int vibrato, float randomness,
                                     bool fadeOut);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_Punch(int id, int kind, ref Vector3 punch, float duration, int vibrato, float elasticity);
  }
}
