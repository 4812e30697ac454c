using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Engine {
  // The component queries of GameObject and Component. The host lists the components of a scope in the
  // engine's order (script components as their script objects); the type test happens here, so a script
  // base class finds components of its derived script classes, and an interface finds its implementers.
  internal static class ComponentQuery {
    internal const int OnObject = 0;
    internal const int InChildren = 1;
    internal const int InParents = 2;

    static readonly Component[] None = new Component[0];

    static Component[] Collect(GameObject go, int scope, bool includeInactive) {
      if ((object)go == null) return None;
      return Internal_Collect(go.m_InstanceID, scope, includeInactive) ?? None;
    }

    static bool Matches(Component c, Type type, bool exact) {
      return (object)c != null && (exact ? c.GetType() == type : type.IsInstanceOfType(c));
    }

    internal static Component First(GameObject go, Type type, int scope, bool includeInactive, bool exact) {
      if (type == null) return null;
      foreach (Component c in Collect(go, scope, includeInactive))
        if (Matches(c, type, exact)) return c;
      return null;
    }

    internal static T[] All<T>(GameObject go, int scope, bool includeInactive) {
      List<T> found = new List<T>();
      foreach (Component c in Collect(go, scope, includeInactive))
        if (c is T) found.Add((T)(object)c);
      return found.ToArray();
    }

    internal static Component[] All(GameObject go, Type type, int scope, bool includeInactive) {
      if (type == null) return None;
      List<Component> found = new List<Component>();
      foreach (Component c in Collect(go, scope, includeInactive))
        if (Matches(c, type, false)) found.Add(c);
      return found.ToArray();
    }

    internal static void Fill<T>(List<T> results, GameObject go, int scope, bool includeInactive) {
      if (results == null) throw new ArgumentNullException("results");
      results.Clear();
      results.AddRange(All<T>(go, scope, includeInactive));
    }

    internal static void Fill(List<Component> results, GameObject go, Type type, int scope, bool includeInactive) {
      if (results == null) throw new ArgumentNullException("results");
      results.Clear();
      results.AddRange(All(go, type, scope, includeInactive));
    }

    // Every live component of the scene objects, active in the hierarchy unless `includeInactive`.
    internal static Component[] InScene(bool includeInactive) {
      return Internal_CollectScene(includeInactive) ?? None;
    }

    // A type by full name: a script type first, then a host type; null when neither exists.
    internal static Type FindType(string fullName) { return fullName == null ? null : Internal_FindType(fullName); }

    internal static bool IsScriptType(Type type) { return type != null && Internal_IsScriptType(type); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Component[] Internal_Collect(int gameObjectId, int scope, bool includeInactive);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Component[] Internal_CollectScene(bool includeInactive);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern Type Internal_FindType(string fullName);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_IsScriptType(Type type);
  }
}
