using System;
using System.Collections;
using Engine;
using NV.Game.Core;

namespace Harbor {
  // The harbor's lighthouse. It lights its lamp (a prefab from the town's prop bundle), sweeps its beam
  // on game time, sounds the horn after a timed call to call the boat in, and once the boat has docked
  // and the harbor has been shown for framesBeforeHome frames, sends the child home. Every step writes
  // one "[town_harbor]" log line.
  public class Lighthouse : MonoBehaviour {
    // Messages between the harbor's scripts: Horn (string call, GameObject pier) goes to the boat, Docked
    // (int berth) comes back.
    public const string Horn = "harbor.horn";
    public const string Docked = "harbor.docked";

    public string lampPrefab = "";
    public string[] calls = new string[0];
    public float hornDelay = 1f;
    public float sweepSeconds = 0.25f;
    public int framesBeforeHome = 20;
    public Boat boat;
    public GameObject pier;
    public GameObject beam;

    int m_Frames;
    float m_Time;
    Transform m_Lamp;
    int m_Berth = -1;
    bool m_SentHome;
    Action<int> m_OnDocked;

    void Start() {
      m_OnDocked = OnDocked;
      Msg.getInstance().AddMsgListener<int>(Docked, m_OnDocked);
      GameObject lamp = TownAssets.Spawn(lampPrefab, transform);
      Debug.Log("[town_harbor] lamp " + (lamp == null ? "missing" : "lit: " + lamp.name));
      if (lamp != null) m_Lamp = lamp.transform;
      StartCoroutine(Sweep());
      Invoke("SoundHorn", hornDelay);
    }

    IEnumerator Sweep() {
      for (int turn = 1; turn <= 3; ++turn) {
        yield return new WaitForSeconds(sweepSeconds);
        Debug.Log("[town_harbor] beam sweep " + turn);
      }
    }

    void SoundHorn() {
      string call = calls.Length > 0 ? calls[0] : "ahoy";
      Debug.Log("[town_harbor] horn: " + call + " to " + (boat == null ? "nobody" : boat.name));
      Msg.getInstance().TriggerMsg<string, GameObject>(Horn, call, pier);
    }

    void OnDocked(int berth) {
      m_Berth = berth;
      Debug.Log("[town_harbor] boat docked at berth " + berth);
    }

    void Update() {
      ++m_Frames;
      m_Time += Time.deltaTime;
      // The beam swings to and fro over the bay and the lamp glows brighter and softer.
      if (beam != null) beam.transform.localEulerAngles = new Vector3(0f, 0f, 18f * Mathf.Sin(m_Time * 2.5f));
      if (m_Lamp != null) {
        float glow = 1f + 0.12f * Mathf.Sin(m_Time * 6f);
        m_Lamp.localScale = new Vector3(glow, glow, 1f);
      }
      if (m_SentHome || m_Berth < 0 || m_Frames < framesBeforeHome) return;
      m_SentHome = true;
      Debug.Log("[town_harbor] going home after " + m_Frames + " frames");
      Msg.getInstance().TriggerMsg<string>(MsgType.HOME, "");
    }

    void OnDestroy() {
      if (m_OnDocked != null) Msg.getInstance().RemoveMsgListener<int>(Docked, m_OnDocked);
    }
  }
}
