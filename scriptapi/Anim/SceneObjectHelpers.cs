using System.Collections;
using System.Runtime.CompilerServices;
using Engine;
using Tweening;

namespace NV.Third.Extension {
  // Transform, layout and object operations on scene objects. A missing (null or destroyed) object is
  // never an error here: setters do nothing and getters give 0, the zero vector or null; the layout
  // accessors treat an object without a rectangle transform the same way. Rotations are Euler angles in
  // degrees; per-axis setters keep the other components.
  public static class GameObjectExtension {
    const int kPosition = 0, kLocalPosition = 1, kRotation = 2, kLocalRotation = 3, kScale = 4;
    // Layout: the size (read as the laid-out width and height, written as the size delta) and the
    // anchored position.
    const int kSize = 5, kAnchored = 6;

    static int Id(GameObject obj) { return (object)obj == null ? 0 : obj.GetInstanceID(); }
    static Vector3 Get(GameObject obj, int family) {
      Vector3 v;
      Internal_Get(Id(obj), family, out v);
      return v;
    }
    static void Set(GameObject obj, int family, Vector3 v) { Internal_Set(Id(obj), family, ref v); }
    static void Axis(GameObject obj, int family, int axis, float value) { Internal_SetAxis(Id(obj), family, axis, value); }

    public static Vector3 get_position(this GameObject obj) { return Get(obj, kPosition); }
    public static float get_position_x(this GameObject obj) { return Get(obj, kPosition).x; }
    public static float get_position_y(this GameObject obj) { return Get(obj, kPosition).y; }
    public static float get_position_z(this GameObject obj) { return Get(obj, kPosition).z; }
    public static void set_position(this GameObject obj, Vector3 vec) { Set(obj, kPosition, vec); }
    public static void set_position_xyz(this GameObject obj, float x = 0, float y = 0, float z = 0) { Set(obj, kPosition, new Vector3(x, y, z)); }
    public static void set_position_x(this GameObject obj, float x) { Axis(obj, kPosition, 0, x); }
    public static void set_position_y(this GameObject obj, float y) { Axis(obj, kPosition, 1, y); }
    public static void set_position_z(this GameObject obj, float z) { Axis(obj, kPosition, 2, z); }

    public static Vector3 get_local_position(this GameObject obj) { return Get(obj, kLocalPosition); }
    public static float get_local_position_x(this GameObject obj) { return Get(obj, kLocalPosition).x; }
    public static float get_local_position_y(this GameObject obj) { return Get(obj, kLocalPosition).y; }
    public static float get_local_position_z(this GameObject obj) { return Get(obj, kLocalPosition).z; }
    public static void set_local_position(this GameObject obj, Vector3 vec) { Set(obj, kLocalPosition, vec); }
    public static void set_local_position_xyz(this GameObject obj, float x = 0, float y = 0, float z = 0) { Set(obj, kLocalPosition, new Vector3(x, y, z)); }
    public static void set_local_position_x(this GameObject obj, float x) { Axis(obj, kLocalPosition, 0, x); }
    public static void set_local_position_y(this GameObject obj, float y) { Axis(obj, kLocalPosition, 1, y); }
    public static void set_local_position_z(this GameObject obj, float z) { Axis(obj, kLocalPosition, 2, z); }

    public static Vector3 get_rotation(this GameObject obj) { return Get(obj, kRotation); }
    public static float get_rotation_x(this GameObject obj) { return Get(obj, kRotation).x; }
    public static float get_rotation_y(this GameObject obj) { return Get(obj, kRotation).y; }
    public static float get_rotation_z(this GameObject obj) { return Get(obj, kRotation).z; }
    public static void set_rotation(this GameObject obj, Vector3 rotation) { Set(obj, kRotation, rotation); }
    public static void set_rotation_xyz(this GameObject obj, float x = 0, float y = 0, float z = 0) { Set(obj, kRotation, new Vector3(x, y, z)); }
    public static void set_rotation_x(this GameObject obj, float x) { Axis(obj, kRotation, 0, x); }
    public static void set_rotation_y(this GameObject obj, float y) { Axis(obj, kRotation, 1, y); }
    public static void set_rotation_z(this GameObject obj, float z) { Axis(obj, kRotation, 2, z); }

