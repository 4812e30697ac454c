using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Text;
using Engine;
using NV.Plugin.IL;

namespace Samples.Authoring {
  // The authoring half of the content build (lobby-content): it gives a bare instance of a scene-placed
  // script class the plain field values its town's author chose, then writes them with the script
  // runtime's own record writer, so a scene stores exactly what the runtime reads back. It runs at build
  // time beside the town's assembly and is never part of a town package.
  //
  // Every entry answers a text: "" when it did what was asked, else the reason it could not.
  public static class FieldAuthor {
    const BindingFlags kFields = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic |
                                 BindingFlags.DeclaredOnly;
    // Separators of SaveFields' answer: records, the members of one record, and the object list after them.
    const char kRecord = '\u001e';
    const char kUnit = '\u001f';
    const char kGroup = '\u001d';

    // The nearest field of that name, walking up from the object's own class.
    static FieldInfo Find(object target, string field) {
      for (Type t = target.GetType(); t != null; t = t.BaseType) {
        FieldInfo f = t.GetField(field, kFields);
        if (f != null) return f;
      }
      return null;
    }

    static object FromText(string text, Type type) {
      if (type == typeof(string)) return text;
      if (type.IsEnum) return Enum.Parse(type, text);
      if (type == typeof(bool)) return bool.Parse(text);
      return Convert.ChangeType(text, type, CultureInfo.InvariantCulture);
    }

    // A number, a boolean ("true"/"false"), an enumeration member's name or a text.
    public static string SetText(object target, string field, string value) {
      FieldInfo f = target == null ? null : Find(target, field);
      if (f == null) return "no field " + field;
      try {
        f.SetValue(target, FromText(value, f.FieldType));
        return "";
      } catch (Exception e) {
        return field + ": " + e.Message;
      }
    }

    // An array or a List<T> of numbers, booleans, enumeration members or texts; the values are joined by
    // U+001F.
    public static string SetTexts(object target, string field, string joined) {
      FieldInfo f = target == null ? null : Find(target, field);
      if (f == null) return "no field " + field;
      string[] parts = joined.Length == 0 ? new string[0] : joined.Split(kUnit);
      try {
        Type type = f.FieldType;
        if (type.IsArray) {
          Array array = Array.CreateInstance(type.GetElementType(), parts.Length);
          for (int i = 0; i < parts.Length; ++i) array.SetValue(FromText(parts[i], type.GetElementType()), i);
          f.SetValue(target, array);
          return "";
        }
        if (type.IsGenericType && type.GetGenericTypeDefinition() == typeof(List<>)) {
          IList list = (IList)Activator.CreateInstance(type);
          foreach (string part in parts) list.Add(FromText(part, type.GetGenericArguments()[0]));
          f.SetValue(target, list);
          return "";
        }
        return field + " is neither an array nor a list";
      } catch (Exception e) {
        return field + ": " + e.Message;
      }
    }

    // What an authored {"$ref": id} or {"$asset": path} may give the field: "<kind>" U+001F "<type's full
    // name>" U+001F "<type's name>", the kind one of "script" (a script component class), "object" (a
    // GameObject, or a base class of it), "component" (an engine component), "asset" (any other engine
    // object) or "value" (none of these); or "!" and the reason when the field can't be authored at all.
    public static string FieldKind(object target, string field) {
      FieldInfo f = target == null ? null : Find(target, field);
      if (f == null) return "!no field " + field;
      if (!ILUtil.IsFieldTypeSerializable(f.DeclaringType, f))
        return "!" + field + " is not saved (neither public nor marked [SerializeField], or of a type that is not)";
      Type t = f.FieldType;
      string kind;
      if (typeof(Component).IsAssignableFrom(t) && ILUtil.IsScriptType(t)) kind = "script";
      else if (t.IsAssignableFrom(typeof(GameObject))) kind = "object";
      else if (typeof(Component).IsAssignableFrom(t)) kind = "component";
      else if (typeof(Engine.Object).IsAssignableFrom(t)) kind = "asset";
      else kind = "value";
      return kind + kUnit + t.FullName + kUnit + t.Name;
    }

    // The records of the named fields only (joined by U+001F), written by ILData.SaveFields. The target
    // may be a bare instance whose constructor never ran: nothing of the town's code runs here.
    public static string SaveFields(object component, string joinedFields) {
      List<ILData> records = new List<ILData>();
      List<Engine.Object> objs = new List<Engine.Object>();
      HashSet<string> fields = new HashSet<string>(joinedFields.Length == 0 ? new string[0] : joinedFields.Split(kUnit));
      ILData.SaveFields(records, objs, component, fields);
      return Answer(records, objs);
    }

    // SaveFields' answer: "type" U+001F "name" U+001F "data" per record, records joined by U+001E; then U+001D
    // and the instance ids of the object list, joined by U+001F (0 for an empty entry).
    static string Answer(List<ILData> records, List<Engine.Object> objs) {
      StringBuilder text = new StringBuilder();
      for (int i = 0; i < records.Count; ++i) {
        if (i > 0) text.Append(kRecord);
        text.Append(records[i].type).Append(kUnit).Append(records[i].name).Append(kUnit).Append(records[i].data);
      }
      text.Append(kGroup);
      for (int i = 0; i < objs.Count; ++i) {
        if (i > 0) text.Append(kUnit);
        text.Append(objs[i] == null ? 0 : objs[i].GetInstanceID());
      }
      return text.ToString();
    }
  }
}
