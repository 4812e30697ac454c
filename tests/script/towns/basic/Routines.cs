using System;
using System.Collections;
using Engine;

namespace Game.Basic {
  public class Routines : MonoBehaviour {
    public static bool Ready;
    public Coroutine Last;

    IEnumerator Steps() {
      Log.Add("step 0");
      yield return null;
      Log.Add("step 1");
      yield return null;
      Log.Add("step 2");
    }

    IEnumerator WithArg(int n) {
      Log.Add("arg " + n);
      yield break;
    }

    IEnumerator Seconds() {
      Log.Add("wait " + Time.time.ToString("0.0", System.Globalization.CultureInfo.InvariantCulture));
      yield return new WaitForSeconds(1f);
      Log.Add("waited " + Time.time.ToString("0.0", System.Globalization.CultureInfo.InvariantCulture));
    }

    IEnumerator Until() {
      yield return new WaitUntil(() => Ready);
      Log.Add("ready");
    }

    IEnumerator Outer() {
      Log.Add("outer start");
      yield return Inner();
      Log.Add("outer end");
    }

    IEnumerator Inner() {
      Log.Add("inner 1");
      yield return null;
      Log.Add("inner 2");
    }

    IEnumerator EndOfFrame() {
      yield return new WaitForEndOfFrame();
      Log.Add("end of frame");
    }

    IEnumerator Forever() {
      for (int i = 0;; i++) {
        Log.Add("tick " + i);
        yield return null;
      }
    }

    IEnumerator Failing() {
      Log.Add("before failure");
      yield return null;
      throw new InvalidOperationException("routine failure");
    }

    IEnumerator WaitForOther() {
      Coroutine other = StartCoroutine(Steps());
      yield return other;
      Log.Add("other done");
    }

    string NotARoutine() { return "plain"; }

    public void ByName(string name) { Last = StartCoroutine(name); }
    public void ByNameWith(string name, int value) { Last = StartCoroutine(name, value); }
    public void ByEnumerator(string which) {
      IEnumerator e = which == "Forever" ? Forever() : Steps();
      Last = StartCoroutine(e);
    }
    public void Stop(string name) { StopCoroutine(name); }
    public void StopLast() { StopCoroutine(Last); }
    public void StopAll() { StopAllCoroutines(); }
    public string LastIsNull() { return (Last == null).ToString(); }
  }
}
