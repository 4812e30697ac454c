using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;

namespace NV.Plugin.IL {
  // The writer as the content build uses it (never on a device).
  public partial class ILData {
    // Fills records with the root and the records of the named fields only, and objs with the engine
    // objects they refer to. A field the author left alone gets no record, so on a device it keeps what
    // the class's constructor gives it. Names that are no serializable field of the component's class
    // are skipped; the answer is the number of field records written.
    public static int SaveFields(List<ILData> records, List<Engine.Object> objs, object component,
                                 ICollection<string> fields) {
      if (records == null) throw new ArgumentNullException("records");
      if (objs == null) throw new ArgumentNullException("objs");
      records.Clear();
      objs.Clear();
      if (component == null || fields == null) return 0;
      Writer writer = new Writer(records, objs);
      Type type = component.GetType();
      ILData root = new ILData("target");
      root.type = type.FullName;
      records.Add(root);
      int written = 0;
      foreach (FieldInfo field in SerializableFields(type)) {
        if (!fields.Contains(field.Name)) continue;
        if (SetValue(writer, new ILData(field.Name), field.GetValue(component), field.FieldType)) ++written;
      }
      root.data = written.ToString(CultureInfo.InvariantCulture);
      return written;
    }
  }
}
