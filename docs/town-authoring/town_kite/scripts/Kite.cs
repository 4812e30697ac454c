using System.Collections;
using Engine;
using NV.Game.Core;

namespace Kite {
  // The worked example of docs/town-authoring.md: a kite rises on a routine, a timed call makes it wave,
  // a bus message counts the waves, and the town sends the child home after a few seconds.
  public class KiteFlight : MonoBehaviour {
    public float rise = 120f;              // scene units a second
    public float secondsBeforeHome = 2f;   // real game seconds in the town
    public const string WAVED = "kite_waved";

    int m_Waves;
    bool m_Home;

    void Start() {
      Msg.getInstance().AddMsgListener<int>(WAVED, OnWaved);
      StartCoroutine(Fly());
      InvokeRepeating("Wave", 0.5f, 0.5f);
    }

    IEnumerator Fly() {
      while (!m_Home) {
        transform.localPosition += new Vector3(0f, rise * Time.deltaTime, 0f);
        yield return null;
      }
    }

    void Wave() { Msg.getInstance().TriggerMsg<int>(WAVED, m_Waves + 1); }

    void OnWaved(int count) {
      m_Waves = count;
      Debug.Log("[town_kite] the kite waves " + count);
    }

    void Update() {
      if (m_Home || Time.timeSinceLevelLoad < secondsBeforeHome) return;
      m_Home = true;
      CancelInvoke();
      // The lobby listens to "gohome" with one text argument: send exactly that shape.
      Msg.getInstance().TriggerMsg<string>(MsgType.HOME, "");
    }

    void OnDestroy() { Msg.getInstance().RemoveMsgListener<int>(WAVED, OnWaved); }
  }
}
