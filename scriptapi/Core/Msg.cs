using System;
using System.Runtime.CompilerServices;

namespace NV.Game.Core {
  // The lobby's message bus, the one the lobby itself uses: a handler added here is called by the lobby's
  // triggers and the other way round. A message is named by text; all handlers of a name take the same
  // argument types, fixed by the first handler added, and run at once in the order added, each shielded
  // from the others' exceptions.
  //
  // Argument types are the static types of the call (the T of Action<T> or TriggerMsg<T>): bool, int, long,
  // float, double, string, or any class. A string reaches a lobby handler taking a text; an engine object
  // (a GameObject, a Component, ...) one taking that engine object. A null string travels as "".
  //
  // Handlers of a town are dropped when the town ends, also under a name marked permanent. Main thread
  // only.
  public sealed class Msg {
    static readonly Msg instance = new Msg();

    Msg() {}

    public static Msg getInstance() { return instance; }

    // Adding a handler whose argument types differ from those of the name's handlers throws
    // ArgumentException and changes nothing. A null handler adds nothing but makes the name present.
    public void AddMsgListener(string name, Action handler) { Internal_Add(Check(name), null, handler); }
    public void AddMsgListener<T>(string name, Action<T> handler) {
      Internal_Add(Check(name), Types<T>.Value, handler);
    }
    public void AddMsgListener<T1, T2>(string name, Action<T1, T2> handler) {
      Internal_Add(Check(name), Types<T1, T2>.Value, handler);
    }
    public void AddMsgListener<T1, T2, T3>(string name, Action<T1, T2, T3> handler) {
      Internal_Add(Check(name), Types<T1, T2, T3>.Value, handler);
    }
    public void AddMsgListener<T1, T2, T3, T4>(string name, Action<T1, T2, T3, T4> handler) {
      Internal_Add(Check(name), Types<T1, T2, T3, T4>.Value, handler);
    }

    // Removes the last addition of an equal delegate (same target and method); the name goes with its last
    // handler. Nothing happens for an absent name or other argument types.
    public void RemoveMsgListener(string name, Action handler) { Internal_Remove(Check(name), null, handler); }
    public void RemoveMsgListener<T>(string name, Action<T> handler) {
      Internal_Remove(Check(name), Types<T>.Value, handler);
    }
    public void RemoveMsgListener<T1, T2>(string name, Action<T1, T2> handler) {
      Internal_Remove(Check(name), Types<T1, T2>.Value, handler);
    }
    public void RemoveMsgListener<T1, T2, T3>(string name, Action<T1, T2, T3> handler) {
      Internal_Remove(Check(name), Types<T1, T2, T3>.Value, handler);
    }
    public void RemoveMsgListener<T1, T2, T3, T4>(string name, Action<T1, T2, T3, T4> handler) {
      Internal_Remove(Check(name), Types<T1, T2, T3, T4>.Value, handler);
    }

    // Calls the name's handlers; nothing when nobody listens or the argument types differ from theirs.
    // Exceptions of handlers never reach the caller.
    public void TriggerMsg(string name) { Internal_Trigger(Check(name), null, null); }
    public void TriggerMsg<T>(string name, T arg) {
      Internal_Trigger(Check(name), Types<T>.Value, new object[] {arg});
    }
    public void TriggerMsg<T1, T2>(string name, T1 arg1, T2 arg2) {
      Internal_Trigger(Check(name), Types<T1, T2>.Value, new object[] {arg1, arg2});
    }
    public void TriggerMsg<T1, T2, T3>(string name, T1 arg1, T2 arg2, T3 arg3) {
      Internal_Trigger(Check(name), Types<T1, T2, T3>.Value, new object[] {arg1, arg2, arg3});
    }
    public void TriggerMsg<T1, T2, T3, T4>(string name, T1 arg1, T2 arg2, T3 arg3, T4 arg4) {
      Internal_Trigger(Check(name), Types<T1, T2, T3, T4>.Value, new object[] {arg1, arg2, arg3, arg4});
    }

    public bool ContainsMsg(string name) { return Internal_Contains(Check(name)); }
    // Cleanup leaves the name from now on; there is no way back.
    public void MarkAsPermanent(string name) { Internal_MarkAsPermanent(Check(name)); }
    // Removes every name not marked permanent, the lobby's handlers included.
    public void Cleanup() { Internal_Cleanup(); }

    static string Check(string name) {
      if (name == null) throw new ArgumentNullException("name");
      return name;
    }

    // One array per argument list, made once.
    static class Types<T> { public static readonly Type[] Value = {typeof(T)}; }
    static class Types<T1, T2> { public static readonly Type[] Value = {typeof(T1), typeof(T2)}; }
    static class Types<T1, T2, T3> { public static readonly Type[] Value = {typeof(T1), typeof(T2), typeof(T3)}; }
    static class Types<T1, T2, T3, T4> {
      public static readonly Type[] Value = {typeof(T1), typeof(T2), typeof(T3), typeof(T4)};
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_Add(string name, Type[] types, Delegate handler);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_Remove(string name, Type[] types, Delegate handler);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_Trigger(string name, Type[] types, object[] args);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_Contains(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_MarkAsPermanent(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Cleanup();
  }
}
