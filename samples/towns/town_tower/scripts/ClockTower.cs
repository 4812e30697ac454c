using Engine;
using NV.Game.Core;

namespace Tower {
  // The tower clock's hand sweeps round (speed: degrees a second); home after secondsBeforeHome seconds.
  public class ClockTower : MonoBehaviour {
    public string greeting = "";
    public GameObject hand;
    public float speed = 100f;
    public float secondsBeforeHome = 2.5f;

    Transform m_Hero;
    Vector3 m_Start;
    float m_Time;
    int m_Beats;
    bool m_SentHome;

    void Start() {
      Debug.Log("[town_tower] " + greeting);
      if (hand != null) {
        m_Hero = hand.transform;
        m_Start = m_Hero.localPosition;
      }
    }

    void Update() {
      if (m_SentHome) return;
      m_Time += Time.deltaTime;
      if (m_Hero != null) {
        m_Hero.localPosition = m_Start;
        m_Hero.localEulerAngles = new Vector3(0f, 0f, -m_Time * speed);
      }
      if ((int)(m_Time * 2f) > m_Beats) {
        ++m_Beats;
        Debug.Log("[town_tower] the clock strikes " + m_Beats);
      }
      if (m_Time < secondsBeforeHome) return;
      m_SentHome = true;
      Debug.Log("[town_tower] going home after " + m_Beats + " beats");
      Msg.getInstance().TriggerMsg<string>(MsgType.HOME, "");
    }
  }
}
