using System;
using System.Collections.Generic;
using Engine;

namespace Game.Msgs {
  // Script lambdas handed to host code as callbacks, one per argument shape host callbacks take; each
  // writes what it was given.
  public static class Callbacks {
    static readonly List<string> s_heard = new List<string>();
    static void Hear(string s) { s_heard.Add(s); }
    public static string Take() {
      string all = string.Join("|", s_heard.ToArray());
      s_heard.Clear();
      return all;
    }
    static string N(Engine.Object o) { return o == null ? "null" : o.name; }

    public static Delegate None() { return (Action)(() => Hear("none")); }
    public static Delegate Int() { return (Action<int>)(v => Hear("int " + v)); }
    public static Delegate Bool() { return (Action<bool>)(v => Hear("bool " + v)); }
    public static Delegate Float() { return (Action<float>)(v => Hear("float " + v.ToString("R"))); }
    public static Delegate Double() { return (Action<double>)(v => Hear("double " + v.ToString("R"))); }
    public static Delegate Text() { return (Action<string>)(v => Hear("text " + v)); }
    public static Delegate Obj() { return (Action<object>)(v => Hear("object " + (v == null ? "null" : v.ToString()))); }
    public static Delegate EngineObject() { return (Action<Engine.Object>)(v => Hear("engine " + N(v))); }
    public static Delegate SceneObject() { return (Action<GameObject>)(v => Hear("scene " + N(v))); }
    public static Delegate IntInt() { return (Action<int, int>)((a, b) => Hear("ints " + a + "," + b)); }
    public static Delegate BoolScene() { return (Action<bool, GameObject>)((a, b) => Hear("bool+scene " + a + "," + N(b))); }
    public static Delegate TextTextEngine() {
      return (Action<string, string, Engine.Object>)((a, b, c) => Hear("texts+engine " + a + b + "," + N(c)));
    }
    public static Delegate TransformObject() {
      return (Action<Transform, object>)((t, o) => Hear("transform " + N(t) + "," + o));
    }
    public static Delegate Vec3() { return (Action<Vector3>)(v => Hear("vector3 " + v.ToString("R"))); }
    public static Delegate Vec2() { return (Action<Vector2>)(v => Hear("vector2 " + v.x + "," + v.y)); }
    public static Delegate Vec4() { return (Action<Vector4>)(v => Hear("vector4 " + v.x + "," + v.y + "," + v.z + "," + v.w)); }
    public static Delegate Colour() { return (Action<Color>)(c => Hear("color " + c.r + "," + c.g + "," + c.b + "," + c.a)); }

    public static Delegate IsNamed() { return (Func<object, bool>)(o => o is GameObject && ((GameObject)o).name == "wanted"); }
    public static Delegate GetFloat() { return (Func<float>)(() => 0.5f); }
    public static Delegate GetDouble() { return (Func<double>)(() => 0.25); }
    public static Delegate GetVec3() { return (Func<Vector3>)(() => new Vector3(1, 2, 3)); }
    public static Delegate GetColour() { return (Func<Color>)(() => new Color(0.25f, 0.5f, 0.75f, 1)); }
    public static Delegate Throws() { return (Action)(() => { throw new InvalidOperationException("callback failed"); }); }
  }
}
