using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Text;
using System.Threading;
using Engine;
using NV.Plugin.IL;

// Entry points for the record tests. Records travel as text, one per line, "name|type|data"; results come
// back as text, so the C++ side compares strings.
namespace Game.Records {
  public static class Harness {
    static readonly CultureInfo Invariant = CultureInfo.InvariantCulture;
    const BindingFlags kFields = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;

    // Restores a new Sample from records and lists the fields that differ from a new Sample's, as
    // "field=value; ...". Then " | left N" when records remain in the list, and " | threw <type>" when
    // the restore threw. objects names the object list: scene objects by name, "~" for an empty entry,
    // "!name" for an object destroyed before the restore.
    public static string Load(string records, string objects) {
      return LoadInto(new Sample(), new Sample(), records, objects);
    }

    static string LoadInto(object target, object fresh, string records, string objects) {
      List<ILData> list = Parse(records);
      List<Engine.Object> objs = Objects(objects);
      string outcome = "";
      try {
        ILData.Load(list, objs, target);
      } catch (Exception e) {
        outcome = " | threw " + e.GetType().Name;
      }
      string left = list.Count > 0 ? " | left " + list.Count : "";
      return Describe(target, fresh) + left + outcome;
    }

    // Every field of the first script component on the named scene object.
    public static string DescribeComponent(string objectName) {
      MonoBehaviour component = FindComponent(objectName);
      return component == null ? "no script component on " + objectName : Describe(component, null);
    }

    // The records Save writes for the first script component on the named scene object, then "objs:"
    // and the object list by name.
    public static string SaveComponentText(string objectName) {
      List<ILData> records = new List<ILData>();
      List<Engine.Object> objs = new List<Engine.Object>();
      ILData.Save(records, objs, FindComponent(objectName));
      return Text(records, objs);
    }

    // Points the Holder on the named scene object's subAsBase field at the SubHelper on subObject, saves
    // the Holder and restores the records into a new, unbound Holder: the restored Holder's fields.
    public static string HolderRoundTrip(string objectName, string subObject) {
      Holder holder = (Holder)FindComponent(objectName);
      holder.subAsBase = GameObject.Find(subObject).GetComponent<SubHelper>();
      List<ILData> records = new List<ILData>();
      List<Engine.Object> objs = new List<Engine.Object>();
      ILData.Save(records, objs, holder);
      Holder copy = new Holder();
      ILData.Load(records, objs, copy);
      return Describe(copy, null);
    }

    static MonoBehaviour FindComponent(string objectName) {
      GameObject go = GameObject.Find(objectName);
      return go == null ? null : go.GetComponent<MonoBehaviour>();
    }

    // Saves a Sample filled with one value of every form and restores it into a new Sample, under a
    // locale that writes decimal commas. Lists the fields that did not come back as "field: saved ->
    // restored", empty when all did; then " | left N" when records remain.
    public static string RoundTrip() {
      CultureInfo before = Thread.CurrentThread.CurrentCulture;
      Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
      try {
        Sample original = Filled();
        List<ILData> records = new List<ILData>();
        List<Engine.Object> objs = new List<Engine.Object>();
        ILData.Save(records, objs, original);
        Sample copy = new Sample();
        ILData.Load(records, objs, copy);
        List<string> differences = new List<string>();
        foreach (FieldInfo field in AllFields(typeof(Sample))) {
          string saved = Format(field.GetValue(original)), restored = Format(field.GetValue(copy));
          if (saved != restored) differences.Add(field.Name + ": " + saved + " -> " + restored);
        }
        return string.Join("; ", differences.ToArray()) + (records.Count > 0 ? " | left " + records.Count : "");
      } finally {
        Thread.CurrentThread.CurrentCulture = before;
      }
    }

    // The records Save writes for a filled Sample (or a new one) under a locale that writes decimal
    // commas, one per line; then "objs:" and the object list by name.
    public static string SaveText(bool filled) {
      CultureInfo before = Thread.CurrentThread.CurrentCulture;
      Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
      try {
        List<ILData> records = new List<ILData>();
        List<Engine.Object> objs = new List<Engine.Object>();
        ILData.Save(records, objs, filled ? Filled() : new Sample());
        return Text(records, objs);
      } finally {
        Thread.CurrentThread.CurrentCulture = before;
      }
    }

    static string Text(List<ILData> records, List<Engine.Object> objs) {
      StringBuilder text = new StringBuilder();
      foreach (ILData r in records) text.Append(r.name).Append('|').Append(r.type).Append('|').Append(r.data).Append('\n');
      text.Append("objs:");
      foreach (Engine.Object o in objs) text.Append(' ').Append(o == null ? "null" : o.name);
      return text.ToString();
    }

