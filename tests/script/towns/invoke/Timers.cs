using System;
using System.Collections.Generic;
using Engine;

namespace Game.Timers {
  // Script components that schedule calls of their own methods and write each call they get.
  public class Timed : MonoBehaviour {
    static readonly List<string> s_heard = new List<string>();
    public static string Take() {
      string all = string.Join("|", s_heard.ToArray());
      s_heard.Clear();
      return all;
    }

    public string label = "";
    public Timed other;
    int m_Ticks;

    void Hear(string what) { s_heard.Add(label + what); }

    void Once() { Hear("Once"); }
    void A() { Hear("A"); }
    void B() { Hear("B"); }
    void C() { Hear("C"); }
    void Tick() { Hear("Tick" + (++m_Ticks)); }
    void Throws() {
      Hear("Throws");
      throw new InvalidOperationException("timed failure");
    }
    // Asks about itself while it runs.
    void AskSelf() { Hear("AskSelf " + IsInvoking("AskSelf")); }
    void StopSelf() {
      Hear("StopSelf");
      CancelInvoke("StopSelf");
    }
    // Cancels every call of the other component, including its call due in this same update.
    void CancelOther() {
      Hear("CancelOther");
      other.CancelInvoke();
    }
    void TakesOne(int value) { Hear("TakesOne " + value); }

    public void Later(string method, float delay) { Invoke(method, delay); }
    public void Every(string method, float delay, float rate) { InvokeRepeating(method, delay, rate); }
    public void Cancel(string method) { CancelInvoke(method); }
    public void CancelAll() { CancelInvoke(); }
    public bool Asks(string method) { return IsInvoking(method); }
  }
}

namespace Game.Timers {
  // Schedules a call from its Start and writes how long after the time Start saw the call came.
  public class StartsTimed : MonoBehaviour {
    static string s_fired = "";
    public static string Take() {
      string fired = s_fired;
      s_fired = "";
      return fired;
    }
    float m_Start;
    void Start() {
      m_Start = Time.time;
      Invoke("Fire", 0.5f);
    }
    void Fire() { s_fired = (Time.time - m_Start).ToString("0.000", System.Globalization.CultureInfo.InvariantCulture); }
  }
}