    public static Vector3 get_local_rotation(this GameObject obj) { return Get(obj, kLocalRotation); }
    public static float get_local_rotation_x(this GameObject obj) { return Get(obj, kLocalRotation).x; }
    public static float get_local_rotation_y(this GameObject obj) { return Get(obj, kLocalRotation).y; }
    public static float get_local_rotation_z(this GameObject obj) { return Get(obj, kLocalRotation).z; }
    public static void set_local_rotation(this GameObject obj, Vector3 rotation) { Set(obj, kLocalRotation, rotation); }
    public static void set_local_rotation_xyz(this GameObject obj, float x = 0, float y = 0, float z = 0) { Set(obj, kLocalRotation, new Vector3(x, y, z)); }
    public static void set_local_rotation_x(this GameObject obj, float x) { Axis(obj, kLocalRotation, 0, x); }
    public static void set_local_rotation_y(this GameObject obj, float y) { Axis(obj, kLocalRotation, 1, y); }
    public static void set_local_rotation_z(this GameObject obj, float z) { Axis(obj, kLocalRotation, 2, z); }

    public static Vector3 get_scale(this GameObject obj) { return Get(obj, kScale); }
    public static float get_scale_x(this GameObject obj) { return Get(obj, kScale).x; }
    public static float get_scale_y(this GameObject obj) { return Get(obj, kScale).y; }
    public static float get_scale_z(this GameObject obj) { return Get(obj, kScale).z; }
    public static void set_scale(this GameObject obj, Vector3 scale) { Set(obj, kScale, scale); }
    public static void set_scale_xyz(this GameObject obj, float x = 0, float y = 0, float z = 0) { Set(obj, kScale, new Vector3(x, y, z)); }
    public static void set_scale_x(this GameObject obj, float x = 0) { Axis(obj, kScale, 0, x); }
    public static void set_scale_y(this GameObject obj, float y = 0) { Axis(obj, kScale, 1, y); }
    public static void set_scale_z(this GameObject obj, float z = 0) { Axis(obj, kScale, 2, z); }

    public static float get_width(this GameObject obj) { return Get(obj, kSize).x; }
    public static float get_height(this GameObject obj) { return Get(obj, kSize).y; }
    public static void set_size(this GameObject obj, Vector2 v) { Set(obj, kSize, new Vector3(v.x, v.y, 0)); }
    public static void set_size_wh(this GameObject obj, float w = 0, float h = 0) { Set(obj, kSize, new Vector3(w, h, 0)); }
    public static void set_width(this GameObject obj, float w) { Axis(obj, kSize, 0, w); }
    public static void set_height(this GameObject obj, float h) { Axis(obj, kSize, 1, h); }

    public static Vector2 get_anchored_position(this GameObject obj) { Vector3 v = Get(obj, kAnchored); return new Vector2(v.x, v.y); }
    public static Vector3 get_anchored_position3d(this GameObject obj) { return Get(obj, kAnchored); }
    public static float get_anchored_position_x(this GameObject obj) { return Get(obj, kAnchored).x; }
    public static float get_anchored_position_y(this GameObject obj) { return Get(obj, kAnchored).y; }
    public static void set_anchored_position(this GameObject obj, Vector2 v) { Axis(obj, kAnchored, 0, v.x); Axis(obj, kAnchored, 1, v.y); }
    public static void set_anchored_position3d(this GameObject obj, Vector3 v) { Set(obj, kAnchored, v); }
    public static void set_anchored_position_xy(this GameObject obj, float x = 0, float y = 0) { set_anchored_position(obj, new Vector2(x, y)); }
    public static void set_anchored_position_x(this GameObject obj, float x = 0) { Axis(obj, kAnchored, 0, x); }
    public static void set_anchored_position_y(this GameObject obj, float y = 0) { Axis(obj, kAnchored, 1, y); }

