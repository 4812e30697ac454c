using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using Engine;

namespace NV.Plugin.IL {
  // The reader: record list -> field values.
  public partial class ILData {
    const BindingFlags kInstanceFields = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;
    static readonly string kStringType = typeof(string).FullName;
    static readonly string kGradientType = typeof(Gradient).FullName;
    static readonly string kCurveType = typeof(AnimationCurve).FullName;

    // The records being read, taken from the front one by one. Taking only moves a cursor; the taken
    // records leave the list together at the end, so a long list is not shifted once per record.
    sealed class Reader {
      readonly List<ILData> records;
      readonly List<Engine.Object> objs;
      int next;

      public Reader(List<ILData> records, List<Engine.Object> objs) {
        this.records = records;
        this.objs = objs ?? new List<Engine.Object>();
      }

      public int Left { get { return records.Count - next; } }
      public List<Engine.Object> Objects { get { return objs; } }
      public ILData Take() {
        if (next >= records.Count) throw new FormatException("[NV][ILData]the record list ended early");
        return records[next++];
      }
      public void DropTaken() { records.RemoveRange(0, next); }
    }

    // The value of record for a field or element declared as declared; reads the records below it too.
    static object GetValue(Reader reader, ILData record, Type declared) {
      string type = record.type ?? "null";
      string data = record.data ?? "";
      if (type == "null") return null;
      if (type == kStringType) return data;
      if (type == kGradientType) {
        GradientMode mode = (GradientMode)ParseInt(record, data, "blend mode");
        GradientColorKey[] colorKeys = (GradientColorKey[])GetArray(reader, TakeFollowing(reader, record), typeof(GradientColorKey[]));
        GradientAlphaKey[] alphaKeys = (GradientAlphaKey[])GetArray(reader, TakeFollowing(reader, record), typeof(GradientAlphaKey[]));
        Gradient gradient = new Gradient();
        gradient.mode = mode;
        gradient.SetKeys(colorKeys, alphaKeys);
        return gradient;
      }
      if (type == kCurveType) {
        if (data.Length < 2) throw Unreadable(record, "the wrap modes need two characters");
        Keyframe[] keys = (Keyframe[])GetArray(reader, TakeFollowing(reader, record), typeof(Keyframe[]));
        AnimationCurve curve = new AnimationCurve(keys);
        curve.preWrapMode = (WrapMode)data[0];
        curve.postWrapMode = (WrapMode)data[1];
        return curve;
      }
      if (!type.StartsWith("@", StringComparison.Ordinal)) {
        if (declared.IsPrimitive) return ParsePrimitive(record, data, declared);
        if (!declared.IsEnum) return declared.IsArray ? (object)GetArray(reader, record, declared) : GetObject(reader, record, declared, null);
        return ParseEnum(record, data, declared);
      }
      return GetReference(reader, record, declared);
    }

    // Fills a new array of arrayType's element type with the element records below record, each placed at
    // the index its name gives.
    static Array GetArray(Reader reader, ILData record, Type arrayType) {
      Type element = arrayType.GetElementType();
      int count = Math.Min(ParseCount(record), reader.Left);
      Array array = Array.CreateInstance(element, count);
      // A count may promise more records than the list still has once earlier ones took their share:
      // only the records that exist are read.
      for (int i = 0; i < count && reader.Left > 0; ++i) {
        ILData child = reader.Take();
        int index = ParseInt(child, child.name, "element index");
        object value = GetValue(reader, child, element);
        if (index < 0 || index >= count) throw Unreadable(child, "index outside an array of " + count);
        SetElement(array, index, value, child);
      }
      return array;
    }

    // Fills target (a new object of type when null) from the field records below record; a List<T>
    // target gets the element records appended in order.
    static object GetObject(Reader reader, ILData record, Type type, object target) {
      if (target == null) target = Create(record, type);
      int count = Math.Min(ParseCount(record), reader.Left);
      if (ILUtil.IsList(type)) {
        IList list = (IList)target;
        Type element = type.GetGenericArguments()[0];
        for (int i = 0; i < count && reader.Left > 0; ++i) {
          ILData child = reader.Take();
          object value = GetValue(reader, child, element);
          try {
            list.Add(value);
          } catch (ArgumentException e) {
            throw Unreadable(child, "the value does not fit a list of " + element.FullName, e);
          }
        }
        return target;
      }
      for (int i = 0; i < count && reader.Left > 0; ++i) {
        ILData child = reader.Take();
        FieldInfo field = FindField(type, child.name);
        if (field == null) {
          Debug.LogError("[NV][GetObject]missing field " + record.name + " : " + record.type + "->" + child.name);
          // The field's own records would otherwise be read as the next fields of this object.
          SkipBelow(reader, child);
          continue;
        }
        object value = GetValue(reader, child, field.FieldType);
        try {
          field.SetValue(target, value);
        } catch (ArgumentException e) {
          throw Unreadable(child, "the value does not fit the field's type " + field.FieldType.FullName, e);
        }
      }
      return target;
    }

