using Engine;
using NV.Game.Core;

namespace Rocket {
  // The rocket waits a second, then lifts off ever faster; home after secondsBeforeHome seconds.
  public class LaunchPad : MonoBehaviour {
    public string greeting = "";
    public GameObject rocket;
    public float speed = 100f;
    public float secondsBeforeHome = 2.5f;

    Transform m_Hero;
    Vector3 m_Start;
    float m_Time;
    int m_Beats;
    bool m_SentHome;

    void Start() {
      Debug.Log("[town_rocket] " + greeting);
      if (rocket != null) {
        m_Hero = rocket.transform;
        m_Start = m_Hero.localPosition;
      }
    }

    void Update() {
      if (m_SentHome) return;
      m_Time += Time.deltaTime;
      if (m_Hero != null) {
        if (m_Time > 1f) m_Hero.localPosition = new Vector3(m_Start.x, m_Start.y + (m_Time - 1f) * (m_Time - 1f) * speed, 0f);
      }
      if ((int)(m_Time * 2f) > m_Beats) {
        ++m_Beats;
        Debug.Log("[town_rocket] the rocket climbs " + m_Beats);
      }
      if (m_Time < secondsBeforeHome) return;
      m_SentHome = true;
      Debug.Log("[town_rocket] going home after " + m_Beats + " beats");
      Msg.getInstance().TriggerMsg<string>(MsgType.HOME, "");
    }
  }
}