    // The rectangle transform, null when missing or when the object has a plain transform.
    public static Transform get_rect_transform(this GameObject obj) { return Internal_GetRectTransform(Id(obj)); }
    public static GameObject get_parent(this GameObject obj) {
      if (obj == null) return null;
      Transform parent = obj.transform.parent;
      return parent == null ? null : parent.gameObject;
    }
    // Only when both are present; the world position is kept.
    public static void set_parent(this GameObject obj, GameObject parent) {
      if (obj != null && parent != null) obj.transform.SetParent(parent.transform, true);
    }
    // A copy named exactly as the source; null for a missing object.
    public static GameObject clone(this GameObject obj) {
      if (obj == null) return null;
      GameObject copy = Object.Instantiate(obj);
      if (copy != null) copy.name = obj.name;
      return copy;
    }
    public static GameObject cloneTo(this GameObject obj, GameObject parent) {
      if (obj == null) return null;
      if (parent == null) return clone(obj);
      GameObject copy = Object.Instantiate(obj, parent.transform);
      if (copy != null) copy.name = obj.name;
      return copy;
    }
    // Destroys every child, from the last to the first.
    public static void remove_children(this GameObject obj) {
      if (obj == null) return;
      Transform t = obj.transform;
      for (int i = t.childCount - 1; i >= 0; --i) Object.Destroy(t.GetChild(i).gameObject);
    }
    public static void die(this GameObject obj) {
      if (obj != null) Object.Destroy(obj);
    }
    public static bool is_null(this GameObject obj) { return obj == null; }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Get(int id, int family, out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Set(int id, int family, ref Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetAxis(int id, int family, int axis, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Transform Internal_GetRectTransform(int id);
  }

  public static class ComponetExtension {
    public static bool is_null(this Component component) { return component == null; }
  }

  // Frame routines on a scene object's runner (added when missing) or on the process-wide runner. The
  // object must be present.
  public static class GameObjectCoroutineExtension {
    public static Coroutine start_coroutine(this GameObject go, IEnumerator routine) { return Internal_Start(Id(go), routine); }
    public static void stop_coroutine(this GameObject go, Coroutine co) { Internal_Stop(Id(go), co); }
    public static void stop_all_coroutines(this GameObject go) { Internal_StopAll(Id(go)); }
    public static Coroutine start_coroutine(IEnumerator routine) { return Internal_Start(0, routine); }
    public static void stop_coroutine(Coroutine coroutine) { Internal_Stop(0, coroutine); }
    public static void stop_all_coroutines() { Internal_StopAll(0); }

    static int Id(GameObject go) {
      if ((object)go == null) throw new System.ArgumentNullException("go");
      return go.GetInstanceID();
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern Coroutine Internal_Start(int id, IEnumerator routine);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Stop(int id, Coroutine coroutine);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_StopAll(int id);
  }

  public static class GameObjectDOTweenExtension {
    // An empty sequence that dies, without completing, with `obj`; null for a missing object.
    public static Sequence create_sequence(this GameObject obj) {
      int handle = Internal_CreateSequence((object)obj == null ? 0 : obj.GetInstanceID());
      return handle == 0 ? null : new Sequence(handle);
    }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_CreateSequence(int id);
  }

  public static class AnimationExtension {
    // While it plays, every state's speed becomes 0.
    public static void pause_animation(this Animation anim) { Internal_SetPaused(Id(anim), true); }
    // Every state's speed becomes 1.
    public static void resume_animation(this Animation anim) { Internal_SetPaused(Id(anim), false); }
    static int Id(Animation a) { return (object)a == null ? 0 : a.GetInstanceID(); }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetPaused(int id, bool paused);
  }
}
