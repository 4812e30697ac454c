using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Engine {
  // A part of a scene object. Queries search the component's own scene object (and its children or
  // parents); a script base class finds components of derived script classes.
  public class Component : Object {
    protected Component() {}

    public GameObject gameObject { get { return Internal_GetGameObject(m_InstanceID); } }
    public Transform transform { get { return gameObject.transform; } }

    public string tag {
      get { return gameObject.tag; }
      set { gameObject.tag = value; }
    }

    public bool CompareTag(string tag) { return gameObject.CompareTag(tag); }

    public T GetComponent<T>() {
      return (T)(object)ComponentQuery.First(gameObject, typeof(T), ComponentQuery.OnObject, true, false);
    }
    public Component GetComponent(Type type) { return gameObject.GetComponent(type); }
    public Component GetComponent(string type) { return gameObject.GetComponent(type); }

    public T[] GetComponents<T>() { return gameObject.GetComponents<T>(); }
    public void GetComponents<T>(List<T> results) { gameObject.GetComponents(results); }
    public Component[] GetComponents(Type type) { return gameObject.GetComponents(type); }
    public void GetComponents(Type type, List<Component> results) { gameObject.GetComponents(type, results); }

    public T GetComponentInChildren<T>() { return gameObject.GetComponentInChildren<T>(); }
    public T GetComponentInChildren<T>(bool includeInactive) { return gameObject.GetComponentInChildren<T>(includeInactive); }
    public Component GetComponentInChildren(Type type) { return gameObject.GetComponentInChildren(type); }
    public Component GetComponentInChildren(Type type, bool includeInactive) {
      return gameObject.GetComponentInChildren(type, includeInactive);
    }

    public T[] GetComponentsInChildren<T>() { return gameObject.GetComponentsInChildren<T>(); }
    public T[] GetComponentsInChildren<T>(bool includeInactive) { return gameObject.GetComponentsInChildren<T>(includeInactive); }
    public void GetComponentsInChildren<T>(List<T> results) { gameObject.GetComponentsInChildren(results); }
    public void GetComponentsInChildren<T>(bool includeInactive, List<T> results) {
      gameObject.GetComponentsInChildren(includeInactive, results);
    }
    public Component[] GetComponentsInChildren(Type type) { return gameObject.GetComponentsInChildren(type); }
    public Component[] GetComponentsInChildren(Type type, bool includeInactive) {
      return gameObject.GetComponentsInChildren(type, includeInactive);
    }

    public T GetComponentInParent<T>() { return gameObject.GetComponentInParent<T>(); }
    public Component GetComponentInParent(Type type) { return gameObject.GetComponentInParent(type); }

    public T[] GetComponentsInParent<T>() { return gameObject.GetComponentsInParent<T>(); }
    public T[] GetComponentsInParent<T>(bool includeInactive) { return gameObject.GetComponentsInParent<T>(includeInactive); }
    public void GetComponentsInParent<T>(bool includeInactive, List<T> results) {
      gameObject.GetComponentsInParent(includeInactive, results);
    }
    public Component[] GetComponentsInParent(Type type) { return gameObject.GetComponentsInParent(type); }
    public Component[] GetComponentsInParent(Type type, bool includeInactive) {
      return gameObject.GetComponentsInParent(type, includeInactive);
    }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern GameObject Internal_GetGameObject(int id);
  }
}
