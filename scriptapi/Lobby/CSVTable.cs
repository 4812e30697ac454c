using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Runtime.CompilerServices;
using Engine;
using NV.Game.Core;

namespace RLFramework {
  // A field type that reads itself from one field text. It needs a public parameterless constructor.
  public interface IParseable {
    // False when `content` is not a valid text for this type.
    bool Parse(string content);
  }

  // A comma-separated table read into rows of column name -> field text, and typed records filled from
  // the rows by matching public field names to column names.
  //
  // Format: lines split at "\n" (one trailing "\n" ignored), each stripped at both ends of "\r", "\n" and
  // "\t". Line 0 names the columns, line 1 is skipped whatever it holds, data rows start at line 2. Fields
  // split at "," and are trimmed of white space; there is no quoting. A data row with another number of
  // fields than the header is skipped. Array fields hold elements separated by "|"; 3-vectors are
  // "{x;y;z}". A field text that does not convert is logged ("Parse Error : ...") and gives null (the
  // type's default for a value type).
  public class CSVTable {
    // The characters stripped from both ends of each line.
    public static readonly char[] trimChars = {'\r', '\n', '\t'};

    readonly Dictionary<uint, Dictionary<string, string>> m_csvtable = new Dictionary<uint, Dictionary<string, string>>();

    // `isInner`: `f_name` is the path of a text resource packed into the app; otherwise it is the table
    // text itself. `decrypt`: the text is decrypted first with the host's key. Throws
    // InvalidOperationException when the resource is missing or the text does not decrypt.
    public CSVTable(string f_name, bool isInner = false, bool decrypt = false) {
      if (f_name == null) throw new ArgumentNullException("f_name");
      string[] cells = Internal_Read(f_name, isInner, decrypt);
      // The table text itself never goes into the message: it may be a secret's plain text.
      if (cells == null)
        throw new InvalidOperationException(isInner ? "the CSV table \"" + f_name + "\" could not be read"
                                                    : "the CSV table could not be read");
      // Rows of (column, field) pairs, each row ended by a null.
      uint row = 0;
      Dictionary<string, string> current = null;
      for (int i = 0; i < cells.Length;) {
        if (cells[i] == null) {
          m_csvtable[row++] = current ?? new Dictionary<string, string>();
          current = null;
          ++i;
          continue;
        }
        if (current == null) current = new Dictionary<string, string>();
        current[cells[i]] = cells[i + 1];
        i += 2;
      }
    }

    // Row number (counting kept rows from 0) -> column name -> field text.
    public Dictionary<uint, Dictionary<string, string>> RawTable { get { return m_csvtable; } }

    // One new T per row, added to `itemDic` under the row's text in the column of T's first public
    // instance field (converted to TKey). Rows are skipped when T has no public instance field or the
    // first one is not exactly a TKey. A column missing for a field throws KeyNotFoundException, a repeated
    // key ArgumentException; the items added before stay.
    public void GetItemDictionary<TKey, T>(ref Dictionary<TKey, T> itemDic) where T : new() {
      if (itemDic == null) throw new ArgumentNullException("itemDic");
      FieldInfo[] fields = typeof(T).GetFields(BindingFlags.Public | BindingFlags.Instance);
      if (fields.Length == 0 || fields[0].FieldType != typeof(TKey)) return;
      foreach (uint number in SortedRows()) {
        Dictionary<string, string> row = m_csvtable[number];
        object item = new T();
        TKey key = (TKey)Convert.ChangeType(row[fields[0].Name], typeof(TKey), CultureInfo.InvariantCulture);
        foreach (FieldInfo f in fields) Set(f, item, row[f.Name]);
        itemDic.Add(key, (T)item);
      }
    }

    // One new T per row, appended to `itemList`, every public field of T (static ones included) set from
    // the column of the same name. A missing column throws KeyNotFoundException.
    public void GetItemList<T>(ref List<T> itemList) where T : new() {
      if (itemList == null) throw new ArgumentNullException("itemList");
      FieldInfo[] fields = typeof(T).GetFields(BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static);
      foreach (uint number in SortedRows()) {
        Dictionary<string, string> row = m_csvtable[number];
        object item = new T();
        foreach (FieldInfo f in fields) Set(f, f.IsStatic ? null : item, row[f.Name]);
        itemList.Add((T)item);
      }
    }

    // One field text as a `t`: an enumeration by value name or number, an array through ParseArray, an
    // IParseable through its Parse, anything else through the standard conversion. Null (with a
    // "Parse Error" line) when the text does not convert.
    public static object ParseField(Type t, string content) {
      if (t == null) throw new ArgumentNullException("t");
      try {
        if (t.IsEnum) return Enum.Parse(t, content);
        if (t.IsArray) return ParseArray(t.GetElementType(), content);
        if (typeof(IParseable).IsAssignableFrom(t)) {
          IParseable value = (IParseable)t.Assembly.CreateInstance(t.FullName);
          return value != null && value.Parse(content) ? value : null;
        }
        return Convert.ChangeType(content, t, CultureInfo.InvariantCulture);
      } catch (Exception) {
        NVLog.Error("Parse Error : " + content + ", type: " + t.Name);
        return null;
      }
    }

    // Empty text: no elements. Otherwise the "|"-separated, trimmed elements through ParseField; an element
    // that does not convert keeps its type's default.
    public static Array ParseArray(Type elementType, string content) {
      if (elementType == null) throw new ArgumentNullException("elementType");
      if (string.IsNullOrEmpty(content)) return Array.CreateInstance(elementType, 0);
      string[] parts = content.Split('|');
      Array result = Array.CreateInstance(elementType, parts.Length);
      for (int i = 0; i < parts.Length; ++i) {
        object v = ParseField(elementType, parts[i].Trim());
        if (v != null) result.SetValue(v, i);
      }
      return result;
    }

    // "{x;y;z}" as a vector; the zero vector when the text is not in braces or has not exactly 3 parts.
    public static Vector3 ParseVector3(string content) {
      if (content == null || content.Length < 2 || content[0] != '{' || content[content.Length - 1] != '}')
        return Vector3.zero;
      string[] parts = SplitField(content.Substring(1, content.Length - 2));
      if (parts.Length != 3) return Vector3.zero;
      float[] xyz = new float[3];
      for (int i = 0; i < 3; ++i) {
        object v = ParseField(typeof(float), parts[i]);
        if (v == null) return Vector3.zero;
        xyz[i] = (float)v;
      }
      return new Vector3(xyz[0], xyz[1], xyz[2]);
    }

    // Splits at ";" and trims the parts; a part inside a "{...}" group is joined back to the previous
    // element with ";".
    public static string[] SplitField(string content) { return Internal_Split(kFieldParts, content ?? ""); }

    public static string[] GetCSVLines(string contentTxt) { return Internal_Split(kLines, contentTxt ?? ""); }

    public static string[] GetCSVString(string csv_line) { return Internal_Split(kFields, csv_line ?? ""); }

    const int kLines = 0, kFields = 1, kFieldParts = 2;

    List<uint> SortedRows() {
      List<uint> rows = new List<uint>(m_csvtable.Keys);
      rows.Sort();
      return rows;
    }

    static void Set(FieldInfo f, object target, string text) {
      object v = ParseField(f.FieldType, text);
      if (v == null && f.FieldType.IsValueType) v = Activator.CreateInstance(f.FieldType);
      f.SetValue(target, v);
    }

    // The rows as (column, field) pairs, each row ended by a null; null when the table cannot be read.
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern string[] Internal_Read(string f_name, bool isInner, bool decrypt);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern string[] Internal_Split(int how, string text);
  }
}