    // ILUtil's answers, by type full name (types of this town, of the script API or of the core library)
    // and field name: "True" or "False".
    public static string IsTypeSerializable(string typeName) {
      return ILUtil.IsTypeSerializable(FindType(typeName)).ToString();
    }

    public static string IsFieldTypeSerializable(string typeName, string fieldName) {
      Type type = FindType(typeName);
      return ILUtil.IsFieldTypeSerializable(type, type.GetField(fieldName, kFields)).ToString();
    }

    // The sizes of ILUtil's two tables, then every name in them that names no type or field of the
    // script API (the GUI style type aside, which this API does not have).
    public static string CheckTables() {
      List<string> unknown = new List<string>();
      foreach (string name in ILUtil.SerializedTypeName)
        if (name != "Engine.GUIStyle" && FindType(name) == null) unknown.Add(name);
      foreach (string entry in ILUtil.SerializedField) {
        string[] parts = entry.Split(new[] { "->" }, StringSplitOptions.None);
        Type type = FindType(parts[0]);
        if (type == null || type.GetField(parts[1], kFields) == null) unknown.Add(entry);
      }
      return ILUtil.SerializedTypeName.Count + " " + ILUtil.SerializedField.Count +
             (unknown.Count > 0 ? " unknown: " + string.Join(", ", unknown.ToArray()) : "");
    }

    static Type FindType(string name) {
      Type type = typeof(Harness).Assembly.GetType(name) ?? typeof(ILData).Assembly.GetType(name);
      return type ?? Type.GetType(name);
    }

    static Sample Filled() {
      Sample s = new Sample();
      s.i8 = -128;
      s.u8 = 255;
      s.i16 = -32768;
      s.u16 = 65535;
      s.i32 = int.MinValue;
      s.u32 = uint.MaxValue;
      s.i64 = long.MinValue;
      s.u64 = ulong.MaxValue;
      s.f32 = 0.1f + 0.2f;
      s.f64 = 1.0 / 3.0;
      s.flag = true;
      s.letter = '\u00e9';
      s.text = "tr\u00e8s | bien";
      s.mood = Mood.Angry;
      s.parts = Parts.Head | Parts.Wings;
      s.wrap = WrapMode.PingPong;
      s.numbers = new[] { 3, -1, 4 };
      s.words = new List<string> { "a", null, "c" };
      s.inner = new Inner { count = 2, label = "in", offset = new Vector3(1.5f, -2f, 0.25f) };
      s.inner.items.Add(9);
      s.inners = new[] { new Inner { count = 1 }, null };
      s.innerList = null;
      s.spot = new Spot { x = 4, mood = Mood.Happy };
      Gradient g = new Gradient();
      g.mode = GradientMode.Fixed;
      g.SetKeys(new[] { new GradientColorKey(Color.red, 0f), new GradientColorKey(new Color(0.2f, 0.4f, 0.6f), 0.7f) },
                new[] { new GradientAlphaKey(0.5f, 0.3f) });
      s.gradient = g;
      AnimationCurve curve = AnimationCurve.EaseInOut(0f, 1f, 2f, 3f);
      curve.AddKey(new Keyframe(1f, 5f, 0.5f, -0.5f, 0.1f, 0.9f));
      curve.preWrapMode = WrapMode.Loop;
      curve.postWrapMode = WrapMode.PingPong;
      s.curve = curve;
      s.Hidden = 42;
      s.Unsaved = 99;
      s.BasePrivate = 17;
      s.after = 8;
      s.v2 = new Vector2(1f, 2f);
      s.position = new Vector3(-1f, 1e-7f, 3.5f);
      s.v4 = new Vector4(1f, 2f, 3f, 4f);
      s.rotation = Quaternion.Euler(10f, 20f, 30f);
      s.matrix = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.Euler(0f, 90f, 0f), new Vector3(2f, 2f, 2f));
      s.tint = new Color(0.1f, 0.2f, 0.3f, 0.4f);
      s.shade = new Color32(1, 2, 3, 4);
      s.rect = new Rect(1f, 2f, 3f, 4f);
      s.rectInt = new RectInt(-1, -2, 3, 4);
      s.bounds = new Bounds(new Vector3(1f, 1f, 1f), new Vector3(2f, 4f, 6f));
      s.boundsInt = new BoundsInt(new Vector3Int(1, 2, 3), new Vector3Int(4, 5, 6));
      s.cell = new Vector2Int(7, -7);
      s.voxel = new Vector3Int(1, -2, 3);
      s.mask = 1 << 9;
      s.padding = new RectOffset(1, 2, 3, 4);
      s.key = new Keyframe(0.5f, 2f, 1f, -1f, 0.2f, 0.8f);
      GameObject target = GameObject.Find("RoundTripTarget") ?? new GameObject("RoundTripTarget");
      s.go = target;
      s.obj = target;
      return s;
    }

