using System;
using System.Collections;

namespace Engine {
  // What a routine may yield besides null (next frame) and another IEnumerator (a nested routine). The host
  // reads the built-in kinds; a CustomYieldInstruction waits while its keepWaiting is true.
  public class YieldInstruction {}

  // A started routine; yield it to wait for the routine to end, or pass it to StopCoroutine.
  public sealed class Coroutine : YieldInstruction {
#pragma warning disable 0649
    // The host's number for the routine.
    internal int m_Id;
#pragma warning restore 0649
    Coroutine() {}
  }

  // Waits this many seconds of game time (scaled).
  public sealed class WaitForSeconds : YieldInstruction {
    internal float m_Seconds;
    public WaitForSeconds(float seconds) { m_Seconds = seconds; }
  }

  // Waits this many seconds of real time, unaffected by the time scale.
  public sealed class WaitForSecondsRealtime : YieldInstruction {
    internal float m_Seconds;
    public WaitForSecondsRealtime(float time) { m_Seconds = time; }
    public float waitTime {
      get { return m_Seconds; }
      set { m_Seconds = value; }
    }
  }

  // Resumes in the end-of-frame step of the same frame.
  public sealed class WaitForEndOfFrame : YieldInstruction {}

  // Resumes in the first routine step after at least one fixed step has run.
  public sealed class WaitForFixedUpdate : YieldInstruction {}

  public abstract class CustomYieldInstruction : IEnumerator {
    // Asked once per frame, in the routine step; the routine resumes once it answers false.
    public abstract bool keepWaiting { get; }
    public object Current { get { return null; } }
    public bool MoveNext() { return keepWaiting; }
    public virtual void Reset() {}
  }

  public sealed class WaitUntil : CustomYieldInstruction {
    readonly Func<bool> m_Predicate;
    public WaitUntil(Func<bool> predicate) { m_Predicate = predicate; }
    public override bool keepWaiting { get { return !m_Predicate(); } }
  }

  public sealed class WaitWhile : CustomYieldInstruction {
    readonly Func<bool> m_Predicate;
    public WaitWhile(Func<bool> predicate) { m_Predicate = predicate; }
    public override bool keepWaiting { get { return m_Predicate(); } }
  }
}
