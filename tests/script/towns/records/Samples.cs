using System;
using System.Collections.Generic;
using Engine;

// The script classes whose fields the record tests restore: one field per record form, with constructor
// values that differ from what the records hold, so a restored field shows.
namespace Game.Records {
  public enum Mood { Calm, Happy, Angry = 7 }

  [Flags]
  public enum Parts { None = 0, Head = 1, Tail = 2, Wings = 4 }

  [Serializable]
  public class Inner {
    public int count;
    public string label;
    public Vector3 offset;
    public List<int> items = new List<int>();
  }

  [Serializable]
  public struct Spot {
    public int x;
    public Mood mood;
  }

  [Serializable]
  public abstract class AbstractShape {
    public int sides;
  }

  [Serializable]
  public class Box<T> {
    public T content;
  }

  public class SampleBase {
    [SerializeField] int basePrivate;
    public int BasePrivate { get { return basePrivate; } set { basePrivate = value; } }
  }

  public class Sample : SampleBase {
    public sbyte i8;
    public byte u8;
    public short i16;
    public ushort u16;
    public int i32 = 3;
    public uint u32;
    public long i64;
    public ulong u64;
    public float f32;
    public double f64;
    public bool flag;
    public char letter = 'z';
    public string text = "ctor";
    public Mood mood;
    public Parts parts;
    public WrapMode wrap;
    public int[] numbers;
    public List<string> words;
    public Inner inner;
    public Inner[] inners;
    public List<Inner> innerList;
    public Spot spot;
    public Gradient gradient;
    public AnimationCurve curve;
    [SerializeField] int hidden;
    int unsaved = 5;
    public int after;
    public Engine.Object obj;
    public GameObject go;
    public Vector2 v2;
    public Vector3 position;
    public Vector4 v4;
    public Quaternion rotation;
    public Matrix4x4 matrix;
    public Color tint;
    public Color32 shade;
    public Rect rect;
    public RectInt rectInt;
    public Bounds bounds;
    public BoundsInt boundsInt;
    public Vector2Int cell;
    public Vector3Int voxel;
    public LayerMask mask;
    public RectOffset padding;
    public Keyframe key;

    public int Hidden { get { return hidden; } set { hidden = value; } }
    public int Unsaved { get { return unsaved; } set { unsaved = value; } }
  }

  // Scene-placed components that refer to each other.
  public class Helper : MonoBehaviour {
    public int power = 1;
  }

  public class SubHelper : Helper {}

  public class Holder : MonoBehaviour {
    public int level = 1;
    public Helper helper;
    public Helper subAsBase;
    public List<Helper> helpers;
    public Helper[] helperArray;
    public GameObject target;
    public Transform anchor;
    public Holder self;
  }
}