    // One record per line: "name|type|data"; a data part may be empty, and may hold characters of any code.
    static List<ILData> Parse(string text) {
      List<ILData> records = new List<ILData>();
      if (string.IsNullOrEmpty(text)) return records;
      foreach (string line in text.Split('\n')) {
        string[] parts = line.Split(new[] { '|' }, 3);
        ILData record = new ILData(parts[0]);
        record.type = parts.Length > 1 ? parts[1] : "null";
        record.data = parts.Length > 2 ? parts[2] : "";
        records.Add(record);
      }
      return records;
    }

    static List<Engine.Object> Objects(string names) {
      List<Engine.Object> objs = new List<Engine.Object>();
      if (string.IsNullOrEmpty(names)) return objs;
      foreach (string name in names.Split(',')) {
        if (name == "~") {
          objs.Add(null);
        } else if (name.StartsWith("!")) {
          GameObject doomed = new GameObject(name.Substring(1));
          Engine.Object.DestroyImmediate(doomed);
          objs.Add(doomed);
        } else {
          GameObject found = GameObject.Find(name);
          if (found == null) throw new ArgumentException("no scene object " + name);
          objs.Add(found);
        }
      }
      return objs;
    }

    // "field=value" for every field of target whose text differs from fresh's (all fields without fresh).
    static string Describe(object target, object fresh) {
      List<string> parts = new List<string>();
      foreach (FieldInfo field in AllFields(target.GetType())) {
        string value = Format(field.GetValue(target));
        if (fresh != null && value == Format(field.GetValue(fresh))) continue;
        parts.Add(field.Name + "=" + value);
      }
      return string.Join("; ", parts.ToArray());
    }

    // Declared fields of the type and its script base classes, most derived first.
    static List<FieldInfo> AllFields(Type type) {
      List<FieldInfo> fields = new List<FieldInfo>();
      for (Type t = type; t != null && t.Assembly == typeof(Harness).Assembly; t = t.BaseType)
        fields.AddRange(t.GetFields(kFields | BindingFlags.DeclaredOnly));
      if (fields.Count == 0) fields.AddRange(type.GetFields(kFields));
      return fields;
    }

    static string Format(object v) {
      if (v == null) return "null";
      if (v is string) return "\"" + v + "\"";
      if (v is float) return ((float)v).ToString("R", Invariant);
      if (v is double) return ((double)v).ToString("R", Invariant);
      if (v is char) return "#" + (int)(char)v;
      if (v is bool || v is Enum) return v.ToString();
      if (v is IFormattable && v.GetType().IsPrimitive) return ((IFormattable)v).ToString(null, Invariant);
      Engine.Object engineObject = v as Engine.Object;
      if ((object)engineObject != null) return engineObject == null ? "dead" : v.GetType().Name + "@" + engineObject.name;
      Gradient gradient = v as Gradient;
      if (gradient != null) {
        StringBuilder g = new StringBuilder("gradient(" + gradient.mode + ";");
        foreach (GradientColorKey k in gradient.colorKeys) g.Append(Format(k.color)).Append('@').Append(Format(k.time)).Append(' ');
        g.Append(';');
        foreach (GradientAlphaKey k in gradient.alphaKeys) g.Append(Format(k.alpha)).Append('@').Append(Format(k.time)).Append(' ');
        return g.Append(')').ToString();
      }
      AnimationCurve curve = v as AnimationCurve;
      if (curve != null) {
        StringBuilder c = new StringBuilder("curve(" + curve.preWrapMode + "," + curve.postWrapMode + ";");
        foreach (Keyframe k in curve.keys) c.Append(Format(k)).Append(' ');
        return c.Append(')').ToString();
      }
      IList list = v as IList;
      if (list != null) {
        List<string> items = new List<string>();
        foreach (object item in list) items.Add(Format(item));
        return (v is Array ? "[" : "L[") + string.Join(",", items.ToArray()) + "]";
      }
      List<string> members = new List<string>();
      foreach (FieldInfo f in AllFields(v.GetType())) members.Add(f.Name + "=" + Format(f.GetValue(v)));
      return "{" + string.Join(",", members.ToArray()) + "}";
    }
  }
}
