using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using Engine;

namespace NV.Plugin.IL {
  // The writer: field values -> record list, in the forms the reader takes.
  public partial class ILData {
    sealed class Writer {
      public readonly List<ILData> Records;
      public readonly List<Engine.Object> Objects;

      public Writer(List<ILData> records, List<Engine.Object> objs) {
        Records = records;
        Objects = objs;
      }
    }

    // Appends record holding value, declared as declared (value's own type when null), and the records
    // below it. False, with nothing appended, for a value that has no record form (an engine object of a
    // script class that is not a component).
    static bool SetValue(Writer writer, ILData record, object value, Type declared) {
      if (value == null && declared == null) {
        record.type = "null";
        record.data = "";
        writer.Records.Add(record);
        return true;
      }
      if (declared == null) declared = value.GetType();
      record.type = declared.FullName;
      if (declared.IsPrimitive) {
        record.data = PrimitiveText(value);
      } else if (declared.IsEnum) {
        record.data = EnumText(declared, value);
      } else if (value is string) {
        // Named by the value's type: the reader tells texts by the record's type alone.
        record.type = kStringType;
        record.data = (string)value;
      } else if (value is Engine.Object) {
        if (ILUtil.IsScriptType(declared)) {
          Component component = value as Component;
          if (component == null) {
            Debug.LogError("[NV][SetValue]Unknown Type >" + record.name + " = " + value);
            return false;
          }
          record.type = "@@" + declared.FullName;
          record.data = AddObject(writer, component.gameObject);
        } else {
          record.type = "@" + declared.FullName;
          record.data = AddObject(writer, (Engine.Object)value);
        }
      } else if (value is Gradient) {
        Gradient gradient = (Gradient)value;
        record.type = kGradientType;
        record.data = ((int)gradient.mode).ToString(CultureInfo.InvariantCulture);
        writer.Records.Add(record);
        SetValue(writer, new ILData("colorKeys"), gradient.colorKeys, typeof(GradientColorKey[]));
        SetValue(writer, new ILData("alphaKeys"), gradient.alphaKeys, typeof(GradientAlphaKey[]));
        return true;
      } else if (value is AnimationCurve) {
        AnimationCurve curve = (AnimationCurve)value;
        record.type = kCurveType;
        record.data = new string(new[] { (char)(int)curve.preWrapMode, (char)(int)curve.postWrapMode });
        writer.Records.Add(record);
        SetValue(writer, new ILData("keys"), curve.keys, typeof(Keyframe[]));
        return true;
      } else if (declared.IsArray) {
        SetArray(writer, record, value as Array);
        return true;
      } else {
        SetObject(writer, record, value, declared);
        return true;
      }
      writer.Records.Add(record);
      return true;
    }

    // Appends the array record (its length; 0 for none) and one record per element, named by its index,
    // each against the element's own type.
    static void SetArray(Writer writer, ILData record, Array value) {
      record.data = (value == null ? 0 : value.Length).ToString(CultureInfo.InvariantCulture);
      writer.Records.Add(record);
      if (value == null) return;
      for (int i = 0; i < value.Length; ++i) SetElement(writer, i, value.GetValue(i));
    }

    // Inserts record before the records of its children: a List<T>'s elements, or the object's serializable
    // fields. With no value a list keeps its type and counts 0; anything else becomes the null form.
    static void SetObject(Writer writer, ILData record, object value, Type declared) {
      int at = writer.Records.Count;
      int written = 0;
      record.type = declared.FullName;
      if (ILUtil.IsList(declared)) {
        IList list = value as IList;
        if (list != null) {
          for (int i = 0; i < list.Count; ++i) SetElement(writer, i, list[i]);
          written = list.Count;
        }
      } else if (value != null) {
        foreach (FieldInfo field in SerializableFields(declared))
          if (SetValue(writer, new ILData(field.Name), field.GetValue(value), field.FieldType)) ++written;
      } else {
        record.type = "null";
      }
      record.data = written.ToString(CultureInfo.InvariantCulture);
      writer.Records.Insert(at, record);
    }

    // An element without a record form is written as null, so the count and the indices after it still
    // match what the reader expects.
    static void SetElement(Writer writer, int index, object element) {
      ILData child = new ILData(index.ToString(CultureInfo.InvariantCulture));
      if (SetValue(writer, child, element, null)) return;
      child.type = "null";
      child.data = "";
      writer.Records.Add(child);
    }

    // The fields ILUtil accepts among type's instance fields, and the private ones of its script base
    // classes that no field nearer the type already names (the reader finds the nearest).
    static List<FieldInfo> SerializableFields(Type type) {
      List<FieldInfo> fields = new List<FieldInfo>();
      HashSet<string> names = new HashSet<string>();
      foreach (FieldInfo field in type.GetFields(kInstanceFields)) {
        names.Add(field.Name);
        if (ILUtil.IsFieldTypeSerializable(type, field)) fields.Add(field);
      }
      for (Type b = type.BaseType; b != null && ILUtil.IsScriptType(b); b = b.BaseType) {
        foreach (FieldInfo field in b.GetFields(kInstanceFields | BindingFlags.DeclaredOnly)) {
          if (!field.IsPrivate || !names.Add(field.Name)) continue;
          if (ILUtil.IsFieldTypeSerializable(b, field)) fields.Add(field);
        }
      }
      return fields;
    }

    static string AddObject(Writer writer, Engine.Object obj) {
      writer.Objects.Add(obj);
      return (writer.Objects.Count - 1).ToString(CultureInfo.InvariantCulture);
    }

    // Floats and doubles in their round-trip form, so a value read back is the value written.
    static string PrimitiveText(object value) {
      if (value == null) return "";
      if (value is float) return ((float)value).ToString("R", CultureInfo.InvariantCulture);
      if (value is double) return ((double)value).ToString("R", CultureInfo.InvariantCulture);
      if (value is bool) return (bool)value ? "True" : "False";
      IFormattable formattable = value as IFormattable;
      return formattable != null ? formattable.ToString(null, CultureInfo.InvariantCulture) : value.ToString();
    }

    // The member's name; the number for a value no single member names (a combination of flags, say).
    static string EnumText(Type type, object value) {
      if (value == null) return "";
      string member = Enum.GetName(type, value);
      if (member != null) return member;
      object number = Convert.ChangeType(value, Enum.GetUnderlyingType(type), CultureInfo.InvariantCulture);
      return ((IFormattable)number).ToString(null, CultureInfo.InvariantCulture);
    }
  }
}
