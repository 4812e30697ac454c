using System;
using System.Collections.Generic;
using System.Reflection;

namespace NV.Plugin.IL {
  // What the field-record writer saves: which types count as serializable and which fields of a type are
  // written. The reader does not consult these rules; it restores whatever the records name.
  public static class ILUtil {
    // Type full names that are always serializable: the engine's base object class and its value types
    // (20), and the runtime's primitive types and string (13).
    public static readonly HashSet<string> SerializedTypeName = new HashSet<string> {
      "Engine.Object", "Engine.Vector2", "Engine.Vector3", "Engine.Vector4", "Engine.Rect", "Engine.RectInt",
      "Engine.Quaternion", "Engine.Matrix4x4", "Engine.Color", "Engine.Color32", "Engine.LayerMask",
      "Engine.Bounds", "Engine.BoundsInt", "Engine.Vector3Int", "Engine.Vector2Int", "Engine.AnimationCurve",
      "Engine.Gradient", "Engine.GUIStyle", "Engine.RectOffset", "Engine.Keyframe",
      "System.SByte", "System.Byte", "System.Int16", "System.UInt16", "System.Int32", "System.UInt32",
      "System.Int64", "System.UInt64", "System.Char", "System.Single", "System.Double", "System.Boolean",
      "System.String",
    };

    // Private engine fields that are saved although they carry no marker: type full name + "->" + field name.
    public static readonly HashSet<string> SerializedField = new HashSet<string> {
      "Engine.Bounds->m_Center", "Engine.Bounds->m_Extents",
      "Engine.BoundsInt->m_Center", "Engine.BoundsInt->m_Extents",
      "Engine.Keyframe->m_Time", "Engine.Keyframe->m_Value", "Engine.Keyframe->m_InTangent",
      "Engine.Keyframe->m_OutTangent", "Engine.Keyframe->m_TangentMode", "Engine.Keyframe->m_WeightedMode",
      "Engine.Keyframe->m_InWeight", "Engine.Keyframe->m_OutWeight",
    };

    static readonly Dictionary<Assembly, bool> scriptAssemblies = new Dictionary<Assembly, bool>();

    // Never for arrays. Always for the names above, for classes derived from the engine's base object
    // class, and for enumerations; otherwise only for a concrete, non-generic type marked
    // [System.Serializable].
    public static bool IsTypeSerializable(Type type) {
      if (type == null || type.IsArray) return false;
      if (type.FullName != null && SerializedTypeName.Contains(type.FullName)) return true;
      if (type.IsSubclassOf(typeof(Engine.Object))) return true;
      if (type.IsEnum) return true;
      return !type.IsAbstract && !type.IsGenericType && (type.Attributes & TypeAttributes.Serializable) != 0;
    }

    // Whether the writer saves field of type: the listed private engine fields always; otherwise only a
    // public field or one marked [SerializeField], whose type is serializable, or a one-dimensional array
    // or a List<T> of a serializable element type.
    public static bool IsFieldTypeSerializable(Type type, FieldInfo field) {
      if (type == null || field == null) return false;
      if (SerializedField.Contains(type.FullName + "->" + field.Name)) return true;
      if (!field.IsPublic && !field.IsDefined(typeof(Engine.SerializeField), true)) return false;
      Type fieldType = field.FieldType;
      if (IsTypeSerializable(fieldType)) return true;
      if (fieldType.IsArray && fieldType.GetArrayRank() == 1 && IsTypeSerializable(fieldType.GetElementType()))
        return true;
      return IsList(fieldType) && IsTypeSerializable(fieldType.GetGenericArguments()[0]);
    }

    // A script type is one of a town's script assembly: neither the engine and lobby API that scripts
    // compile against nor a library of the runtime. Arrays count as their element type.
    public static bool IsScriptType(Type type) {
      if (type == null) return false;
      while (type.HasElementType) type = type.GetElementType();
      Assembly assembly = type.Assembly;
      bool script;
      lock (scriptAssemblies) {
        if (scriptAssemblies.TryGetValue(assembly, out script)) return script;
        string name = assembly.GetName().Name;
        script = assembly != typeof(ILUtil).Assembly && assembly != typeof(object).Assembly && name != "mscorlib" &&
                 name != "netstandard" && name != "System" && !name.StartsWith("System.", StringComparison.Ordinal) &&
                 !name.StartsWith("Mono.", StringComparison.Ordinal);
        scriptAssemblies[assembly] = script;
      }
      return script;
    }

    // The standard generic list, List<T>.
    public static bool IsList(Type type) {
      return type != null && type.IsGenericType && type.GetGenericTypeDefinition() == typeof(List<>);
    }
  }
}
