using System;
using System.Runtime.CompilerServices;

namespace Engine {
  // A data object that is not part of a scene. Made with CreateInstance, which binds the new script
  // object to a host object (a plain `new` leaves it unbound, equal to null).
  public class ScriptableObject : Object {
    protected ScriptableObject() {}

    public static ScriptableObject CreateInstance(Type type) {
      if (type == null) throw new ArgumentNullException("type");
      return Internal_CreateInstance(type);
    }

    // By the type's full name.
    public static ScriptableObject CreateInstance(string className) {
      return CreateInstance(ComponentQuery.FindType(className));
    }

    public static T CreateInstance<T>() where T : ScriptableObject { return (T)CreateInstance(typeof(T)); }

    [MethodImpl(MethodImplOptions.InternalCall)] static extern ScriptableObject Internal_CreateInstance(Type type);
  }
}
