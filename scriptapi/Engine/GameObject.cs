using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Engine {
  // A scene object: name, active flag, layer, tag, transform and ordered components.
  public sealed class GameObject : Object {
    public GameObject() : this("New Game Object") {}

    // Makes an active root object in the active scene.
    public GameObject(string name) { Internal_Create(this, name ?? "New Game Object"); }

    public Transform transform { get { return Internal_GetTransform(m_InstanceID); } }
    public GameObject gameObject { get { return this; } }

    public bool activeSelf { get { return Internal_GetActiveSelf(m_InstanceID); } }
    public bool activeInHierarchy { get { return Internal_GetActiveInHierarchy(m_InstanceID); } }
    public void SetActive(bool value) { Internal_SetActive(m_InstanceID, value); }

    public int layer {
      get { return Internal_GetLayer(m_InstanceID); }
      set { Internal_SetLayer(m_InstanceID, value); }
    }

    public string tag {
      get { return Internal_GetTag(m_InstanceID); }
      set { Internal_SetTag(m_InstanceID, value); }
    }

    public bool CompareTag(string tag) { return this.tag == tag; }

    // The first active object named `name`, or at the path "a/b/c"; null when there is none.
    public static GameObject Find(string name) { return Internal_Find(name); }

    // The first object active in the hierarchy whose tag is `tag` (creation order), or null; every such
    // object for the plural. Each call walks the whole scene.
    public static GameObject FindWithTag(string tag) {
      if (tag == null) throw new ArgumentNullException("tag");
      foreach (Component c in ComponentQuery.InScene(false)) {
        Transform t = c as Transform;
        if ((object)t != null && t.gameObject.tag == tag) return t.gameObject;
      }
      return null;
    }
    public static GameObject FindGameObjectWithTag(string tag) { return FindWithTag(tag); }
    public static GameObject[] FindGameObjectsWithTag(string tag) {
      if (tag == null) throw new ArgumentNullException("tag");
      List<GameObject> found = new List<GameObject>();
      foreach (Component c in ComponentQuery.InScene(false)) {
        Transform t = c as Transform;
        if ((object)t != null && t.gameObject.tag == tag) found.Add(t.gameObject);
      }
      return found.ToArray();
    }

    // Adds a component. For a script class this binds a new script object to a new host component and
    // runs its Awake and OnEnable once each, even on an inactive object; the script object is returned.
    public T AddComponent<T>() where T : Component { return (T)AddComponent(typeof(T)); }

    // The components the type names with [RequireComponent] (through its base classes too) are added
    // first where the object lacks them.
    public Component AddComponent(Type componentType) {
      if (componentType == null) throw new ArgumentNullException("componentType");
      return AddWithRequired(componentType, null);
    }

    // `adding` holds the types whose addition is under way, so that two types requiring each other are
    // each added once instead of recursing without end.
    Component AddWithRequired(Type componentType, List<Type> adding) {
      object[] marks = componentType.GetCustomAttributes(typeof(RequireComponent), true);
      if (marks.Length > 0) {
        if (adding == null) adding = new List<Type>();
        adding.Add(componentType);
        foreach (RequireComponent mark in marks) {
          AddIfMissing(mark.m_Type0, adding);
          AddIfMissing(mark.m_Type1, adding);
          AddIfMissing(mark.m_Type2, adding);
        }
      }
      return Internal_AddComponent(m_InstanceID, componentType);
    }

    void AddIfMissing(Type required, List<Type> adding) {
      if (required == null || adding.Contains(required)) return;
      if ((object)GetComponent(required) != null) return;
      AddWithRequired(required, adding);
    }

    // The first component of exactly type T for a script class (a component of a derived script class
    // does not count here, unlike every other query); for a host type, the first that is a T.
    public T GetComponent<T>() {
      Type t = typeof(T);
      bool exact = ComponentQuery.IsScriptType(t);
      return (T)(object)ComponentQuery.First(this, t, ComponentQuery.OnObject, true, exact);
    }

    public Component GetComponent(Type type) { return ComponentQuery.First(this, type, ComponentQuery.OnObject, true, false); }

    // By the type's full name ("Game.Town.Hero").
    public Component GetComponent(string type) {
      return ComponentQuery.First(this, ComponentQuery.FindType(type), ComponentQuery.OnObject, true, false);
    }

    public T[] GetComponents<T>() { return ComponentQuery.All<T>(this, ComponentQuery.OnObject, true); }
    public void GetComponents<T>(List<T> results) { ComponentQuery.Fill(results, this, ComponentQuery.OnObject, true); }
    public Component[] GetComponents(Type type) { return ComponentQuery.All(this, type, ComponentQuery.OnObject, true); }
    public void GetComponents(Type type, List<Component> results) {
      ComponentQuery.Fill(results, this, type, ComponentQuery.OnObject, true);
    }

    public T GetComponentInChildren<T>() { return GetComponentInChildren<T>(false); }
    public T GetComponentInChildren<T>(bool includeInactive) {
      return (T)(object)ComponentQuery.First(this, typeof(T), ComponentQuery.InChildren, includeInactive, false);
    }
    public Component GetComponentInChildren(Type type) { return GetComponentInChildren(type, false); }
    public Component GetComponentInChildren(Type type, bool includeInactive) {
      return ComponentQuery.First(this, type, ComponentQuery.InChildren, includeInactive, false);
    }

    public T[] GetComponentsInChildren<T>() { return GetComponentsInChildren<T>(false); }
    public T[] GetComponentsInChildren<T>(bool includeInactive) {
      return ComponentQuery.All<T>(this, ComponentQuery.InChildren, includeInactive);
    }
    public void GetComponentsInChildren<T>(List<T> results) { GetComponentsInChildren(false, results); }
    public void GetComponentsInChildren<T>(bool includeInactive, List<T> results) {
      ComponentQuery.Fill(results, this, ComponentQuery.InChildren, includeInactive);
    }
    public Component[] GetComponentsInChildren(Type type) { return GetComponentsInChildren(type, false); }
    public Component[] GetComponentsInChildren(Type type, bool includeInactive) {
      return ComponentQuery.All(this, type, ComponentQuery.InChildren, includeInactive);
    }

    // The single parent queries also search inactive parents.
    public T GetComponentInParent<T>() {
      return (T)(object)ComponentQuery.First(this, typeof(T), ComponentQuery.InParents, true, false);
    }
    public Component GetComponentInParent(Type type) {
      return ComponentQuery.First(this, type, ComponentQuery.InParents, true, false);
    }

    public T[] GetComponentsInParent<T>() { return GetComponentsInParent<T>(false); }
    public T[] GetComponentsInParent<T>(bool includeInactive) {
      return ComponentQuery.All<T>(this, ComponentQuery.InParents, includeInactive);
    }
    public void GetComponentsInParent<T>(bool includeInactive, List<T> results) {
      ComponentQuery.Fill(results, this, ComponentQuery.InParents, includeInactive);
    }
    public Component[] GetComponentsInParent(Type type) { return GetComponentsInParent(type, false); }
    public Component[] GetComponentsInParent(Type type, bool includeInactive) {
      return ComponentQuery.All(this, type, ComponentQuery.InParents, includeInactive);
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Create(GameObject self, string name);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Transform Internal_GetTransform(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_GetActiveSelf(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_GetActiveInHierarchy(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetActive(int id, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetLayer(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetLayer(int id, int layer);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetTag(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTag(int id, string tag);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern GameObject Internal_Find(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Component Internal_AddComponent(int id, Type type);
  }
}
