using System;
using System.Runtime.CompilerServices;

namespace Engine {
  // An engine object seen from a script. The wrapper carries the instance id of the engine object it
  // stands for; the host resolves that id on every call, so a wrapper of a destroyed object compares equal
  // to null and its members fail with a NullReferenceException instead of reaching freed memory. A script
  // component (a class derived from MonoBehaviour) is its own wrapper: its id is that of the host component
  // bound to it, and 0 while it is bound to none.
  public class Object {
#pragma warning disable 0649
    // Set by the host only.
    internal int m_InstanceID;
#pragma warning restore 0649

    public int GetInstanceID() { return m_InstanceID; }

    public string name {
      get { return Internal_GetName(m_InstanceID); }
      set { Internal_SetName(m_InstanceID, value); }
    }

    // True while the engine object behind this wrapper exists.
    internal bool IsNativeAlive() { return m_InstanceID != 0 && Internal_IsAlive(m_InstanceID); }

    public override string ToString() {
      return IsNativeAlive() ? name + " (" + GetType().FullName + ")" : "null";
    }

    public override bool Equals(object other) {
      if (other != null && !(other is Object)) return false;
      return this == (Object)other;
    }

    public override int GetHashCode() { return m_InstanceID; }

    // A destroyed object, and a script component never bound, equal null.
    public static bool operator ==(Object x, Object y) {
      bool xNull = (object)x == null || !x.IsNativeAlive();
      bool yNull = (object)y == null || !y.IsNativeAlive();
      if (xNull || yNull) return xNull && yNull;
      return x.m_InstanceID == y.m_InstanceID;
    }

    public static bool operator !=(Object x, Object y) { return !(x == y); }

    public static implicit operator bool(Object exists) { return !(exists == null); }

    // Destroys the object at the end of the frame in which `t` seconds of game time have passed.
    public static void Destroy(Object obj, float t) {
      if ((object)obj != null) Internal_Destroy(obj.m_InstanceID, t);
    }

    public static void Destroy(Object obj) { Destroy(obj, 0f); }

    public static void DestroyImmediate(Object obj) {
      if ((object)obj != null) Internal_DestroyImmediate(obj.m_InstanceID);
    }

    public static void DontDestroyOnLoad(Object target) {
      if ((object)target != null) Internal_DontDestroyOnLoad(target.m_InstanceID);
    }

    // A copy of a scene object (or of the scene object of a component, returning the copy's component at
    // the same place) with its registered components and their fields.
    public static Object Instantiate(Object original) { return Copy(original, null, false, false); }

    public static Object Instantiate(Object original, Transform parent) { return Copy(original, parent, false, true); }

    public static Object Instantiate(Object original, Transform parent, bool instantiateInWorldSpace) {
      return Copy(original, parent, instantiateInWorldSpace, true);
    }

    public static T Instantiate<T>(T original) where T : Object { return (T)Copy(original, null, false, false); }

    public static T Instantiate<T>(T original, Transform parent) where T : Object {
      return (T)Copy(original, parent, false, true);
    }

    public static T Instantiate<T>(T original, Transform parent, bool worldPositionStays) where T : Object {
      return (T)Copy(original, parent, worldPositionStays, true);
    }

    // The components of type T on the scene objects that are active in the hierarchy (every object with
    // `includeInactive`), in the objects' creation order; destroyed ones never. Each call walks the whole
    // scene: keep the result rather than calling this every frame.
    public static T FindObjectOfType<T>() where T : Object { return (T)FindObjectOfType(typeof(T), false); }
    public static T FindObjectOfType<T>(bool includeInactive) where T : Object {
      return (T)FindObjectOfType(typeof(T), includeInactive);
    }
    public static Object FindObjectOfType(Type type) { return FindObjectOfType(type, false); }
    public static Object FindObjectOfType(Type type, bool includeInactive) {
      if (type == null) throw new ArgumentNullException("type");
      foreach (Component c in ComponentQuery.InScene(includeInactive))
        if (type.IsInstanceOfType(c)) return c;
      return null;
    }

    public static T[] FindObjectsOfType<T>() where T : Object { return FindObjectsOfType<T>(false); }
    public static T[] FindObjectsOfType<T>(bool includeInactive) where T : Object {
      System.Collections.Generic.List<T> found = new System.Collections.Generic.List<T>();
      foreach (Component c in ComponentQuery.InScene(includeInactive))
        if (c is T) found.Add((T)(Object)c);
      return found.ToArray();
    }
    public static Object[] FindObjectsOfType(Type type) { return FindObjectsOfType(type, false); }
    public static Object[] FindObjectsOfType(Type type, bool includeInactive) {
      if (type == null) throw new ArgumentNullException("type");
      System.Collections.Generic.List<Object> found = new System.Collections.Generic.List<Object>();
      foreach (Component c in ComponentQuery.InScene(includeInactive))
        if (type.IsInstanceOfType(c)) found.Add(c);
      return found.ToArray();
    }

    static Object Copy(Object original, Transform parent, bool worldPositionStays, bool hasParent) {
      if ((object)original == null) throw new ArgumentException("The object to instantiate is null.");
      int parentId = (object)parent == null ? 0 : parent.m_InstanceID;
      return Internal_Instantiate(original.m_InstanceID, parentId, worldPositionStays, hasParent);
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_IsAlive(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetName(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetName(int id, string name);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Destroy(int id, float delay);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_DestroyImmediate(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_DontDestroyOnLoad(int id);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Object Internal_Instantiate(int id, int parentId, bool worldPositionStays, bool hasParent);
  }
}
