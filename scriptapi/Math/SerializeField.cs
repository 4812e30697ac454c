using System;

namespace Engine {
  // Marks a non-public field whose value is saved with its component like a public field's: the field
  // records of scene-placed script components include it. Public fields need no marker; fields of
  // [System.Serializable] classes and structures follow the same rule.
  [AttributeUsage(AttributeTargets.Field, AllowMultiple = false, Inherited = true)]
  public sealed class SerializeField : Attribute {}
}
