using System.Collections;
using System.Runtime.CompilerServices;

namespace Engine {
  // The base class of a script's components. A script class implements only the engine callbacks it
  // needs ("Awake", "Start", "Update", "OnPointerClick", ...), as methods of those names; the host finds
  // them by name and parameter count and calls nothing else.
  public class MonoBehaviour : Behaviour {
    // Does nothing: a script component is created by the host (a scene or AddComponent), which binds it.
    public MonoBehaviour() {}

    // Starts a routine on this component: it runs at once up to its first yield, then resumes in the
    // frame's routine step. Yield null (next frame), a WaitForSeconds, WaitForSecondsRealtime,
    // WaitForEndOfFrame, WaitForFixedUpdate, a CustomYieldInstruction (WaitUntil, WaitWhile), a Coroutine,
    // or another IEnumerator (run as a nested routine). Stops with the component.
    public Coroutine StartCoroutine(IEnumerator routine) {
      if (routine == null) throw new System.ArgumentNullException("routine");
      return Internal_StartCoroutine(m_InstanceID, routine);
    }

    // Calls this script's iterator method of that name and starts it; StopCoroutine(name) stops it.
    public Coroutine StartCoroutine(string methodName) {
      return Internal_StartCoroutineByName(m_InstanceID, methodName, null, false);
    }

    public Coroutine StartCoroutine(string methodName, object value) {
      return Internal_StartCoroutineByName(m_InstanceID, methodName, value, true);
    }

    public void StopCoroutine(IEnumerator routine) {
      if (routine != null) Internal_StopCoroutineEnumerator(m_InstanceID, routine);
    }

    public void StopCoroutine(Coroutine routine) {
      if (routine != null) Internal_StopCoroutine(m_InstanceID, routine);
    }

    // Stops every routine started by name under `methodName`.
    public void StopCoroutine(string methodName) { Internal_StopCoroutineByName(m_InstanceID, methodName); }

    public void StopAllCoroutines() { Internal_StopAllCoroutines(m_InstanceID); }

    // Calls this script's parameterless method `methodName` after `time` seconds of game time (at the
    // earliest in the next frame), once; InvokeRepeating then every `repeatRate` seconds until cancelled
    // (a rate not above 0 runs once). The calls end with the component and with the town.
    public void Invoke(string methodName, float time) { Internal_Invoke(m_InstanceID, methodName, time); }
    public void InvokeRepeating(string methodName, float time, float repeatRate) {
      Internal_InvokeRepeating(m_InstanceID, methodName, time, repeatRate);
    }
    // Cancels every scheduled call of this component, or those of one method (exact name).
    public void CancelInvoke() { Internal_CancelInvoke(m_InstanceID); }
    public void CancelInvoke(string methodName) { Internal_CancelInvokeByName(m_InstanceID, methodName); }
    public bool IsInvoking(string methodName) { return Internal_IsInvoking(m_InstanceID, methodName); }

    public static void print(object message) { Debug.Log(message); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Coroutine Internal_StartCoroutine(int id, IEnumerator routine);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Coroutine Internal_StartCoroutineByName(int id, string methodName, object value, bool hasValue);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_StopCoroutine(int id, Coroutine routine);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_StopCoroutineEnumerator(int id, IEnumerator routine);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_StopCoroutineByName(int id, string methodName);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_StopAllCoroutines(int id);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_Invoke(int id, string methodName, float time);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_InvokeRepeating(int id, string methodName, float time, float repeatRate);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_CancelInvoke(int id);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_CancelInvokeByName(int id, string methodName);
    [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_IsInvoking(int id, string methodName);
  }
}
