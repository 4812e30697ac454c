using System;
using System.Collections.Generic;
using Engine;
using NV.Game.Core;

namespace Game.Msgs {
  // A town on the lobby's message bus: handlers of every argument shape that write what they were given,
  // and the triggers a town sends.
  public static class Bus {
    static readonly List<string> s_heard = new List<string>();
    static Msg M { get { return Msg.getInstance(); } }

    public static string Take() {
      string all = string.Join("|", s_heard.ToArray());
      s_heard.Clear();
      return all;
    }

    static string Name(GameObject go) { return go == null ? "null" : go.name; }

    static void OnNone() { s_heard.Add("none"); }
    static void OnBool(bool v) { s_heard.Add("bool " + v); }
    static void OnInt(int v) { s_heard.Add("int " + v); }
    static void OnLong(long v) { s_heard.Add("long " + v); }
    static void OnFloat(float v) { s_heard.Add("float " + v.ToString("R")); }
    static void OnDouble(double v) { s_heard.Add("double " + v.ToString("R")); }
    static void OnText(string v) { s_heard.Add("text " + v); }
    static void OnObject(GameObject v) { s_heard.Add("object " + Name(v)); }
    static void OnTwo(string a, GameObject b) { s_heard.Add("two " + a + "," + Name(b)); }
    static void OnThree(int a, string b, bool c) { s_heard.Add("three " + a + "," + b + "," + c); }
    static void OnFour(string a, string b, string c, string d) { s_heard.Add("four " + a + b + c + d); }

    // One handler per shape, each under the name of its shape.
    public static void ListenToEveryShape() {
      M.AddMsgListener("none", OnNone);
      M.AddMsgListener<bool>("bool", OnBool);
      M.AddMsgListener<int>("int", OnInt);
      M.AddMsgListener<long>("long", OnLong);
      M.AddMsgListener<float>("float", OnFloat);
      M.AddMsgListener<double>("double", OnDouble);
      M.AddMsgListener<string>("text", OnText);
      M.AddMsgListener<GameObject>("object", OnObject);
      M.AddMsgListener<string, GameObject>("two", OnTwo);
      M.AddMsgListener<int, string, bool>("three", OnThree);
      M.AddMsgListener<string, string, string, string>("four", OnFour);
    }

    public static void GoHome() { M.TriggerMsg(MsgType.HOME, "from the town"); }
    // The author's slip: "gohome" without its text.
    public static void GoHomeBare() { M.TriggerMsg(MsgType.HOME); }
    public static void SendObject(GameObject go) { M.TriggerMsg("picked", go); }
    public static void SendMixed(GameObject go) { M.TriggerMsg("mixed", 3, 2.5, go, true); }
    // A trigger whose static argument type is object: it is not a text message.
    public static void GoHomeAsObject() { M.TriggerMsg<object>(MsgType.HOME, "boxed"); }

    // Script to script through the bus.
    public static string RoundTrip() {
      ListenToEveryShape();
      GameObject go = new GameObject("carried");
      M.TriggerMsg("none");
      M.TriggerMsg("bool", true);
      M.TriggerMsg("int", -7);
      M.TriggerMsg("long", 1L << 40);
      M.TriggerMsg("float", 0.25f);
      M.TriggerMsg("double", 1e300);
      M.TriggerMsg("text", "hi");
      M.TriggerMsg("object", go);
      M.TriggerMsg("two", "a", go);
      M.TriggerMsg("three", 1, "b", false);
      M.TriggerMsg("four", "w", "x", "y", "z");
      return Take();
    }

    // The same method added twice runs twice; a fresh delegate of it removes one addition.
    public static string AddTwiceRemoveOnce() {
      M.AddMsgListener<int>("twice", OnInt);
      M.AddMsgListener<int>("twice", OnInt);
      M.TriggerMsg("twice", 1);
      M.RemoveMsgListener<int>("twice", OnInt);
      M.TriggerMsg("twice", 2);
      M.RemoveMsgListener<int>("twice", OnInt);
      return Take() + " present=" + M.ContainsMsg("twice");
    }

    // A handler that throws does not stop the next one nor reach the trigger.
    public static string ThrowingHandler() {
      M.AddMsgListener<int>("boom", v => { throw new InvalidOperationException("boom"); });
      M.AddMsgListener<int>("boom", OnInt);
      M.TriggerMsg("boom", 5);
      return Take();
    }

    // Adding a handler of other argument types fails and leaves the name as it was.
    public static string Mismatch(string name) {
      try {
        M.AddMsgListener<string>(name, OnText);
        return "added";
      } catch (ArgumentException e) {
        return e.GetType().Name + ": " + e.Message;
      }
    }

    public static string Unsupported() {
      try {
        M.AddMsgListener<char>("char", c => {});
        return "added";
      } catch (ArgumentException e) {
        return e.Message;
      }
    }

    public static void ListenPermanently(string name) {
      M.AddMsgListener(name, OnNone);
      M.MarkAsPermanent(name);
    }
    public static bool Contains(string name) { return M.ContainsMsg(name); }
    public static void Cleanup() { M.Cleanup(); }
  }
}