    // "@" and "@@" records: the engine object at the record's index, or for "@@" the script object of the
    // component of that script class on it.
    static object GetReference(Reader reader, ILData record, Type declared) {
      string type = record.type;
      List<Engine.Object> objs = reader.Objects;
      int index = ParseInt(record, record.data ?? "", "object index");
      if (index < 0 || index >= objs.Count) throw Unreadable(record, "index outside an object list of " + objs.Count);
      Engine.Object obj = objs[index];
      if (obj == null) return null;  // empty, or destroyed since the list was made
      if (!type.StartsWith("@@", StringComparison.Ordinal)) return obj;
      GameObject go = obj as GameObject;
      object found = null;
      if (go != null && ILUtil.IsScriptType(declared)) found = ILBehaviourRefs.FindPlaced(go, type.Substring(2));
      if (found == null) Debug.LogError("[NV][GetValue]missing OBJ REF " + record.name + " : " + type + "@" + obj);
      return found;
    }

    static object ParseEnum(ILData record, string data, Type declared) {
      int number;
      if (int.TryParse(data, NumberStyles.Integer, CultureInfo.InvariantCulture, out number))
        return Enum.ToObject(declared, number);
      if (ILUtil.IsScriptType(declared)) {
        FieldInfo member = declared.GetField(data, BindingFlags.Public | BindingFlags.Static);
        if (member != null) return member.GetValue(null);
        Debug.LogError("[NV][GetValue]missing field " + record.name + " = " + data + " as " + record.type);
        return Enum.ToObject(declared, 0);
      }
      try {
        return Enum.Parse(declared, data);
      } catch (ArgumentException e) {
        throw Unreadable(record, "no member of that name in " + declared.FullName, e);
      }
    }

    // An empty value counts as zero.
    static object ParsePrimitive(ILData record, string data, Type declared) {
      if (data.Length == 0) return Activator.CreateInstance(declared);
      try {
        return Convert.ChangeType(data, declared, CultureInfo.InvariantCulture);
      } catch (Exception e) {
        if (e is FormatException || e is OverflowException || e is InvalidCastException)
          throw Unreadable(record, "not a " + declared.FullName, e);
        throw;
      }
    }

    static object Create(ILData record, Type type) {
      try {
        return Activator.CreateInstance(type, true);
      } catch (MissingMethodException e) {
        throw Unreadable(record, type.FullName + " has no parameterless constructor", e);
      }
    }

    static void SetElement(Array array, int index, object value, ILData record) {
      try {
        array.SetValue(value, index);
      } catch (InvalidCastException e) {
        throw Unreadable(record, "the value does not fit an array of " + array.GetType().GetElementType().FullName, e);
      }
    }

    // The instance field of that name, public or not; private fields of script base classes count too.
    static FieldInfo FindField(Type type, string name) {
      if (name == null) return null;
      FieldInfo field = type.GetField(name, kInstanceFields);
      for (Type b = type.BaseType; field == null && b != null && ILUtil.IsScriptType(b); b = b.BaseType)
        field = b.GetField(name, kInstanceFields | BindingFlags.DeclaredOnly);
      return field;
    }

    // The record a gradient's or curve's record must be followed by.
    static ILData TakeFollowing(Reader reader, ILData record) {
      if (reader.Left == 0) throw Unreadable(record, "the records it needs are missing");
      return reader.Take();
    }

    // Takes the records below record, whose count follows from its form. A type that names nothing loaded
    // (an enumeration removed along with the field, say) is read by its data: a number is taken as a count
    // of children, anything else as a value.
    static void SkipBelow(Reader reader, ILData record) {
      string type = record.type ?? "null";
      if (type == "null" || type == kStringType || type.StartsWith("@", StringComparison.Ordinal)) return;
      if (type == kGradientType) {
        SkipNext(reader);
        SkipNext(reader);
        return;
      }
      if (type == kCurveType) {
        SkipNext(reader);
        return;
      }
      int count;
      if (!int.TryParse(record.data, NumberStyles.Integer, CultureInfo.InvariantCulture, out count) || count <= 0) return;
      Type resolved = FindType(type);
      if (resolved != null && (resolved.IsPrimitive || resolved.IsEnum)) return;
      for (int i = 0; i < count && reader.Left > 0; ++i) SkipBelow(reader, reader.Take());
    }

    static void SkipNext(Reader reader) {
      if (reader.Left > 0) SkipBelow(reader, reader.Take());
    }

    static Type FindType(string fullName) {
      Type type = Type.GetType(fullName, false);
      if (type != null) return type;
      foreach (Assembly assembly in AppDomain.CurrentDomain.GetAssemblies()) {
        type = assembly.GetType(fullName, false);
        if (type != null) return type;
      }
      return null;
    }

    // A child count; never negative.
    static int ParseCount(ILData record) {
      int count = ParseInt(record, record.data ?? "", "count");
      if (count < 0) throw Unreadable(record, "negative count");
      return count;
    }

    static int ParseInt(ILData record, string text, string what) {
      int value;
      if (!int.TryParse(text, NumberStyles.Integer, CultureInfo.InvariantCulture, out value))
        throw Unreadable(record, "the " + what + " is not a decimal integer");
      return value;
    }

    static FormatException Unreadable(ILData record, string reason, Exception inner = null) {
      return new FormatException("[NV][ILData]unreadable record " + record + ": " + reason, inner);
    }
  }
}
