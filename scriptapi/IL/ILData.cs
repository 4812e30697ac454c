using System;
using System.Collections.Generic;

namespace NV.Plugin.IL {
  // One saved field value of a scene-placed script component. A component's records form one list in
  // pre-order: each record is followed by all records below it before its next sibling. The first record
  // (the root, named "target") stands for the script object; its data is the number of field records that
  // follow as its children. Forms, by type and data:
  //   "null"                          none; no children
  //   a primitive's full name         the value as text, invariant culture ("True"/"False" for booleans)
  //   "System.String"                 the text itself
  //   an enumeration's full name      the member's name (a decimal number is read as that value)
  //   "@" + declared type             index in the object list of the engine object referred to
  //   "@@" + declared script class    index in the object list of the scene object carrying the component
  //   "Engine.Gradient"               the blend mode's number; then the arrays "colorKeys" and "alphaKeys"
  //   "Engine.AnimationCurve"         two characters whose codes are the pre- and post-wrap modes; then the
  //                                   array "keys"
  //   an array's or List<T>'s name    the element count N; then N element records named "0" to N-1
  //   any other type's full name      the number of field records that follow, named by their fields
  // Numbers are written and read with the invariant culture (a decimal point), whatever the device's
  // locale.
  [Serializable]
  public partial class ILData {
    public string type = "null";
    public string name;
    public string data = "";

    public ILData(string name) { this.name = name; }

    // Restores target's saved fields from records, which the restore consumes: each record read is taken
    // off the front of the list. objs holds the engine objects that records refer to by index. A field the
    // class no longer has is reported and skipped with all its records; a component reference without a
    // matching component and a script enumeration's unknown member are reported and read as null and 0.
    // A record that cannot be read at all throws a FormatException naming it (an exception thrown by a
    // constructor the restore runs passes through as it is); the fields restored before it keep their
    // values and the records read so far are gone from the list.
    public static void Load(List<ILData> records, List<Engine.Object> objs, object target) {
      if (records == null || records.Count == 0) return;
      if (target == null) throw new ArgumentNullException("target");
      Reader reader = new Reader(records, objs);
      try {
        GetObject(reader, reader.Take(), target.GetType(), target);
      } finally {
        reader.DropTaken();
      }
    }

    // Writes component's fields into records and the engine objects they refer to into objs, replacing
    // what both held. A null component leaves both empty.
    public static void Save(List<ILData> records, List<Engine.Object> objs, object component) {
      if (records == null) throw new ArgumentNullException("records");
      if (objs == null) throw new ArgumentNullException("objs");
      records.Clear();
      objs.Clear();
      if (component == null) return;
      SetObject(new Writer(records, objs), new ILData("target"), component, component.GetType());
    }

    public override string ToString() { return name + " : " + type + " = " + data; }
  }
}
